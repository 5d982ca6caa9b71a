/*
 * Checks resize_lanczos, which scales a whole image, and resize_lanczos_part, which computes only
 * a rectangle of the scaled result. Flat colours, edges and a checkerboard test the weighting, and
 * transparent surroundings test the handling of alpha. The part is tied to the whole by exact
 * comparison on noise, which then allows parts of results too large to create. Bad sizes and
 * rectangles give a null image.
 */
#include "render/lanczos.h"
#include "render/render_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace zelvor {
namespace {

// The tolerance applies to each channel separately. An image without pixels passes, so callers
// check the size as well.
bool every_pixel_is(const QImage& image, QRgb expected, int tolerance = 0)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(expected)) > tolerance || std::abs(qGreen(p) - qGreen(expected)) > tolerance ||
                std::abs(qBlue(p) - qBlue(expected)) > tolerance || std::abs(qAlpha(p) - qAlpha(expected)) > tolerance)
                return false;
        }
    return true;
}

TEST(Lanczos, ConstantImageStaysConstant)
{
    struct Case {
        QSize from;
        QSize to;
    };
    // The sizes cover growing, shrinking, a result of one pixel and a source of one pixel. A flat
    // colour survives only if the weights of each result pixel add up to one, also at the borders
    // where part of the kernel falls outside the source.
    const Case cases[] = {{{149, 149}, {397, 397}}, {{300, 100}, {149, 149}}, {{7, 5}, {1, 1}},
                          {{1, 1}, {20, 3}},        {{640, 480}, {1578, 2240}},
                          // a thin and a wide picture of 1 MP shrunk to the logo
                          {{16, 1 << 20}, {149, 149}}, {{1 << 20, 16}, {149, 149}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1x%2 -> %3x%4").arg(c.from.width()).arg(c.from.height()).arg(c.to.width())
                         .arg(c.to.height()).toStdString());
        QImage opaque(c.from, QImage::Format_RGB32);
        opaque.fill(QColor(12, 200, 77));
        const QImage resized = resize_lanczos(opaque, c.to.width(), c.to.height());
        EXPECT_EQ(resized.size(), c.to);
        EXPECT_EQ(resized.format(), QImage::Format_RGB32);
        EXPECT_TRUE(every_pixel_is(resized, qRgb(12, 200, 77)));

        QImage translucent(c.from, QImage::Format_ARGB32);
        translucent.fill(QColor(200, 40, 90, 128));
        const QImage resized_alpha = resize_lanczos(translucent, c.to.width(), c.to.height());
        EXPECT_EQ(resized_alpha.format(), QImage::Format_ARGB32);
        // One step of rounding is allowed for translucent pixels, while the opaque result must be
        // exact.
        EXPECT_TRUE(every_pixel_is(resized_alpha, qRgba(200, 40, 90, 128), 1));
    }
}

TEST(Lanczos, HalvingAnEdgeKeepsBothSidesAndBlendsTheMiddle)
{
    QImage image(40, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    // Result pixel x covers source columns 2x and 2x + 1, so the edge at column 20 falls exactly
    // between result pixels 9 and 10. Their bounds leave room for the kernel reaching across it.
    const QImage half = resize_lanczos(image, 20, 2);
    ASSERT_EQ(half.size(), QSize(20, 2));
    EXPECT_EQ(qGray(half.pixel(2, 0)), 0);     // far from the edge: untouched
    EXPECT_EQ(qGray(half.pixel(17, 1)), 255);
    EXPECT_LT(qGray(half.pixel(9, 0)), 40);    // just before the edge: still dark
    EXPECT_GT(qGray(half.pixel(10, 0)), 215);  // just after: light
}

TEST(Lanczos, ShrinkingAFineCheckerboardAveragesIt)
{
    QImage board(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            board.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    // Each result pixel covers 4 x 4 source pixels, half of them black, so the mean is about 128.
    // Taking every fourth pixel instead would hit only one colour. The border is left out of the
    // check.
    const QImage small = resize_lanczos(board, 16, 16);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            EXPECT_NEAR(qGray(small.pixel(x, y)), 128, 3);
}

TEST(Lanczos, TransparentPixelsDontBleedTheirColour)
{
    // Opaque blue in the middle, fully transparent red around it.
    QImage image(30, 30, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0, 0));
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            image.setPixel(x, y, qRgba(0, 0, 255, 255));
    const QImage resized = resize_lanczos(image, 47, 47);
    for (int y = 0; y < resized.height(); ++y)
        for (int x = 0; x < resized.width(); ++x) {
            const QRgb p = resized.pixel(x, y);
            // Nearly transparent pixels are skipped, since their colour is rounded from very small
            // amounts. Elsewhere red would show that colours were mixed without regard to alpha,
            // giving the blue square a purple rim.
            if (qAlpha(p) > 8) {
                EXPECT_LE(qRed(p), 8) << x << "," << y;
            }
        }
}

TEST(Lanczos, NoImageForNoSourceOrNoSize)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::gray);
    EXPECT_TRUE(resize_lanczos(QImage(), 10, 10).isNull());
    EXPECT_TRUE(resize_lanczos(image, 0, 10).isNull());
    EXPECT_TRUE(resize_lanczos(image, 10, -1).isNull());
    // A part must be non-empty and lie wholly inside the result; it is refused, not clipped.
    // Starting at 5 with a width of 6 it would end at 11, past the width of 10.
    EXPECT_TRUE(resize_lanczos_part(image, 10, 10, QRect(5, 5, 0, 3)).isNull());
    EXPECT_TRUE(resize_lanczos_part(image, 10, 10, QRect(5, 5, 6, 3)).isNull());   // beyond the right edge
    EXPECT_TRUE(resize_lanczos_part(image, 10, 10, QRect(-1, 0, 3, 3)).isNull());  // before the left edge
}

// Noise, so that every pixel of a part depends on its own taps.
QImage noise(QSize size, bool alpha)
{
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The fixed seed makes each run produce the same image. Unsigned arithmetic wraps by
    // definition, and bits 16 to 23 are used because the low bits of such a generator repeat
    // quickly.
    unsigned state = 12345;
    const auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16 & 0xff; };
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Separate declarators fix the order of the four draws, which function arguments would
            // not. Alpha is drawn even when unused, so both formats get the same colours.
            const int r = next(), g = next(), b = next(), a = next();
            image.setPixel(x, y, qRgba(r, g, b, alpha ? a : 255));
        }
    return image;
}

TEST(Lanczos, APartIsTheSameAsTheCroppedWhole)
{
    struct Case {
        QSize from;
        QSize to;
        QRect part;
    };
    const Case cases[] = {
        {{149, 149}, {397, 397}, {0, 0, 397, 397}},  // the whole
        {{149, 149}, {397, 397}, {100, 250, 297, 147}},
        {{149, 149}, {1200, 900}, {1199, 0, 1, 900}},  // the last column
        {{300, 100}, {149, 149}, {10, 20, 30, 40}},
        {{37, 913}, {149, 149}, {0, 100, 149, 49}},  // summed along the columns first
        {{640, 480}, {1578, 2240}, {1000, 2000, 578, 240}},
    };
    for (const Case& c : cases) {
        for (const bool alpha : {false, true}) {
            SCOPED_TRACE(QString("%1x%2 -> %3x%4, alpha %5").arg(c.from.width()).arg(c.from.height())
                             .arg(c.to.width()).arg(c.to.height()).arg(alpha).toStdString());
            const QImage source = noise(c.from, alpha);
            const QImage whole = resize_lanczos(source, c.to.width(), c.to.height());
            const QImage part = resize_lanczos_part(source, c.to.width(), c.to.height(), c.part);
            EXPECT_EQ(part.size(), c.part.size());
            // No tolerance: the weights must follow from the position in the full result, not from
            // the position within the part.
            EXPECT_TRUE(part == whole.copy(c.part));
        }
    }
}

// A part of a result far larger than any raster: only the part is made.
TEST(Lanczos, APartOfAHugeResultCostsOnlyThePart)
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(1, 0, qRgb(255, 255, 255));
    // Still fits an int, which QRect needs for its coordinates. The height of 4'000'000'000'000
    // below does not, so the target size has to be passed in 64 bits.
    const qint64 huge = 2'000'000'000;
    const QImage left = resize_lanczos_part(image, huge, 4'000'000'000'000LL, QRect(0, 0, 20, 20));
    ASSERT_EQ(left.size(), QSize(20, 20));
    EXPECT_TRUE(every_pixel_is(left, qRgb(0, 0, 0)));
    // The rectangle ends exactly at the last column, so a rounding error in the position would
    // show at this edge.
    const QImage right = resize_lanczos_part(image, huge, huge, QRect(static_cast<int>(huge) - 20, 0, 20, 20));
    ASSERT_EQ(right.size(), QSize(20, 20));
    EXPECT_TRUE(every_pixel_is(right, qRgb(255, 255, 255)));
    // The two source pixels meet at column 1000 of 2000, and the part covers columns 990 to 1009
    // around it.
    const QImage middle = resize_lanczos_part(image, 2000, 2000, QRect(990, 0, 20, 1));
    ASSERT_EQ(middle.size(), QSize(20, 1));
    EXPECT_LT(qGray(middle.pixel(0, 0)), qGray(middle.pixel(19, 0)));  // the edge between the two pixels
}

// A picture far taller than wide, shrunk: its top half stays black, its bottom
// half white, and only the rows at the middle blend.
TEST(Lanczos, AThinPictureKeepsItsRows)
{
    QImage thin(16, 1 << 20, QImage::Format_RGB32);
    thin.fill(Qt::white);
    // Writing through scanLine relies on the 32-bit format, where a pixel is one QRgb. It fills
    // 524288 rows of 16 pixels.
    for (int y = 0; y < thin.height() / 2; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(thin.scanLine(y)), thin.width(), qRgb(0, 0, 0));
    // About 7085 source rows go into one result row. The even height of 148 puts the edge between
    // rows 73 and 74, so rows 70 and 78 lie clear of the blend.
    const QImage small = resize_lanczos(thin, 149, 148);
    ASSERT_EQ(small.size(), QSize(149, 148));
    // Steps of 37 visit columns 0, 37, 74, 111 and 148, which include both borders.
    for (int x = 0; x < 149; x += 37) {
        EXPECT_EQ(qGray(small.pixel(x, 0)), 0);
        EXPECT_EQ(qGray(small.pixel(x, 70)), 0);
        EXPECT_EQ(qGray(small.pixel(x, 78)), 255);
        EXPECT_EQ(qGray(small.pixel(x, 147)), 255);
    }
}

}  // namespace
}  // namespace zelvor
