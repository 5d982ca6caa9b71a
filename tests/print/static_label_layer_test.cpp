// The static layer of a batch: every page painted as layer plus changing items
// has exactly the pixels of a full paint, on every built-in layout and mode and
// on layouts whose texts and symbols change in ways the built-ins don't.

#include "render/print/label_drawing.h"
#include "render/print/static_label_layer.h"
#include "render/render_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvor {
namespace {

using render_test::builtin_layout;
using render_test::print_context;
using render_test::ruvo_preset_layout;

// The cases are filled by position in layer_cases(), so a new field belongs at the end with a
// default, or every row there has to change.
struct LayerCase {
    // Used as the gtest parameter name, which must be unique and made of letters, digits and
    // underscores.
    const char* name;
    Json layout;
    RuvoContext ruvo;
    std::optional<Json> recipient;
    bool ruvo_labels = false;
    bool few_changing_rows = true;  // the built-ins change only a few bands of rows
};

// gtest finds this by argument-dependent lookup when it prints a parameter; otherwise it would
// dump the raw bytes of the struct.
void PrintTo(const LayerCase& c, std::ostream* out)
{
    *out << c.name;
}

Json with_mode(Json layout, const char* mode)
{
    layout["mode"] = mode;
    return layout;
}

// Texts that read the pallet number in the middle of static words, one of
// them turned, a line drawn across a changing text after it, and a free text.
Json pallet_texts_layout()
{
    Json layout = ruvo_preset_layout();
    Json& elements = layout["elements"];
    // A copy, not a reference: the push_back calls below may move the array's elements in memory.
    // Without a "pallet_info" element it would stay an empty object, and with several the last one
    // would win.
    Json text = Json::object();
    for (const Json& element : elements)
        if (element.value("id", "") == "pallet_info")
            text = element;
    // The remaining keys, such as the font, are inherited from the copied element; only what makes
    // the new text different is set.
    text["id"] = "pallet_words";
    text["text"] = "Paleta {pallet_no} z {pallets_count} — SSCC {sscc_hri}";
    text["y"] = 20;
    text["w"] = 400;
    elements.push_back(text);
    Json turned = text;
    turned["id"] = "pallet_turned";
    turned["rotation"] = 90;
    turned["x"] = 10;
    turned["y"] = 300;
    elements.push_back(turned);
    // Added after the texts, so it is painted later. It never changes itself, yet it must be
    // painted again wherever a changing text under it is.
    elements.push_back(Json{{"id", "across"}, {"type", "line"}, {"x", 300}, {"y", 28}, {"w", 200}, {"h", 2},
                            {"color", "#000000"}, {"visible", true}});
    layout["free_texts"] = Json::array({Json{{"text", "Stała stopka"}, {"x", 40}, {"y", 800}, {"font_size", 12}}});
    return layout;
}

std::vector<LayerCase> layer_cases()
{
    const RuvoContext kelvardin = render_test::kelvardin_context();
    const RuvoContext ruvo = render_test::ruvo_context();
    const Json ruvo_recipient{{"name", "ruvo"}, {"address", ""}};
    // The last case turns off the row limit because its turned text runs down the label and so
    // touches many rows.
    return {
        {"classic", builtin_layout("kelvardin_a5"), kelvardin, render_test::kelvardin_recipient()},
        {"classic_test", builtin_layout("kelvardin_a5_test"), kelvardin, render_test::kelvardin_recipient()},
        {"sections", with_mode(builtin_layout("kelvardin_a5"), "sections"), kelvardin,
         render_test::kelvardin_recipient()},
        {"ruvo_elements", ruvo_preset_layout(), ruvo, ruvo_recipient, true},
        {"pallet_texts", pallet_texts_layout(), ruvo, ruvo_recipient, true, false},
    };
}

class StaticLayerTest : public testing::TestWithParam<LayerCase> {};

// The layer is built from the first and last label only, then tried on all twelve. An item that
// differs between those two counts as changing, and the labels between them show whether that
// guess holds for texts the layer has not seen.
TEST_P(StaticLayerTest, EveryPageHasThePixelsOfAFullPaint)
{
    const LayerCase& c = GetParam();
    FormValues form = default_form_values();
    form["pallets"] = "12";  // pallet numbers from one digit to two
    const PrintContext context = print_context(c.layout, c.recipient, form, c.ruvo);
    const std::vector<GeneratedLabel> labels = render_test::default_labels(form, c.ruvo_labels);
    ASSERT_EQ(labels.size(), 12u);
    // One context serves all pages, so two drawings can differ only through their label.
    const auto drawing = [&](const GeneratedLabel& label) {
        return compute_label_drawing(context, label, 1594, 2240);
    };
    const StaticLabelLayer layer(drawing(labels.front()), drawing(labels.back()));
    ASSERT_TRUE(layer.usable());
    int layered = 0;
    for (const GeneratedLabel& label : labels) {
        SCOPED_TRACE(label.pallet_no);
        const LabelDrawing d = drawing(label);
        const PrintLabelRaster painted = layer.paint(d);
        EXPECT_EQ(painted.composed(), paint_label_drawing(d));
        // An equal base tells that the layer was used. A page painted whole also has the right
        // pixels, so the pixel check above could not notice that the layer was skipped.
        if (painted.base() == layer.layer()) {
            ++layered;
            // The band heights add up to the rows painted anew for this page. On a label 2240 px
            // high they must stay below 1120.
            int band_rows = 0;
            for (const PrintLabelBand& band : painted.bands())
                band_rows += band.rows.height();
            if (c.few_changing_rows) {
                EXPECT_LT(band_rows, painted.height() / 2) << "most rows should come from the layer";
            }
        }
    }
    // The fast way must be the one taken, not the full paint that is always right.
    EXPECT_EQ(layered, 12);
}

// layer_cases() runs while the tests are being registered, so a failure inside it shows up before
// any test starts.
INSTANTIATE_TEST_SUITE_P(Layouts, StaticLayerTest, testing::ValuesIn(layer_cases()),
                         [](const testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

// A plain opaque rectangle at whole pixels, so it is easy to work out which rows and pixels two
// items share. RGB32 has no transparency, hence a later box fully hides what it overlaps.
DrawItem box(const char* role, int x, int y, int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    DrawItem item;
    item.kind = DrawKind::image;
    item.role = role;
    item.at = QPointF(x, y);
    item.image = image;
    return item;
}

// The order of the items is the painting order, which the tests below rely on.
LabelDrawing drawing_of(std::vector<DrawItem> items)
{
    LabelDrawing d;
    d.width = 200;
    d.height = 300;
    d.items = std::move(items);
    return d;
}

// The changing box covers pixels 10 to 59 each way and the cover 30 to 79, so they share 30 to 59.
// If the cover stayed in the layer, the new box would be painted on top of it and hide that
// corner. So the cover counts as changing although its own look never does.
TEST(StaticLayer, ALaterStaticItemOverAChangingOneIsPaintedWithIt)
{
    const auto label = [](QColor changing) {
        return drawing_of({box("changing", 10, 10, 50, 50, changing), box("cover", 30, 30, 50, 50, Qt::blue)});
    };
    const StaticLabelLayer layer(label(Qt::red), label(Qt::green));
    ASSERT_EQ(layer.changing(), (std::vector<bool>{true, true}));
    // Yellow appears in neither drawing the layer was made from, so the colour must come from the
    // page itself.
    const LabelDrawing third = label(Qt::yellow);
    EXPECT_EQ(layer.paint(third).composed(), paint_label_drawing(third));
}

// Each case breaks one condition for using the layer: a static item looks different, a static item
// moved by one pixel, a changing item now lies under a later static one, or the number of items
// differs. All must fall back to a full paint.
TEST(StaticLayer, ADrawingThatDoesNotFitTheLayerIsPaintedWhole)
{
    const auto label = [](QColor changing, QColor fixed, int fixed_x) {
        return drawing_of({box("changing", 10, 10, 50, 50, changing), box("fixed", fixed_x, 200, 50, 50, fixed)});
    };
    const StaticLabelLayer layer(label(Qt::red, Qt::blue, 10), label(Qt::green, Qt::blue, 10));
    // Rows 10 to 59 and 200 to 249 do not meet, so the later box can stay in the layer.
    ASSERT_EQ(layer.changing(), (std::vector<bool>{true, false}));
    struct Case {
        const char* what;
        LabelDrawing drawing;
    };
    LabelDrawing moved_under = label(Qt::yellow, Qt::blue, 10);
    // Rows 190 to 239 now cross the static box at 200 to 249. The layer already holds that box, so
    // painting this one over it would reverse their order.
    moved_under.items[0].at = QPointF(10, 190);  // now under the later static item
    LabelDrawing one_more = label(Qt::yellow, Qt::blue, 10);
    one_more.items.push_back(box("extra", 0, 0, 5, 5, Qt::black));
    for (const Case& c : {Case{"static item changed", label(Qt::yellow, Qt::black, 10)},
                          Case{"static item moved", label(Qt::yellow, Qt::blue, 11)},
                          Case{"changing item under a static one", moved_under}, Case{"another item", one_more}}) {
        SCOPED_TRACE(c.what);
        const PrintLabelRaster painted = layer.paint(c.drawing);
        // Both checks are needed: the first shows that the layer was refused, the second that the
        // page is still right.
        EXPECT_NE(painted.base(), layer.layer());
        EXPECT_EQ(painted.composed(), paint_label_drawing(c.drawing));
    }
}

// The static box is painted first and then fully covered, so nothing of the layer shows, yet the
// result still has to be one band of 300 rows and not several.
TEST(StaticLayer, AChangingItemOverEveryRowMakesOneBandOfTheWholeLabel)
{
    const auto label = [](QColor colour) {
        return drawing_of({box("fixed", 0, 0, 200, 300, Qt::white), box("everything", 0, 0, 200, 300, colour)});
    };
    const StaticLabelLayer layer(label(Qt::red), label(Qt::green));
    const LabelDrawing third = label(Qt::cyan);
    const PrintLabelRaster painted = layer.paint(third);
    ASSERT_EQ(painted.bands().size(), 1u);
    EXPECT_EQ(painted.bands()[0].rows.height(), 300);
    EXPECT_EQ(painted.composed(), paint_label_drawing(third));
}

// A slanted line crosses many rows, and painting it in bands must set the same pixels as painting
// it in one go. The end at 133.5 falls between pixels, and between the two ends the layer was made
// from.
TEST(StaticLayer, SlantedLinesAcrossManyRowsPaintAsInAFullPaint)
{
    const auto line = [](const char* role, QPointF from, QPointF to, int stroke) {
        DrawItem item;
        item.kind = DrawKind::line;
        item.role = role;
        item.at = from;
        item.to = to;
        item.stroke = stroke;
        item.color = Qt::black;
        return item;
    };
    const auto label = [&](double end_x, QColor colour) {
        return drawing_of({line("fixed", QPointF(3, 2), QPointF(197, 297), 3), box("changing", 150, 20, 30, 30, colour),
                           line("moving", QPointF(10, 290), QPointF(end_x, 7), 2)});
    };
    const StaticLabelLayer layer(label(120, Qt::red), label(140, Qt::green));
    // The fixed line crosses the moving one but is painted before it, so it can stay in the layer.
    // Only a static item painted later has to be painted again.
    ASSERT_EQ(layer.changing(), (std::vector<bool>{false, true, true}));
    const LabelDrawing third = label(133.5, Qt::blue);
    const PrintLabelRaster painted = layer.paint(third);
    EXPECT_EQ(painted.base(), layer.layer());
    EXPECT_EQ(painted.composed(), paint_label_drawing(third));
}

}  // namespace
}  // namespace zelvor
