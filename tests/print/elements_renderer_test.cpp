// The elements label at the PDF target: the ruvo preset, every element kind and
// its fallbacks on the draw items, and read-back of the ruvo symbols.

#include "core/user_error.h"
#include "core/user_error_message.h"
#include "render/print/label_drawing.h"
#include "render/print/label_renderer.h"
#include "render/render_test_support.h"
#include "render/text_drawing.h"

#include <QFontMetricsF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using render_test::builtin_layout;
using render_test::default_labels;
using render_test::print_context;

constexpr double SCALE = 2240.0 / 840.0;
int S(double v) { return static_cast<int>(v * SCALE); }

Json elements_layout(Json elements, const RuvoContext& ruvo = render_test::kelvardin_context())
{
    Json layout = builtin_layout("kelvardin_a5", ruvo);
    layout["mode"] = "elements";
    layout["elements"] = std::move(elements);
    return layout;
}

LabelDrawing draw(const Json& layout, const RuvoContext& ruvo = render_test::kelvardin_context(), QImage logo = {},
                  FormValues form = default_form_values())
{
    return compute_label_drawing(print_context(layout, Json{{"name", "ruvo"}, {"address", ""}}, form, ruvo, logo),
                                 default_labels(form)[0], 1594, 2240);
}

TEST(ElementsRenderer, RuvoMidCodesBlockIsCentredByItsWidestLine)
{
    const LabelDrawing d = draw(render_test::ruvo_preset_layout(), render_test::ruvo_context());
    const auto lines = d.find_all("element:mid_codes_info");
    ASSERT_EQ(lines.size(), 5u);
    const QFontMetricsF metrics(lines[0]->font.font);
    double widest = 0;
    for (const DrawItem* line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line->text));
    const double centre = 58 + S(175) + S(230) / 2.0;
    for (const DrawItem* line : lines) {
        EXPECT_DOUBLE_EQ(line->at.x() + widest / 2.0, centre);
        EXPECT_EQ(line->font.pixel_size, 24);  // 9 units
    }
    EXPECT_EQ(lines[0]->at.y(), 48 + S(324));
    EXPECT_EQ(lines[1]->text, QString::fromStdString(default_labels()[0].sscc_raw));
    EXPECT_EQ(lines[4]->text, "05901111222204");
    const int spacing = text_block_line_spacing(lines[0]->font, 4);
    EXPECT_EQ(lines[4]->at.y() - lines[0]->at.y(), 4 * spacing);
}

TEST(ElementsRenderer, RuvoSymbolsReadBackFromThePaintedLabel)
{
    FormValues form = default_form_values();
    const std::vector<GeneratedLabel> labels = default_labels(form, true);
    for (const GeneratedLabel& label : labels) {
        SCOPED_TRACE(label.pallet_no);
        const PrintContext context =
            print_context(render_test::ruvo_preset_layout(), Json{{"name", "ruvo"}}, form, render_test::ruvo_context());
        const LabelDrawing d = compute_label_drawing(context, label, 1594, 2240);
        const QImage painted = paint_label_drawing(d);
        struct Case {
            const char* role;
            std::string data;
            std::string hri;
        };
        const Case cases[] = {
            {"element:barcode_2", "02059011112222043700001360", "(02)05901111222204(37)00001360"},
            {"element:barcode_1", "400BA2236104", "(400)BA2236104"},
            {"element:barcode_3", "00" + label.sscc_raw + "102026", "(00)" + label.sscc_raw + "(10)2026"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.role);
            const DrawItem* symbol_item = d.find(c.role);
            ASSERT_NE(symbol_item, nullptr);
            const test::DecodedSymbol symbol = render_test::decode_painted(painted, *symbol_item);
            ASSERT_TRUE(symbol.found);
            EXPECT_EQ(symbol.symbology_identifier, "]C1");
            EXPECT_EQ(symbol.text, c.data);
            ASSERT_NE(d.find(std::string(c.role) + ".hri"), nullptr);
            EXPECT_EQ(d.find(std::string(c.role) + ".hri")->text, QString::fromStdString(c.hri));
        }
        // Boxes from the preset: 500 x 88, 410 x 82 and 500 x 88 units.
        EXPECT_EQ(d.find("element:barcode_2")->image.size(), QSize(S(500), S(88)));
        EXPECT_EQ(d.find("element:barcode_1")->image.size(), QSize(S(410), S(82)));
        EXPECT_EQ(d.find("element:barcode_1")->at, QPointF(58 + S(90), 48 + S(572)));
        EXPECT_EQ(d.find("element:barcode_3.hri")->font.pixel_size, 42);
    }
}

TEST(ElementsRenderer, TextAlignmentNeedsABoxWidth)
{
    const Json elements = Json::array({
        {{"id", "right_no_w"}, {"type", "text"}, {"text", "Right"}, {"x", 100}, {"y", 50}, {"align", "right"}},
        {{"id", "right"}, {"type", "text"}, {"text", "Right"}, {"x", 100}, {"y", 50}, {"w", 200}, {"align", "right"}},
        {{"id", "centre"}, {"type", "text"}, {"text", "Mid"}, {"x", 100}, {"y", 50}, {"w", 200}, {"align", "center"}},
    });
    const LabelDrawing d = draw(elements_layout(elements));
    const DrawItem* plain = d.find("element:right_no_w");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->at, QPointF(58 + S(100), 48 + S(50)));
    EXPECT_EQ(plain->font.pixel_size, 29);  // the layout font table_value
    const QFontMetricsF metrics(plain->font.font);
    EXPECT_DOUBLE_EQ(d.find("element:right")->at.x(), 58 + S(100) + S(200) - metrics.horizontalAdvance("Right"));
    EXPECT_DOUBLE_EQ(d.find("element:centre")->at.x(),
                     58 + S(100) + S(200) / 2.0 - metrics.horizontalAdvance("Mid") / 2.0);
}

TEST(ElementsRenderer, TurnedTextIsPlacedByItsInkBox)
{
    const Json elements = Json::array({
        {{"id", "r90"}, {"type", "text"}, {"text", "Turned"}, {"x", 40}, {"y", 60}, {"w", 300}, {"align", "center"},
         {"rotation", 90}},
        {{"id", "r45"}, {"type", "text"}, {"text", "Turned"}, {"x", 40}, {"y", 60}, {"rotation", 45}},
        {{"id", "r0"}, {"type", "text"}, {"text", "Turned"}, {"x", 40}, {"y", 60}, {"rotation", 360}},
    });
    const LabelDrawing d = draw(elements_layout(elements));
    const DrawItem* r90 = d.find("element:r90");
    const DrawItem* r45 = d.find("element:r45");
    ASSERT_NE(r90, nullptr);
    ASSERT_NE(r45, nullptr);
    EXPECT_EQ(r90->kind, DrawKind::image);
    EXPECT_EQ(r90->at, QPointF(58 + S(40), 48 + S(60)));  // also when centred
    EXPECT_EQ(r45->at, r90->at);
    EXPECT_EQ(r90->image.size(), r45->image.size().transposed());
    EXPECT_GT(r45->image.width(), r45->image.height());  // unturned
    EXPECT_EQ(d.find("element:r0")->kind, DrawKind::text);
}

TEST(ElementsRenderer, LineAndBoxGeometry)
{
    const Json elements = Json::array({
        {{"id", "zero"}, {"type", "line"}, {"x", 10}, {"y", 20}},
        {{"id", "up"}, {"type", "line"}, {"x", 10}, {"y", 200}, {"w", 10}, {"h", -40}, {"width", 2}},
        {{"id", "left"}, {"type", "line"}, {"x", 300}, {"y", 20}, {"w", -50}, {"h", 5}, {"color", "#ff0000"}},
        {{"id", "box"}, {"type", "box"}, {"x", 30}, {"y", 40}, {"w", 100}, {"h", 50}},
    });
    const LabelDrawing d = draw(elements_layout(elements));
    const DrawItem* zero = d.find("element:zero");
    EXPECT_EQ(zero->at, QPointF(58 + S(10), 48 + S(20)));
    EXPECT_EQ(zero->to, QPointF(58 + S(10) + S(180), 48 + S(20)));  // 180 units when w is 0
    EXPECT_EQ(zero->stroke, 2);
    EXPECT_EQ(zero->color, QColor("#111111"));
    const DrawItem* up = d.find("element:up");
    EXPECT_EQ(up->to, QPointF(58 + S(10), 48 + S(200) + static_cast<int>(-40 * SCALE)));  // 40 units upward
    EXPECT_EQ(up->stroke, S(2));
    const DrawItem* left = d.find("element:left");
    EXPECT_EQ(left->to.x(), 58 + S(300) + static_cast<int>(-50 * SCALE));
    EXPECT_EQ(left->color, QColor("#ff0000"));
    const DrawItem* box = d.find("element:box");
    EXPECT_EQ(box->kind, DrawKind::rectangle);
    EXPECT_EQ(box->to, QPointF(58 + S(30) + S(100), 48 + S(40) + S(50)));
}

TEST(ElementsRenderer, NegativeBoxIsAnError)
{
    const Json elements = Json::array({{{"id", "bad"}, {"type", "box"}, {"w", -5}, {"h", 10}}});
    EXPECT_THROW(draw(elements_layout(elements)), UserError);

    // On a large page the print scale is below 1, where -1 unit truncates to 0 pixels.
    Json large = elements_layout(Json::array({{{"id", "bad"}, {"type", "box"}, {"w", 10}, {"h", -1}}}));
    large["page"]["page_w"] = 2000;
    large["page"]["page_h"] = 2840;
    EXPECT_THROW(draw(large), UserError);
    large["elements"][0]["h"] = -0.5;  // truncated to 0 before it is checked
    EXPECT_NO_THROW(draw(large));
}

TEST(ElementsRenderer, ImageElementWithAndWithoutTheLogo)
{
    const Json elements = Json::array({
        {{"id", "logo"}, {"type", "image"}, {"source", "zelvor_logo"}, {"x", 452}, {"y", 58}, {"w", 98}, {"h", 60}},
        {{"id", "turned"}, {"type", "image"}, {"source", "zelvor_logo"}, {"w", 98}, {"h", 60}, {"rotation", 90}},
        {{"id", "other"}, {"type", "image"}, {"source", "photo"}, {"w", 0}},
    });
    const LabelDrawing without = draw(elements_layout(elements));
    const DrawItem* frame = without.find("element:logo");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->kind, DrawKind::rectangle);
    EXPECT_EQ(frame->to, QPointF(58 + S(452) + S(98), 48 + S(58) + S(60)));
    const DrawItem* word = without.find("element:logo.placeholder");
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->text, "IMAGE");
    EXPECT_EQ(word->at, QPointF(58 + S(452) + 8, 48 + S(58) + 8));  // 8 pixels, not scaled
    EXPECT_EQ(word->font.pixel_size, 27);                           // table_label
    EXPECT_EQ(without.find("element:other")->to, QPointF(58 + S(120), 48 + S(60)));  // 120 x 60 defaults

    QImage logo(149, 149, QImage::Format_ARGB32);
    logo.fill(QColor(0, 100, 0, 255));
    const LabelDrawing with = draw(elements_layout(elements), render_test::kelvardin_context(), logo);
    EXPECT_EQ(with.find("element:logo")->kind, DrawKind::image);
    EXPECT_EQ(with.find("element:logo")->image.size(), QSize(S(98), S(60)));
    EXPECT_EQ(with.find("element:turned")->image.size(), QSize(S(60), S(98)));
    EXPECT_EQ(with.find("element:other")->kind, DrawKind::rectangle);
}

// A symbol whose HRI line would be cut by the label's edge is a wrong label: it
// fails with the keys that move it back, as the stacked symbols of the other modes do.
TEST(ElementsRenderer, BarcodeElementWhoseHriLineLeavesTheLabelFails)
{
    const struct {
        const char* name;
        Json element;
        const char* message;
    } cases[] = {
        {"below the bottom edge",
         {{"id", "low"}, {"type", "barcode"}, {"barcode_index", 2}, {"x", 20}, {"y", 712}},
         "Linia HRI kodu kreskowego (element „low”) nie mieści się na etykiecie (brakuje "},
        // The HRI of a turned symbol is centred under its narrow box, so near the
        // left edge it reaches past it.
        {"past the left edge",
         {{"id", "turned"}, {"type", "barcode"}, {"barcode_index", 3}, {"w", 400}, {"h", 100}, {"rotation", 90}},
         "Linia HRI kodu kreskowego (element „turned”) nie mieści się na etykiecie (brakuje 115 pikseli). Przesuń "
         "lub zmniejsz w układzie „x”, „y”, „w”, „h”, „hri_offset_x” lub „hri_offset_y” elementu, "
         "„barcode.hri_gap_3” albo czcionkę „fonts.barcode_hri_3”."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json layout = elements_layout(Json::array({c.element}));
        const std::string message = test::user_error_message([&layout] { draw(layout); });
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    }
    // Moved up by one step, the low symbol's line fits.
    Json fits = Json::array({{{"id", "low"}, {"type", "barcode"}, {"barcode_index", 2}, {"x", 20}, {"y", 690}}});
    EXPECT_NE(draw(elements_layout(fits)).find("element:low.hri"), nullptr);
}

TEST(ElementsRenderer, BarcodeElementPayloadRules)
{
    const Json elements = Json::array({
        {{"id", "kod2"}, {"type", "barcode"}, {"barcode_index", 2}, {"x", 20}, {"y", 400}},
        {{"id", "unknown"}, {"type", "barcode"}, {"barcode_profile", "code2"}, {"barcode_index", 2}},
        {{"id", "five"}, {"type", "barcode"}, {"barcode_index", 5}},
        {{"id", "five_order"}, {"type", "barcode"}, {"barcode_index", 5}, {"barcode_profile", "ruvo_order"}},
        {{"id", "flat"}, {"type", "barcode"}, {"barcode_index", 1}, {"w", 0}},
        {{"id", "turned"}, {"type", "barcode"}, {"barcode_index", 3}, {"x", 200}, {"w", 400}, {"h", 100},
         {"rotation", 90}},
    });
    const LabelDrawing outside = draw(elements_layout(elements));
    const DrawItem* kod2 = outside.find("element:kod2");
    ASSERT_NE(kod2, nullptr);
    EXPECT_EQ(kod2->image.size(), QSize(S(560), S(110)));  // the layout's target box
    const test::DecodedSymbol symbol = render_test::decode_item(*kod2);
    ASSERT_TRUE(symbol.found);
    EXPECT_EQ(symbol.text, test::with_group_separators("0205901111222204" "1006\xC3\xB1" "3103527500"));
    EXPECT_EQ(outside.find("element:kod2.hri")->text, QString::fromStdString(default_labels()[0].code_2_hri));
    EXPECT_EQ(outside.find("element:kod2.hri")->at.y(), 48 + S(400) + S(110) + S(8));
    EXPECT_EQ(outside.find("element:unknown"), nullptr);
    EXPECT_EQ(outside.find("element:unknown.hri"), nullptr);
    EXPECT_EQ(outside.find("element:five"), nullptr);
    EXPECT_EQ(outside.find("element:five_order")->image.size(), QSize(S(560), S(110)));
    EXPECT_EQ(outside.find("element:five_order.hri")->text, "(400)BA2236104");
    EXPECT_EQ(outside.find("element:flat"), nullptr);
    const DrawItem* turned = outside.find("element:turned");
    EXPECT_EQ(turned->image.size(), QSize(S(100), S(400)));
    const DrawItem* turned_hri = outside.find("element:turned.hri");
    EXPECT_DOUBLE_EQ(turned_hri->at.x() + text_width(turned_hri->font, turned_hri->text) / 2.0,
                     58 + S(200) + S(100) / 2.0);
    EXPECT_EQ(turned_hri->at.y(), 48 + S(400) + S(10));

    const LabelDrawing inside = draw(elements_layout(elements, render_test::ruvo_context()), render_test::ruvo_context());
    EXPECT_EQ(inside.find("element:kod2.hri")->text, "(02)05901111222204(37)00001360");
    EXPECT_EQ(inside.find("element:unknown"), nullptr);
    const test::DecodedSymbol top = render_test::decode_item(*inside.find("element:kod2"));
    ASSERT_TRUE(top.found);
    EXPECT_EQ(top.text, "02059011112222043700001360");
}

TEST(ElementsRenderer, SkippedEntriesAndEntriesThatCantBeDrawn)
{
    const Json elements = Json::array({nullptr, Json::object(),
                                       {{"id", "hidden"}, {"type", "text"}, {"text", "x"}, {"visible", false}},
                                       {{"id", "zero"}, {"type", "text"}, {"text", "x"}, {"visible", 0}},
                                       {{"id", "odd"}, {"type", "circle"}},
                                       {{"id", "none"}, {"type", "text"}, {"source", "zelvor_logo"}},
                                       {{"id", "shown"}, {"type", "text"}, {"source", "pallet_no"}}});
    const LabelDrawing d = draw(elements_layout(elements));
    for (const char* role : {"element:hidden", "element:zero", "element:odd", "element:none"})
        EXPECT_EQ(d.find(role), nullptr) << role;
    ASSERT_NE(d.find("element:shown"), nullptr);
    EXPECT_EQ(d.find("element:shown")->text, "1");

    EXPECT_THROW(draw(elements_layout(Json::array({5}))), UserError);
    Json object_list = elements_layout(Json::array());
    object_list["elements"] = {{"a", 1}};
    EXPECT_THROW(draw(object_list), UserError);
}

TEST(ElementsRenderer, EmptyListDrawsFrameAndFreeTextsOnly)
{
    Json layout = elements_layout(Json::array());
    layout["free_texts"] = Json::array({{{"text", "Note"}, {"x", 5}, {"y", 5}}});
    FormValues broken = default_form_values();
    const std::vector<GeneratedLabel> labels = default_labels(broken);
    broken["qty"] = "many";  // payloads are not built without elements
    const LabelDrawing d = compute_label_drawing(print_context(layout, std::nullopt, broken), labels[0], 1594, 2240);
    ASSERT_EQ(d.items.size(), 2u);
    EXPECT_EQ(d.items[0].role, "page_frame");
    EXPECT_EQ(d.items[1].role, "free_text_0");

    // A symbol is built when an element draws it, so a value no symbol carries fails nothing.
    layout["elements"] = Json::array({{{"id", "t"}, {"type", "text"}, {"text", "x"}}});
    EXPECT_NO_THROW(compute_label_drawing(print_context(layout, std::nullopt, broken), labels[0], 1594, 2240));
    layout["elements"].push_back({{"id", "sscc"}, {"type", "barcode"}, {"barcode_index", 3}});
    EXPECT_NO_THROW(compute_label_drawing(print_context(layout, std::nullopt, broken), labels[0], 1594, 2240));
    layout["elements"].push_back({{"id", "kod1"}, {"type", "barcode"}, {"barcode_index", 1}});
    EXPECT_THROW(compute_label_drawing(print_context(layout, std::nullopt, broken), labels[0], 1594, 2240), UserError);
}

TEST(ElementsRenderer, BackgroundFillsTheLabelUnderTheFrame)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage back(120, 90, QImage::Format_RGB32);
    back.fill(QColor(240, 230, 200));
    ASSERT_TRUE(back.save(dir.filePath("back.png")));
    Json layout = elements_layout(Json::array());
    layout["background_image_path"] = dir.filePath("back.png").toStdString();
    const LabelDrawing d = draw(layout);
    ASSERT_GE(d.items.size(), 2u);
    EXPECT_EQ(d.items[0].role, "background");
    EXPECT_EQ(d.items[0].image.size(), QSize(1578, 2240));
    EXPECT_EQ(d.items[1].role, "page_frame");
    const QImage painted = paint_label_drawing(d);
    EXPECT_EQ(painted.pixelColor(800, 1000), QColor(240, 230, 200));
    EXPECT_EQ(painted.pixelColor(0, 1000), QColor("#111111"));

    layout["background_image_path"] = dir.filePath("missing.png").toStdString();
    EXPECT_EQ(draw(layout).items[0].role, "page_frame");
    QFile junk(dir.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no picture");
    junk.close();
    layout["background_image_path"] = dir.filePath("junk.png").toStdString();
    EXPECT_EQ(draw(layout).items[0].role, "page_frame");
}

}  // namespace
}  // namespace zelvor
