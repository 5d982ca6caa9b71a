#include "render/lanczos.h"
#include "render/render_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zelvor {
namespace {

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
    const Case cases[] = {{{149, 149}, {397, 397}}, {{300, 100}, {149, 149}}, {{7, 5}, {1, 1}},
                          {{1, 1}, {20, 3}},        {{640, 480}, {1578, 2240}}};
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
}

}  // namespace
}  // namespace zelvor
