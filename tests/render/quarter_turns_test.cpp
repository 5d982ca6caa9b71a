/*
 * Checks turning an image by quarter turns, counter-clockwise for positive angles. A small image
 * whose pixels all differ is turned and read back as rows of numbers, so a mirrored or wrongly
 * directed turn shows at once. Pixel format and transparency have to survive the turn.
 */
#include "render/quarter_turns.h"
#include "render/render_test_support.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

// 3 wide, 2 high, each pixel its own colour: a b c / d e f.
QImage letters()
{
    // The sides differ, so swapped coordinates are noticed. A row has 9 bytes of pixels in a scan
    // line of 12, so code that took the rows as packed would go wrong.
    QImage image(3, 2, QImage::Format_RGB888);
    const QRgb colours[2][3] = {{qRgb(10, 0, 0), qRgb(20, 0, 0), qRgb(30, 0, 0)},
                                {qRgb(40, 0, 0), qRgb(50, 0, 0), qRgb(60, 0, 0)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, colours[y][x]);
    return image;
}

// The red value alone tells the pixels of letters() apart.
std::vector<std::vector<int>> reds(const QImage& image)
{
    std::vector<std::vector<int>> rows;
    for (int y = 0; y < image.height(); ++y) {
        rows.emplace_back();
        for (int x = 0; x < image.width(); ++x)
            rows.back().push_back(qRed(image.pixel(x, y)));
    }
    return rows;
}

TEST(QuarterTurns, TurnsCounterClockwise)
{
    struct Case {
        int rotation;
        std::vector<std::vector<int>> expected;
    };
    // At 90 degrees the pixel (x, y) goes to (y, 2 - x): the 30 at (2, 0) lands at (0, 0) and the
    // 60 at (2, 1) beside it. Angles are taken modulo 360, so 450 acts as 90 and -90 as 270.
    const Case cases[] = {
        {90, {{30, 60}, {20, 50}, {10, 40}}},   // the right edge comes to the top
        {180, {{60, 50, 40}, {30, 20, 10}}},
        {270, {{40, 10}, {50, 20}, {60, 30}}},
        {-90, {{40, 10}, {50, 20}, {60, 30}}},
        {450, {{30, 60}, {20, 50}, {10, 40}}},
        {0, {{10, 20, 30}, {40, 50, 60}}},
        {360, {{10, 20, 30}, {40, 50, 60}}},
        {45, {{10, 20, 30}, {40, 50, 60}}},     // other angles: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        const QImage turned = _rotate_image_by_quadrants(letters(), c.rotation);
        EXPECT_EQ(turned.format(), QImage::Format_RGB888);
        EXPECT_EQ(reds(turned), c.expected);
    }
}

TEST(QuarterTurns, KeepsTransparency)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 0));
    image.setPixel(1, 0, qRgba(0, 0, 255, 200));
    const QImage turned = _rotate_image_by_quadrants(image, 90);
    ASSERT_EQ(turned.size(), QSize(1, 2));
    // The right pixel, with alpha 200, comes to the top.
    EXPECT_EQ(qAlpha(turned.pixel(0, 0)), 200);
    EXPECT_EQ(qAlpha(turned.pixel(0, 1)), 0);
}

TEST(QuarterTurns, FourQuarterTurnsGiveTheOriginal)
{
    QImage image = letters();
    for (int i = 0; i < 4; ++i)
        image = _rotate_image_by_quadrants(image, 90);
    EXPECT_EQ(image, letters());
    // The remainder of -450 by 360 is -90 in C++, so a full turn has to be added to reach 270.
    EXPECT_EQ(normalize_rotation(-450), 270);
}

}  // namespace
}  // namespace zelvor
