// The sections label at the PDF target: the worked example of kelvardin_a5 in
// the sections mode on the draw items, and read-back of its painted symbols.

#include "core/gs1_element_strings.h"
#include "render/print/label_drawing.h"
#include "render/print/label_renderer.h"
#include "render/render_test_support.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using render_test::builtin_layout;
using render_test::default_labels;
using render_test::print_context;

// Each call hands back its own Json, so a test can change keys freely without touching the layout
// another test draws.
Json sections_layout()
{
    Json layout = builtin_layout("kelvardin_a5");
    layout["mode"] = "sections";
    return layout;
}

// The form reaches only the print context. The label is the first of default_labels(), built
// without it, so the expected texts and positions below hold for that one label and recipient.
LabelDrawing draw(const Json& layout, FormValues form = default_form_values())
{
    return compute_label_drawing(print_context(layout, render_test::kelvardin_recipient(), form), default_labels()[0],
                                 1594, 2240);
}

// A missing role gives (-1, -1), a point no expectation here uses, so the comparison fails with a
// readable value instead of a null pointer being read.
QPointF at(const LabelDrawing& d, const std::string& role)
{
    const DrawItem* found = d.find(role);
    return found == nullptr ? QPointF(-1, -1) : found->at;
}

// The lower two separators frame the last text row: 833 is 10 px above its labels at 843, and 833
// + 117, the distance from one row to the next, gives 950.
TEST(SectionsRenderer, SeparatorsOfTheWorkedExample)
{
    const LabelDrawing d = draw(sections_layout());
    struct Case {
        const char* role;
        int y;
    };
    for (const Case& c : {Case{"separator", 461}, Case{"separator_row_3", 833}, Case{"separator_bottom", 950}}) {
        SCOPED_TRACE(c.role);
        const DrawItem* line = d.find(c.role);
        // ASSERT leaves the test here, because the lines after it read through the pointer.
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->at, QPointF(58, c.y));
        EXPECT_EQ(line->to, QPointF(1520, c.y));
        EXPECT_EQ(line->stroke, 2);
        EXPECT_EQ(line->color, QColor("#b6c7e8"));
    }
    EXPECT_EQ(d.find("table_frame"), nullptr);  // no grid
    EXPECT_EQ(d.find("table_row_line"), nullptr);
}

// Two columns start at x 105 and 665. Label rows stand 117 px apart (609, 726, 843) and each value
// sits 48 px under its label, for example 609 + 48 = 657. A changed row height should therefore
// move a whole set of these numbers together.
TEST(SectionsRenderer, TextsOfTheWorkedExample)
{
    const LabelDrawing d = draw(sections_layout());
    // Taken from the same label that draw() uses, so the expected number follows the test data.
    const std::string sscc = default_labels()[0].sscc_hri;
    struct Case {
        const char* role;
        QPointF at;
        QString text;
    };
    const Case cases[] = {
        {"table_product.value", {105, 538}, "Papiersäcke Muster (100001)"},
        {"table_ean_block.label", {105, 609}, "EAN"},
        {"table_ean_block.value", {105, 657}, "05901111222204"},
        {"table_order_block.label", {665, 609}, "Bestellnummer"},
        {"table_order_block.value", {665, 657}, "BA2236104"},
        {"table_batch_block.label", {105, 726}, "Auftrags-Nr"},
        {"table_batch_block.value", {105, 774}, "06"},
        {"table_weight_block.label", {665, 726}, "Nettowicht (kg) pro Palette"},
        {"table_weight_block.value", {665, 774}, "527,5"},
        {"table_date_block.label", {105, 843}, "SSCC"},
        {"table_date_block.value", {105, 891}, QString::fromStdString(sscc)},
        {"table_date_block.label_2", {665, 843}, "GTIN"},
        {"table_date_block.value_2", {665, 891}, "05901111222204"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        const DrawItem* text = d.find(c.role);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->at, c.at);
        EXPECT_EQ(text->text, c.text);
    }
    EXPECT_EQ(d.find("table_qty_block.label"), nullptr);  // no quantity in this mode
    EXPECT_EQ(at(d, "barcode_1"), QPointF(42, 998));     // the barcode chain of the classic label
    EXPECT_EQ(at(d, "hri_1").y(), 1312);
}

TEST(SectionsRenderer, VisibilityRules)
{
    const LabelDrawing all = draw(sections_layout());

    Json no_line = sections_layout();
    // This switch governs the top separator alone; the two lower ones must survive it.
    no_line["section_visibility"]["line"] = false;
    const LabelDrawing without_line = draw(no_line);
    EXPECT_EQ(without_line.find("separator"), nullptr);
    EXPECT_NE(without_line.find("separator_row_3"), nullptr);
    EXPECT_NE(without_line.find("separator_bottom"), nullptr);

    Json no_qty = sections_layout();
    no_qty["section_visibility"]["table_qty_block"] = false;
    const LabelDrawing without_qty = draw(no_qty);
    // Equal lengths are asserted first because the loop indexes both lists with one counter.
    // Comparing index by index also fixes the painting order, not just the set of roles.
    ASSERT_EQ(without_qty.items.size(), all.items.size());
    for (std::size_t i = 0; i < all.items.size(); ++i) {
        EXPECT_EQ(without_qty.items[i].role, all.items[i].role);
        EXPECT_EQ(without_qty.items[i].at, all.items[i].at);
    }

    Json no_date = sections_layout();
    no_date["section_visibility"]["table_date_block"] = false;
    const LabelDrawing without_date = draw(no_date);
    // The block holds two label and value pairs, SSCC and GTIN, and one switch has to remove all
    // four items.
    for (const char* role : {"table_date_block.label", "table_date_block.value", "table_date_block.label_2",
                             "table_date_block.value_2"})
        EXPECT_EQ(without_date.find(role), nullptr) << role;
}

TEST(SectionsRenderer, DateBlockOffsetMovesBothPairs)
{
    Json layout = sections_layout();
    // Offsets are in layout units of about 2.667 px: 6 becomes 16 px and 3 becomes 8 px. Both
    // columns of the block shift by the same amount, while the block above it stays put.
    layout["table"]["section_offsets"]["table_date_block"] = {{"x", 6}, {"y", 3}};
    const LabelDrawing d = draw(layout);
    EXPECT_EQ(at(d, "table_date_block.label"), QPointF(105 + 16, 843 + 8));
    EXPECT_EQ(at(d, "table_date_block.value_2"), QPointF(665 + 16, 891 + 8));
    EXPECT_EQ(at(d, "table_ean_block.label"), QPointF(105, 609));
}

TEST(SectionsRenderer, LineDefaultsWhenTheLineSectionIsBare)
{
    Json layout = sections_layout();
    // Replacing the whole section drops its y, width and colour, so the drawing has to fall back
    // on defaults for them. One unit of width is 2.667 px and is expected as a stroke of 2.
    layout["line"] = {{"x1_offset", 0}, {"x2_offset", 0}};
    const LabelDrawing d = draw(layout);
    const DrawItem* top = d.find("separator");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->at, QPointF(58, 48));  // y 0 below the base origin
    EXPECT_EQ(top->stroke, 2);            // width 1 unit
    EXPECT_EQ(top->color, QColor("#111111"));  // page_outline
}

TEST(SectionsRenderer, FreeTextsOnceOnTopOfTheBarcodes)
{
    Json layout = sections_layout();
    layout["free_texts"] = Json::array({{{"text", "  Charge A  "}, {"x", 100}, {"y", 700}, {"font_size", 14}}});
    const LabelDrawing d = draw(layout);
    const auto free = d.find_all("free_text_0");
    ASSERT_EQ(free.size(), 1u);
    // The pointers from find_all() point into d.items, so comparing addresses proves that this
    // very item is last in the list and so painted over the barcodes.
    EXPECT_EQ(free[0], &d.items.back());
    EXPECT_EQ(free[0]->text, "Charge A");
    // 100 units are 266.7 px and 700 units are 1866.9 px. Both lose their fraction before the
    // origin (58, 48) is added.
    EXPECT_EQ(free[0]->at, QPointF(58 + 266, 48 + 1866));
    EXPECT_EQ(free[0]->font.pixel_size, 37);  // 14 x 2.667 = 37.3
}

TEST(SectionsRenderer, AllThreeSymbolsReadBackFromThePaintedLabel)
{
    // The third label is used here instead of the first one, so the symbols are also read with
    // another label's data.
    const GeneratedLabel label = default_labels()[2];
    const LabelDrawing d = compute_label_drawing(print_context(sections_layout()), label, 1594, 2240);
    const QImage painted = paint_label_drawing(d);
    render_test::expect_default_symbols_read_back(painted, d, label);
}

}  // namespace
}  // namespace zelvor
