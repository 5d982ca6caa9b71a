// The scale from the canvas width, the page geometry and scroll region, and
// the layouts whose pages can't be laid out.

#include "core/user_error.h"
#include "preview/preview_test_support.h"
#include "render/preview/preview_mapping.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using preview_test::builtin_layout;

// Checks the arithmetic that turns a canvas width, the layout's page block and a label count into
// a scale, page positions and a total height, and the mapping from layout units to pixels. The
// canvas keeps 24 pixels free on each side, and what remains sets the scale, between a page 300
// pixels wide and full size. Scaled sizes are rounded with halves going to the even number. A page
// block that gives no usable geometry raises a UserError.
TEST(PreviewGeometry, ScaleAndPagesAtTheWorkedWidths)
{
    struct Case {
        int width;
        double scale;
        int page_w;
        int page_x;
    };
    // Worked widths: 500 - 48 = 452 sets the scale, while 200 - 48 = 152 is raised to 300. From
    // 640 on the scale stays 1 and spare width is split: (641 - 592) / 2 = 24.5, cut to 24.
    const Case cases[] = {
        {980, 1.0, 592, 194},
        {500, 452.0 / 592.0, 452, 24},
        {200, 300.0 / 592.0, 300, 24},  // runs past the right edge, no horizontal scrolling
        {640, 1.0, 592, 24},
        {641, 592.0 / 592.0, 592, 24},
    };
    const Json layout = builtin_layout();
    for (const Case& c : cases) {
        const PreviewGeometry g = compute_preview_geometry(layout, c.width, 3);
        EXPECT_DOUBLE_EQ(g.scale, c.scale) << c.width;
        EXPECT_EQ(g.page_w, c.page_w) << c.width;
        EXPECT_EQ(g.page_x, c.page_x) << c.width;
        EXPECT_EQ(g.canvas_width, c.width);
    }
}

TEST(PreviewGeometry, ThreeLabelsAt980)
{
    const PreviewGeometry g = compute_preview_geometry(builtin_layout(), 980, 3);
    EXPECT_EQ(g.page_y(0), 24);
    EXPECT_EQ(g.page_y(1), 900);
    EXPECT_EQ(g.page_y(2), 1776);
    EXPECT_EQ(g.page_h, 840);
    EXPECT_EQ(g.page_count, 3);
    // Gaps lie between pages only: 24 + 3 * 840 + 2 * 36 + 24 = 2640.
    EXPECT_EQ(g.total_height, 2640);
}

TEST(PreviewGeometry, EmptyBatchIsOnePage)
{
    // A count of 0 is raised to 1, so the canvas still has a page to show.
    const PreviewGeometry g = compute_preview_geometry(builtin_layout(), 980, 0);
    EXPECT_EQ(g.page_count, 1);
    EXPECT_EQ(g.total_height, 840 + 48);
}

TEST(PreviewGeometry, ScaledSizesRoundHalfToEven)
{
    Json layout = builtin_layout();
    layout["page"]["page_w"] = 1000;  // scale 0.5 at width 548
    layout["page"]["page_h"] = 1001;  // 500.5 -> 500
    layout["page"]["page_gap"] = 3;   // 1.5 -> 2
    const PreviewGeometry g = compute_preview_geometry(layout, 548, 2);
    EXPECT_DOUBLE_EQ(g.scale, 0.5);
    EXPECT_EQ(g.page_h, 500);
    EXPECT_EQ(g.page_gap, 2);
    // The margins of 24 aren't scaled, unlike the pages and the gap.
    EXPECT_EQ(g.total_height, 24 + 500 + 2 + 500 + 24);
}

TEST(PreviewGeometry, MappingRules)
{
    const PreviewMapping m{0.5, 100, 10, 296, 420};
    EXPECT_EQ(m.px(3), 102);   // 1.5 -> 2
    EXPECT_EQ(m.px(5), 102);   // 2.5 -> 2
    EXPECT_EQ(m.py(7), 14);    // 3.5 -> 4
    // Sizes carry no page offset, and a zero or negative one still gives 1 pixel.
    EXPECT_EQ(m.sp(0), 1);
    EXPECT_EQ(m.sp(-10), 1);
    EXPECT_EQ(m.sp(1), 1);     // 0.5 -> 0 -> at least 1
    EXPECT_EQ(m.sp(9), 4);     // 4.5 -> 4
}

TEST(PreviewGeometry, PreviewFontRule)
{
    EXPECT_EQ(_preview_font(Json::array({"Arial", 13, "bold", "extra"}), 1.0), (PreviewFont{"Arial", 13, "bold"}));
    EXPECT_EQ(_preview_font(Json::array({"Arial", 11}), 0.5), (PreviewFont{"Arial", 6, ""}));  // 5.5 -> 6
    EXPECT_EQ(_preview_font(Json::array({"Arial", 1}), 0.5), (PreviewFont{"Arial", 1, ""}));
    // A value that isn't an array gets the default font, but a size that isn't a number inside an
    // array is an error.
    EXPECT_EQ(_preview_font(Json("Arial"), 1.0), default_preview_font());
    EXPECT_THROW(_preview_font(Json::array({"Arial", "big"}), 1.0), UserError);
}

TEST(PreviewGeometry, LayoutsWhosePagesCantBeLaidOut)
{
    struct Case {
        const char* key;
        Json value;
        const char* message_part;
    };
    const Case cases[] = {
        {"page_w", 0, "szerokość strony („page_w”) wynosi 0"},
        {"page_w", -592, "muszą być dodatnie"},
        {"page_h", 0, "muszą być dodatnie"},
        {"page_h", 5e8, "więcej niż jakakolwiek etykieta"},
        {"page_gap", "36", "„page_gap”"},
    };
    for (const Case& c : cases) {
        Json layout = builtin_layout();
        layout["page"][c.key] = c.value;
        try {
            compute_preview_geometry(layout, 980, 3);
            // Reached only when nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.key;
        } catch (const UserError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos) << error.what();
        }
    }
    Json no_page = builtin_layout();
    no_page.erase("page");
    EXPECT_THROW(compute_preview_geometry(no_page, 980, 1), UserError);
}

TEST(PreviewGeometry, ScrollRegionBeyondTheScrollBarIsAnError)
{
    Json layout = builtin_layout();
    layout["page"]["page_h"] = 90000;
    // Ten such pages need 900,372 pixels; the 100,000 below need about 9 billion, more than a
    // 32-bit int holds.
    EXPECT_NO_THROW(compute_preview_geometry(layout, 980, 10));
    EXPECT_THROW(compute_preview_geometry(layout, 980, 100000), UserError);
}

}  // namespace
}  // namespace zelvor
