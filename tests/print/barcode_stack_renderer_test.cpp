// Every HRI line whole on the label: when the lowest HRI line would end below
// the image, the two print gaps shrink equally, just enough to end it S(4)
// above the bottom edge, down to no gap at all; nothing else moves. A line
// that still does not fit fails the label.

#include "core/gs1_element_strings.h"
#include "core/user_error.h"
#include "render/print/label_drawing.h"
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

struct StackCase {
    const char* name;
    const char* layout;
    const char* mode;
};

Json case_layout(const StackCase& c)
{
    Json layout = builtin_layout(c.layout);
    layout["mode"] = c.mode;
    return layout;
}

BarcodeStack stack_of(const Json& original, const std::string& mode)
{
    const PrintContext context = print_context(original);
    Json layout = context.layout;
    const PrintScale ps = compute_print_scale(layout, TARGET_W, TARGET_H);
    return compute_table_barcode_stack(context, layout, default_labels()[0], ps, mode == "sections");
}

int lowest_end(const BarcodeStack& stack)
{
    int lowest = 0;
    for (const BarcodeBlock& b : stack.blocks)
        if (b.shown)
            lowest = std::max(lowest, b.hri_y + b.hri_ink_bottom);
    return lowest;
}

class HriRoomTest : public testing::TestWithParam<StackCase> {};

TEST_P(HriRoomTest, GapsShrinkEquallyJustEnough)
{
    const StackCase& c = GetParam();
    const Json layout = case_layout(c);
    const BarcodeStack stack = stack_of(layout, c.mode);
    const PrintScale ps = compute_print_scale(layout, TARGET_W, TARGET_H);
    const int limit = ps.height - ps.S(4);

    // Without the mend the SSCC line would end below the image.
    const BarcodeBlock& sscc = stack.blocks[2];
    const int uncut_end = sscc.hri_y + (stack.formula_tops[2] - sscc.top) + sscc.hri_ink_bottom;
    ASSERT_GT(uncut_end, ps.height);

    const int cut_1 = stack.formula_gaps[0] - stack.gaps[0];
    const int cut_2 = stack.formula_gaps[1] - stack.gaps[1];
    EXPECT_GT(cut_1, 0);
    EXPECT_EQ(cut_1, cut_2);
    EXPECT_LE(lowest_end(stack), limit);
    EXPECT_GT(lowest_end(stack) + 2, limit);  // one pixel less off each gap would not do
    const Json& barcode = layout["barcode"];
    EXPECT_GE(stack.gaps[0], ps.S(barcode["gap_after_1"].get<double>()));
    EXPECT_GE(stack.gaps[1], ps.S(barcode["gap_after_2"].get<double>()));
    EXPECT_EQ(stack.blocks[0].top, stack.formula_tops[0]);
    EXPECT_EQ(stack.blocks[1].top, stack.formula_tops[1] - cut_1);
    EXPECT_EQ(stack.blocks[2].top, stack.formula_tops[2] - cut_1 - cut_2);
}

TEST_P(HriRoomTest, NothingElseMoves)
{
    const StackCase& c = GetParam();
    Json shown = case_layout(c);
    Json hidden = shown;  // block 3 hidden: block 2's line fits, so nothing shrinks
    hidden["section_visibility"]["barcode_block_3"] = false;
    const std::vector<GeneratedLabel> labels = default_labels();
    const LabelDrawing cut = compute_label_drawing(print_context(shown), labels[0], TARGET_W, TARGET_H);
    const LabelDrawing uncut = compute_label_drawing(print_context(hidden), labels[0], TARGET_W, TARGET_H);
    // The same items in the same order, block 3's two at the end of the cut drawing.
    ASSERT_EQ(cut.items.size(), uncut.items.size() + 2);
    std::size_t compared = 0;
    for (std::size_t i = 0; i < uncut.items.size(); ++i) {
        const DrawItem& a = uncut.items[i];
        const DrawItem& b = cut.items[i];
        ASSERT_EQ(b.role, a.role);
        if (a.role == "barcode_2" || a.role == "hri_2")
            continue;
        EXPECT_EQ(b.at, a.at) << a.role;
        EXPECT_EQ(b.to, a.to) << a.role;
        ++compared;
    }
    EXPECT_GT(compared, 20u);
    const int cut_1 = static_cast<int>(uncut.find("barcode_2")->at.y() - cut.find("barcode_2")->at.y());
    EXPECT_GT(cut_1, 0);
    EXPECT_EQ(uncut.find("hri_2")->at.y() - cut.find("hri_2")->at.y(), cut_1);
}

TEST_P(HriRoomTest, PaintedLineEndsInsideAndAllSymbolsReadBack)
{
    const StackCase& c = GetParam();
    const Json layout = case_layout(c);
    const GeneratedLabel label = default_labels()[0];
    const LabelDrawing d = compute_label_drawing(print_context(layout), label, TARGET_W, TARGET_H);
    const QImage painted = paint_label_drawing(d);
    const PrintScale ps = compute_print_scale(layout, TARGET_W, TARGET_H);
    const DrawItem& hri = *d.find("hri_3");
    const TextInk ink = measure_text_line(hri.font, hri.text).ink;
    const QRect line(static_cast<int>(hri.at.x()) + ink.left, static_cast<int>(hri.at.y()) + ink.top,
                     ink.right - ink.left, ink.bottom - ink.top);
    EXPECT_TRUE(painted.rect().contains(line));
    EXPECT_GT(render_test::ink_pixels(painted, line), 500);
    // Between the line and the frame only white.
    const int frame = 2;
    EXPECT_EQ(render_test::ink_pixels(painted, QRect(frame, ps.height - ps.S(4), ps.width - 2 * frame,
                                                     ps.S(4) - frame)),
              0);
    render_test::expect_default_symbols_read_back(painted, d, label);
}

INSTANTIATE_TEST_SUITE_P(BuiltInLayouts, HriRoomTest,
                         testing::Values(StackCase{"kelvardin_a5", "kelvardin_a5", "classic_table"},
                                         StackCase{"kelvardin_a5_test", "kelvardin_a5_test", "classic_table"},
                                         StackCase{"kelvardin_a5_sections", "kelvardin_a5", "sections"},
                                         StackCase{"kelvardin_a5_test_sections", "kelvardin_a5_test", "sections"}),
                         [](const testing::TestParamInfo<StackCase>& info) { return std::string(info.param.name); });

// The layout's own gaps are no floor: the gaps shrink until the SSCC line is
// whole, each stopping only where the next symbol would cover the line above.
TEST(HriRoom, ShrinksPastTheLayoutsOwnGapsToKeepTheLineWhole)
{
    struct Case {
        const char* key;
        double value;
    };
    for (const Case& c : {Case{"offset_y_3", 60}, Case{"target_height_3", 160}, Case{"hri_offset_y_3", 60}}) {
        SCOPED_TRACE(c.key);
        Json layout = builtin_layout("kelvardin_a5");
        layout["barcode"][c.key] = c.value;
        const BarcodeStack stack = stack_of(layout, "classic_table");
        const PrintScale ps = compute_print_scale(layout, TARGET_W, TARGET_H);
        EXPECT_LT(stack.gaps[0], ps.S(layout["barcode"]["gap_after_1"].get<double>()));
        EXPECT_LE(lowest_end(stack), ps.height - ps.S(4));
        for (int i = 0; i < 2; ++i) {  // no symbol box over the HRI line above it
            const BarcodeBlock& above = stack.blocks[static_cast<std::size_t>(i)];
            EXPECT_LE(above.hri_y + above.hri_ink_bottom, stack.blocks[static_cast<std::size_t>(i) + 1].top);
        }
    }
}

// When no shrinking brings a line inside, the label fails and says what to change.
TEST(HriRoom, LineThatCannotFitFailsTheLabel)
{
    struct Case {
        const char* key;
        double value;
        const char* message_start;
        const char* setting;
    };
    const Case cases[] = {
        {"hri_offset_y_1", 400, "Linia HRI kodu Kod 1 nie mieści się na etykiecie", "„barcode.hri_offset_y_1”"},
        {"offset_y_3", 400, "Linia HRI kodu SSCC nie mieści się na etykiecie", "„barcode.target_height_3”"},
        {"target_height_3", 400, "Linia HRI kodu SSCC nie mieści się na etykiecie", "„fonts.barcode_hri_3”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        for (const char* mode : {"classic_table", "sections"}) {
            Json layout = builtin_layout("kelvardin_a5");
            layout["mode"] = mode;
            layout["barcode"][c.key] = c.value;
            try {
                (void)compute_label_drawing(print_context(layout), default_labels()[0], TARGET_W, TARGET_H);
                ADD_FAILURE() << "no error";
            } catch (const UserError& error) {
                const std::string message = error.what();
                EXPECT_EQ(message.rfind(c.message_start, 0), 0u) << message;
                EXPECT_NE(message.find(c.setting), std::string::npos) << message;
            }
        }
    }
}

TEST(HriRoom, LineEndingInsideButNearTheEdgeIsLeftAlone)
{
    Json layout = builtin_layout("kelvardin_a5");
    layout["section_visibility"]["barcode_block_3"] = false;
    layout["barcode"]["hri_offset_y_2"] = 160;  // ends a few rows above the bottom: inside the image
    const BarcodeStack stack = stack_of(layout, "classic_table");
    const PrintScale ps = compute_print_scale(layout, TARGET_W, TARGET_H);
    ASSERT_LE(lowest_end(stack), ps.height);
    EXPECT_EQ(stack.gaps, stack.formula_gaps);
}

}  // namespace
}  // namespace zelvor
