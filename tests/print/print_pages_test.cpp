/*
 * Checks where the two copies of a label land on a white print page and that the composed pixels
 * match. Placement is pinned by literal coordinates. Composition is compared with pasted_page,
 * which draws the page with QPainter; both sides use the same placement rule, so a wrong position
 * shows in the placement cases and the pixel probes, not in that comparison. Further tests cover
 * input formats, the order of rendering and handing on, and single page rows.
 */
#include "print/print_test_labels.h"
#include "render/print/print_pages.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cstring>
#include <string>

namespace zelvor {
namespace {

// The page as plain pasting makes it: a white page, the label drawn at both
// positions (clipped at the page edge, the right copy on top of the left).
QImage pasted_page(const QImage& label, QPoint first, QPoint second)
{
    QImage page(PRINT_PAGE_WIDTH, PRINT_PAGE_HEIGHT, QImage::Format_RGB888);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(first, label);
    painter.drawImage(second, label);
    return page;
}

bool same_pixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    // Goes row by row because QImage pads rows to 4 bytes and the padding may differ. Three bytes
    // a pixel holds for RGB888, which the callers here pass.
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<std::size_t>(a.width()) * 3) != 0)
            return false;
    return true;
}

TEST(PrintPageGeometry, LabelAreaIsTheRendererTarget)
{
    // Agrees with the full_area case below: 3508 less two margins of 120 and a gap of 80 leaves
    // 3188, half of it 1594; 2480 - 240 = 2240.
    EXPECT_EQ(PRINT_LABEL_AREA_WIDTH, 1594);
    EXPECT_EQ(PRINT_LABEL_AREA_HEIGHT, 2240);
}

struct PlacementCase {
    const char* name;
    int width;
    int height;
    QPoint first;
    QPoint second;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// PlacementCase; failures then show the case's name.
void PrintTo(const PlacementCase& c, std::ostream* out)
{
    *out << c.name;
}


class PrintPagePlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PrintPagePlacementTest, PastesBothCopiesWhereTheRuleSays)
{
    const PlacementCase& c = GetParam();
    const PrintPagePlacement placement = _print_page_placement(c.width, c.height);
    EXPECT_EQ(placement.first, c.first);
    EXPECT_EQ(placement.second, c.second);
}

// Half the spare room is added to the area's corners at x 120 and 1794, y 120. Width 1578 leaves
// 16, so x is 128 and 1802; height 777 leaves 1463, so y is 120 + 731 = 851. For height 2481, half
// of -241 must become -121: cutting toward zero would put y at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintPagePlacementTest,
    testing::Values(
        // kelvardin_a5 (592 x 840 units) is height-bound.
        PlacementCase{"portrait_a5", 1578, 2240, {128, 120}, {1802, 120}},
        // 840 x 592 units is width-bound.
        PlacementCase{"landscape", 1594, 1123, {120, 678}, {1794, 678}},
        PlacementCase{"full_area", 1594, 2240, {120, 120}, {1794, 120}},
        // Odd remainders round down.
        PlacementCase{"odd_sizes", 1001, 777, {416, 851}, {2090, 851}},
        // Wider than the area: no inset; taller than the page: rounds toward minus infinity.
        PlacementCase{"too_large", 1800, 2481, {120, -1}, {1794, -1}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

struct ComposeCase {
    const char* name;
    int width;
    int height;
};

void PrintTo(const ComposeCase& c, std::ostream* out)
{
    *out << c.name;
}


class ComposePrintPageTest : public testing::TestWithParam<ComposeCase> {};

TEST_P(ComposePrintPageTest, EqualsTheLabelPastedTwiceOnWhite)
{
    const ComposeCase& c = GetParam();
    const QImage label = test::synthetic_label(c.width, c.height, 3);
    const PrintPagePlacement placement = _print_page_placement(c.width, c.height);

    const QImage page = compose_print_page(label);

    ASSERT_EQ(page.size(), QSize(3508, 2480));
    ASSERT_EQ(page.format(), QImage::Format_RGB888);
    EXPECT_EQ(page.dotsPerMeterX(), 11811);  // 300 dpi
    EXPECT_TRUE(same_pixels(page, pasted_page(label, placement.first, placement.second)));
}

// In the last case the copies start at x 120 and 1794, so 126 columns overlap and the right copy
// runs 86 columns off the page; y is -10, which loses 10 rows at the top and 10 at the bottom.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposePrintPageTest,
    testing::Values(ComposeCase{"portrait_a5", 1578, 2240}, ComposeCase{"landscape", 1594, 1123},
                    ComposeCase{"odd_sizes", 1001, 777},
                    // Copies that overlap each other and run off the page are clipped like a paste.
                    ComposeCase{"overlapping_and_clipped", 1800, 2500}),
    [](const testing::TestParamInfo<ComposeCase>& info) { return std::string(info.param.name); });

// Probes both sides of the edges at literal positions: the left copy covers columns 128 to 1705,
// the right one 1802 to 3379, both rows 120 to 2359. A shift by one pixel fails.
TEST(ComposePrintPage, KelvardinPageProbes)
{
    QImage label(1578, 2240, QImage::Format_RGB888);
    label.fill(QColor(10, 20, 30));
    const QImage page = compose_print_page(label);
    const QRgb white = qRgb(255, 255, 255);
    const QRgb ink = qRgb(10, 20, 30);
    EXPECT_EQ(page.pixel(127, 1000), white);
    EXPECT_EQ(page.pixel(128, 120), ink);
    EXPECT_EQ(page.pixel(128, 119), white);
    EXPECT_EQ(page.pixel(128 + 1577, 120 + 2239), ink);
    EXPECT_EQ(page.pixel(128 + 1578, 1000), white);
    EXPECT_EQ(page.pixel(1801, 1000), white);
    EXPECT_EQ(page.pixel(1802, 120), ink);
    EXPECT_EQ(page.pixel(1802 + 1577, 2359), ink);
    EXPECT_EQ(page.pixel(1802 + 1578, 2359), white);
    EXPECT_EQ(page.pixel(1802, 2360), white);
}

TEST(ComposePrintPage, TakesLabelsOfOtherFormatsAsTheirRgbConversion)
{
    const QImage label = test::synthetic_label(701, 999, 5);
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32,
                                        QImage::Format_ARGB32_Premultiplied, QImage::Format_Grayscale8}) {
        SCOPED_TRACE(static_cast<int>(format));
        const QImage converted = label.convertToFormat(format);
        const PrintPagePlacement placement = _print_page_placement(701, 999);
        // The expected page is made from the converted image, not from label, because the grey
        // format has lost the colours.
        EXPECT_TRUE(same_pixels(compose_print_page(converted),
                                pasted_page(converted.convertToFormat(QImage::Format_RGB888), placement.first,
                                            placement.second)));
    }
}

TEST(BuildPrintPages, RendersEachLabelOnlyAfterThePreviousPageWasHandedOn)
{
    std::vector<GeneratedLabel> labels(3);
    for (int i = 0; i < 3; ++i)
        labels[static_cast<std::size_t>(i)].pallet_no = i + 1;
    std::string events;
    _build_print_pages(
        labels,
        [&](const GeneratedLabel& label) {
            events.append("r").append(std::to_string(label.pallet_no));
            return test::synthetic_label(300, 400, static_cast<int>(label.pallet_no));
        },
        [&](int index, const PrintPage& page) {
            events.append("p").append(std::to_string(index));
            EXPECT_TRUE(same_pixels(compose_print_page(page.label()),
                                    compose_print_page(test::synthetic_label(300, 400, index + 1))));
        });
    // Pallet numbers count from 1, page indexes from 0. Rendering the whole batch ahead would give
    // r1r2r3p0p1p2.
    EXPECT_EQ(events, "r1p0r2p1r3p2");
}

TEST(PrintPageRows, RowOutsideTheLabelIsWhite)
{
    const PrintPage page(test::synthetic_label(1594, 1123, 1));
    // The label's top is 120 + 558 = 678, so its 1123 rows take page rows 678 to 1800, and -1
    // marks a row outside them.
    EXPECT_EQ(page.label_row_at(677), -1);
    EXPECT_EQ(page.label_row_at(678), 0);
    EXPECT_EQ(page.label_row_at(678 + 1122), 1122);
    EXPECT_EQ(page.label_row_at(678 + 1123), -1);
    // Starts as zeros, so the count below shows that fill_row wrote the white itself.
    std::vector<std::uint8_t> row(PRINT_PAGE_ROW_BYTES, 0);
    page.fill_row(0, row);
    EXPECT_EQ(std::count(row.begin(), row.end(), 0xFF), PRINT_PAGE_ROW_BYTES);
}

}  // namespace
}  // namespace zelvor
