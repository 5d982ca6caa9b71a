// The classic table label at the PDF target (1594 x 2240): the worked example of
// kelvardin_a5 on the draw items, pixel probes and read-back of the painted raster.

#include "core/gs1_element_strings.h"
#include "render/print/label_drawing.h"
#include "render/print/label_renderer.h"
#include "render/print/table_renderers.h"
#include "render/render_test_support.h"
#include "render/text_drawing.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using render_test::builtin_layout;
using render_test::default_labels;
using render_test::print_context;

constexpr int TARGET_W = 1594;
constexpr int TARGET_H = 2240;

LabelDrawing draw(const PrintContext& context, int pallet = 1)
{
    return compute_label_drawing(context, default_labels(context.form).at(static_cast<std::size_t>(pallet - 1)),
                                 TARGET_W, TARGET_H);
}

const DrawItem& item(const LabelDrawing& drawing, const std::string& role)
{
    const DrawItem* found = drawing.find(role);
    if (found == nullptr)
        throw std::runtime_error("no item " + role);
    return *found;
}

void expect_text(const LabelDrawing& drawing, const std::string& role, QPointF at, int pixels, const QString& text)
{
    SCOPED_TRACE(role);
    const DrawItem* found = drawing.find(role);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->kind, DrawKind::text);
    EXPECT_EQ(found->at, at);
    EXPECT_EQ(found->font.pixel_size, pixels);
    EXPECT_EQ(found->text, text);
}

TEST(ClassicRenderer, HeadOfTheWorkedExample)
{
    const LabelDrawing d = draw(print_context(builtin_layout("kelvardin_a5")));
    EXPECT_EQ(d.width, 1578);
    EXPECT_EQ(d.height, 2240);

    const DrawItem& frame = item(d, "page_frame");
    EXPECT_EQ(frame.kind, DrawKind::rectangle);
    EXPECT_EQ(frame.at, QPointF(0, 0));
    EXPECT_EQ(frame.to, QPointF(1577, 2239));
    EXPECT_EQ(frame.stroke, 2);
    EXPECT_EQ(frame.color, QColor("#111111"));

    expect_text(d, "logo_fallback", {58, 101}, 59, "ZELVOR");
    EXPECT_TRUE(item(d, "logo_fallback").font.bold);
    EXPECT_EQ(item(d, "logo_fallback").color, QColor("#707070"));

    expect_text(d, "sender_header", {484, 101}, 27, "Absender");
    EXPECT_EQ(item(d, "sender_header").color, QColor("#808080"));
    expect_text(d, "sender_line_1", {484, 141}, 27, "Zelvor Sp. z o.o.");
    expect_text(d, "sender_line_2", {484, 181}, 27, "ul. Lipowa 12");
    expect_text(d, "sender_line_3", {484, 221}, 27, "10-101 Krzemlin");
    expect_text(d, "sender_line_4", {484, 261}, 27, "Poland");

    const auto receiver = d.find_all("receiver");
    ASSERT_EQ(receiver.size(), 2u);
    EXPECT_EQ(receiver[0]->at, QPointF(1098, 213));
    EXPECT_EQ(receiver[0]->text, "Molkerei Kelvardin eG");
    EXPECT_EQ(receiver[0]->font.pixel_size, 29);
    EXPECT_EQ(receiver[1]->at, QPointF(1098, 213 + text_ink_height(receiver[0]->font, "Molkerei Kelvardin eG") + 8));
    EXPECT_EQ(receiver[1]->text, "49999 Hollenbrak");

    const DrawItem& separator = item(d, "separator");
    EXPECT_EQ(separator.kind, DrawKind::line);
    EXPECT_EQ(separator.at, QPointF(58, 461));
    EXPECT_EQ(separator.to, QPointF(1520, 461));
    EXPECT_EQ(separator.stroke, 2);
    EXPECT_EQ(separator.color, QColor("#b6c7e8"));
}

TEST(ClassicRenderer, LogoImageIsResizedAndPlaced)
{
    QImage logo(149, 149, QImage::Format_ARGB32);
    logo.fill(QColor(20, 90, 40, 255));
    const LabelDrawing d =
        draw(print_context(builtin_layout("kelvardin_a5"), render_test::kelvardin_recipient(), default_form_values(),
                           render_test::kelvardin_context(), logo));
    const DrawItem& placed = item(d, "logo");
    EXPECT_EQ(placed.at, QPointF(58, 48));
    EXPECT_EQ(placed.image.size(), QSize(397, 397));
    EXPECT_EQ(d.find("logo_fallback"), nullptr);
}

TEST(ClassicRenderer, TableGridAndTextsOfTheWorkedExample)
{
    FormValues form = default_form_values();
    form["weight"] = "527.5";
    const LabelDrawing d = draw(print_context(builtin_layout("kelvardin_a5"), render_test::kelvardin_recipient(), form));
    const DrawItem& frame = item(d, "table_frame");
    EXPECT_EQ(frame.at, QPointF(84, 525));
    EXPECT_EQ(frame.to, QPointF(84 + 1461, 950));
    EXPECT_EQ(frame.stroke, 1);
    const auto rows = d.find_all("table_row_line");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->at, QPointF(84, 599));
    EXPECT_EQ(rows[1]->at, QPointF(84, 716));
    EXPECT_EQ(rows[2]->at, QPointF(84, 833));
    EXPECT_EQ(rows[2]->to, QPointF(1545, 833));
    EXPECT_EQ(item(d, "table_column_line_1").at, QPointF(644, 599));
    EXPECT_EQ(item(d, "table_column_line_1").to, QPointF(644, 950));
    EXPECT_EQ(item(d, "table_column_line_2").at, QPointF(1044, 833));
    EXPECT_EQ(item(d, "table_column_line_2").to, QPointF(1044, 950));

    expect_text(d, "table_product.value", {105, 538}, 29, "Papiersäcke Muster (100001)");
    expect_text(d, "table_ean_block.label", {105, 609}, 27, "EAN");
    expect_text(d, "table_ean_block.value", {105, 657}, 29, "05901111222204");
    expect_text(d, "table_batch_block.label", {105, 726}, 27, "Auftrags-Nr");
    expect_text(d, "table_batch_block.value", {105, 774}, 29, "06");
    expect_text(d, "table_weight_block.label", {665, 726}, 27, "Nettowicht (kg) pro Palette");
    expect_text(d, "table_weight_block.value", {665, 774}, 29, "527,5");  // decimal comma in the table
    expect_text(d, "table_order_block.label", {105, 843}, 27, "Bestellnummer");
    expect_text(d, "table_order_block.value", {105, 891}, 29, "BA2236104");
    expect_text(d, "table_qty_block.label", {665, 843}, 27, "Stück pro Palette");
    expect_text(d, "table_qty_block.value", {665, 891}, 29, "1360");
    expect_text(d, "table_date_block.label", {1065, 843}, 27, "Herstellungsdatum");
    expect_text(d, "table_date_block.value", {1065, 891}, 29, "13.03.2026");
    for (const char* role : {"table_ean_block.value", "table_date_block.label"})
        EXPECT_EQ(item(d, role).color, QColor("#111111"));
}

TEST(ClassicRenderer, BarcodeStackFormulasOfTheWorkedExample)
{
    PrintContext context = print_context(builtin_layout("kelvardin_a5"));
    Json layout = context.layout;
    const PrintScale ps = compute_print_scale(layout, TARGET_W, TARGET_H);
    const BarcodeStack stack = compute_table_barcode_stack(context, layout, default_labels()[0], ps, false);
    EXPECT_EQ(stack.formula_tops, (std::array<int, 3>{998, 1453, 1908}));
    EXPECT_EQ(stack.formula_gaps, (std::array<int, 2>{162, 162}));
    for (const BarcodeBlock& b : stack.blocks) {
        SCOPED_TRACE(b.index);
        EXPECT_EQ(b.fitted.size(), QSize(1493, 293));
        EXPECT_EQ(b.left, 42);  // 789 - 746.5 = 42.5, rounded half to even
        EXPECT_DOUBLE_EQ(b.hri_x, 789.0);
        EXPECT_EQ(b.hri_font.pixel_size, b.index == 3 ? 42 : 29);
        EXPECT_EQ(b.hri_font.bold, b.index == 3);
    }
    // HRI tops before any room is made: 1312, 1767, 2227 (= the tops + 293 + S(hri_gap)).
    EXPECT_EQ(stack.blocks[0].hri_y, 1312);
    EXPECT_EQ(stack.blocks[1].hri_y - (stack.blocks[1].top - stack.formula_tops[1]), 1767);
    EXPECT_EQ(stack.blocks[2].hri_y - (stack.blocks[2].top - stack.formula_tops[2]), 2227);
    // Kod 2 (395 modules): 1975 x 245 raw, fitted to 1493 x 185, 54 rows below its box's top.
    const QImage& kod2 = stack.blocks[1].fitted;
    int first = -1, last = -1;
    for (int y = 0; y < kod2.height(); ++y)
        for (int x = 0; x < kod2.width(); ++x)
            if (kod2.pixelColor(x, y) == QColor(Qt::black)) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    EXPECT_EQ(first, 54);
    EXPECT_EQ(last - first + 1, 185);
}

TEST(ClassicRenderer, HiddenThirdBlockLeavesTheFormulasUntouched)
{
    Json layout = builtin_layout("kelvardin_a5");
    layout["section_visibility"]["barcode_block_3"] = false;
    const LabelDrawing d = draw(print_context(layout));
    EXPECT_EQ(item(d, "barcode_1").at, QPointF(42, 998));
    EXPECT_EQ(item(d, "barcode_2").at, QPointF(42, 1453));
    EXPECT_EQ(item(d, "hri_1").at.y(), 1312);
    EXPECT_EQ(item(d, "hri_2").at.y(), 1767);
    EXPECT_EQ(d.find("barcode_3"), nullptr);
    EXPECT_EQ(d.find("hri_3"), nullptr);
    const DrawItem& hri = item(d, "hri_2");
    EXPECT_DOUBLE_EQ(hri.at.x(), 789.0 - text_width(hri.font, hri.text) / 2.0);
    EXPECT_EQ(hri.text, QString::fromStdString(default_labels()[0].code_2_hri));
}

TEST(ClassicRenderer, HiddenFirstBlockKeepsItsPlace)
{
    Json shown = builtin_layout("kelvardin_a5");
    Json hidden = shown;
    hidden["section_visibility"]["barcode_block_1"] = false;
    const LabelDrawing all = draw(print_context(shown));
    const LabelDrawing without = draw(print_context(hidden));
    EXPECT_EQ(without.find("barcode_1"), nullptr);
    EXPECT_EQ(without.find("hri_1"), nullptr);
    for (const char* role : {"barcode_2", "barcode_3", "hri_2", "hri_3"})
        EXPECT_EQ(item(without, role).at, item(all, role).at) << role;
}

TEST(ClassicRenderer, HiddenTableSectionsRemoveTextsButNotTheGrid)
{
    Json layout = builtin_layout("kelvardin_a5");
    for (const char* key : TABLE_SECTION_KEYS)
        layout["section_visibility"][key] = false;
    const LabelDrawing d = draw(print_context(layout));
    EXPECT_NE(d.find("table_frame"), nullptr);
    EXPECT_EQ(d.find_all("table_row_line").size(), 3u);
    for (const DrawItem& i : d.items)
        EXPECT_EQ(i.role.rfind("table_", 0) == 0 && i.kind == DrawKind::text, false) << i.role;
}

TEST(ClassicRenderer, WithoutRecipientTheReceiverIsAbsent)
{
    const LabelDrawing d = draw(print_context(builtin_layout("kelvardin_a5"), std::nullopt));
    EXPECT_TRUE(d.find_all("receiver").empty());
    EXPECT_NE(d.find("sender_header"), nullptr);
    EXPECT_NE(d.find("barcode_3"), nullptr);
}

TEST(ClassicRenderer, FontThatIsNotAListDrawsAtTwelvePixels)
{
    Json layout = builtin_layout("kelvardin_a5");
    layout["fonts"]["table_label"] = "Arial 10";
    const LabelDrawing d = draw(print_context(layout));
    EXPECT_EQ(item(d, "table_ean_block.label").font.pixel_size, 12);
    EXPECT_EQ(item(d, "table_ean_block.value").font.pixel_size, 29);
}

TEST(ClassicRenderer, SectionOffsetsMoveOneBlock)
{
    Json layout = builtin_layout("kelvardin_a5");
    layout["table"]["section_offsets"]["table_qty_block"] = {{"x", 10}, {"y", -3}};
    const LabelDrawing d = draw(print_context(layout));
    EXPECT_EQ(item(d, "table_qty_block.label").at, QPointF(665 + 26, 843 - 8));
    EXPECT_EQ(item(d, "table_qty_block.value").at, QPointF(665 + 26, 891 - 8));
    EXPECT_EQ(item(d, "table_order_block.label").at, QPointF(105, 843));
}

TEST(ClassicRenderer, WeightTypedWithACommaStaysAsTypedAndTheBarsReadTheNumber)
{
    FormValues form = default_form_values();
    form["weight"] = "527,5";
    const PrintContext context = print_context(builtin_layout("kelvardin_a5"), render_test::kelvardin_recipient(), form);
    const LabelDrawing d = draw(context);
    EXPECT_EQ(item(d, "table_weight_block.value").text, "527,5");
    const test::DecodedSymbol symbol = render_test::decode_item(item(d, "barcode_2"));
    ASSERT_TRUE(symbol.found);
    EXPECT_EQ(symbol.text, test::with_group_separators("0205901111222204" "1006\xC3\xB1" "3103527500"));
}

// The HRI under a symbol says what its bars say, so both follow the form.
TEST(ClassicRenderer, FormChangedAfterGenerationShowsInBarsHriAndTable)
{
    const std::vector<GeneratedLabel> labels = default_labels();
    FormValues form = default_form_values();
    form["order"] = "NEW42";
    const PrintContext context = print_context(builtin_layout("kelvardin_a5"), render_test::kelvardin_recipient(), form);
    const LabelDrawing d = compute_label_drawing(context, labels[0], TARGET_W, TARGET_H);
    EXPECT_EQ(item(d, "table_order_block.value").text, "NEW42");
    EXPECT_EQ(item(d, "hri_1").text, "(400)NEW42(37)00001360(11)260313");
    const test::DecodedSymbol symbol = render_test::decode_item(item(d, "barcode_1"));
    ASSERT_TRUE(symbol.found);
    EXPECT_EQ(symbol.text, test::with_group_separators(build_gs1_data_code1("NEW42", 1360, "13.03.2026")));
}

TEST(ClassicRenderer, PaintedLabelProbes)
{
    const PrintContext context = print_context(builtin_layout("kelvardin_a5"));
    const QImage label = _render_single_label_for_print(context, default_labels()[0], TARGET_W, TARGET_H);
    ASSERT_EQ(label.size(), QSize(1578, 2240));
    EXPECT_EQ(label.format(), QImage::Format_RGB888);
    EXPECT_EQ(label.pixelColor(0, 0), QColor("#111111"));     // page frame, two pixels
    EXPECT_EQ(label.pixelColor(1, 1000), QColor("#111111"));
    EXPECT_EQ(label.pixelColor(2, 1000), QColor(Qt::white));
    EXPECT_EQ(label.pixelColor(700, 460), QColor("#b6c7e8")); // separator, two rows centred on 461
    EXPECT_EQ(label.pixelColor(700, 461), QColor("#b6c7e8"));
    EXPECT_EQ(label.pixelColor(700, 462), QColor(Qt::white));
    EXPECT_EQ(label.pixelColor(84, 700), QColor("#111111"));  // table's left edge
    EXPECT_EQ(label.pixelColor(644, 700), QColor("#111111")); // first column line
    EXPECT_EQ(label.pixelColor(1044, 700), QColor(Qt::white)); // second column line only in row 3
    EXPECT_EQ(label.pixelColor(1044, 900), QColor("#111111"));
    EXPECT_GT(render_test::ink_pixels(label, QRect(105, 609, 80, 30)), 50);  // "EAN"
    EXPECT_EQ(render_test::ink_pixels(label, QRect(700, 620, 700, 80)), 0);  // right cell of row 1 empty

    // The symbols stay pure black on white on the painted label.
    const LabelDrawing d = compute_label_drawing(context, default_labels()[0], TARGET_W, TARGET_H);
    for (const char* role : {"barcode_1", "barcode_2", "barcode_3"}) {
        const QRect box(item(d, role).at.toPoint(), item(d, role).image.size());
        int grey = 0;
        for (int y = box.top(); y <= box.bottom(); y += 7)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = label.pixelColor(x, y);
                grey += c != QColor(Qt::white) && c != QColor(Qt::black);
            }
        EXPECT_EQ(grey, 0) << role;
    }
}

TEST(ClassicRenderer, AllThreeSymbolsReadBackFromThePaintedLabel)
{
    for (const char* name : {"kelvardin_a5", "kelvardin_a5_test"}) {
        SCOPED_TRACE(name);
        const PrintContext context = print_context(builtin_layout(name));
        for (const GeneratedLabel& label : default_labels()) {
            SCOPED_TRACE(label.pallet_no);
            const LabelDrawing d = compute_label_drawing(context, label, TARGET_W, TARGET_H);
            const QImage painted = paint_label_drawing(d);
            const std::string expected[3] = {build_gs1_data_code1("BA2236104", 1360, "13.03.2026"),
                                             "0205901111222204" "1006\xC3\xB1" "3103527500",
                                             build_gs1_data_sscc(label.sscc_raw)};
            for (int n = 1; n <= 3; ++n) {
                const test::DecodedSymbol symbol =
                    render_test::decode_painted(painted, item(d, "barcode_" + std::to_string(n)));
                ASSERT_TRUE(symbol.found) << n;
                EXPECT_EQ(symbol.symbology_identifier, "]C1");
                EXPECT_EQ(symbol.text, test::with_group_separators(expected[n - 1]));
            }
        }
    }
}

}  // namespace
}  // namespace zelvor
