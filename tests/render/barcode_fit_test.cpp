/*
 * Checks how a barcode raster is fitted into a box, both by plain scaling and with whole-pixel
 * modules. The scaling tests use solid black rasters to measure where the ink lands, then real
 * symbols that must stay pure black and white and still decode. The whole-module tests start from
 * the place the plain fit would give and expect the bars redrawn there at one integer width. When
 * a module would get less than one pixel, that path must end in the plain fit. Rounding of exact
 * halves is tested last, since the expected sizes depend on it.
 */
#include "core/code128.h"
#include "core/gs1_element_strings.h"
#include "render/barcode_fit.h"
#include "render/barcode_image.h"
#include "render/render_test_support.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace zelvor {
namespace {

// With every pixel black, the ink box of the fitted picture is the placed symbol itself, with no
// quiet zone to allow for.
QImage black_raster(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(Qt::black);
    return image;
}

// Bounding box of the non-white pixels.
QRect ink_box(const QImage& image)
{
    // Uniting with a null rectangle returns the other one, so the box starts at the first inked
    // pixel. A fully white picture leaves it null, which the empty-raster test relies on.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// The match is exact: a single grey pixel from smoothing at the edge of a bar makes this false.
bool only_black_and_white(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c != QColor(Qt::white) && c != QColor(Qt::black))
                return false;
        }
    return true;
}

TEST(NormalizeBarcodeToBox, FitsByOneFactorAndCentres)
{
    struct Case {
        const char* name;
        QSize raster;
        QSize box;
        QRect symbol;
    };
    // First case: the factors are 560 / 700 = 0.8 and 110 / 102 = 1.08, and the smaller wins. The
    // height is 102 x 0.8 = 81.6, rounded to 82, and the top is (110 - 82) / 2 = 14. An odd
    // remainder puts the spare pixel below, as in the 5x5 box: (5 - 2) / 2 gives 1.
    const Case cases[] = {
        {"700x102 into 560x110: width-bound", {700, 102}, {560, 110}, QRect(0, 14, 560, 82)},
        {"Kod 2 at print, 1975x245 into 1493x293", {1975, 245}, {1493, 293}, QRect(0, 54, 1493, 185)},
        {"height-bound grows and centres sideways", {100, 50}, {400, 100}, QRect(100, 0, 200, 100)},
        {"2x1 into 5x5: 2.5 rounds to the even 2", {2, 1}, {5, 5}, QRect(0, 1, 5, 2)},
        {"2x3 into 5x100: 7.5 rounds to the even 8", {2, 3}, {5, 100}, QRect(0, 46, 5, 8)},
        {"tiny factor keeps at least one pixel", {1000, 1}, {10, 10}, QRect(0, 4, 10, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage fitted = _normalize_barcode_to_box(black_raster(c.raster.width(), c.raster.height()),
                                                        c.box.width(), c.box.height());
        EXPECT_EQ(fitted.size(), c.box);
        EXPECT_EQ(fitted.format(), QImage::Format_RGB888);
        EXPECT_EQ(ink_box(fitted), c.symbol);
    }
}

// One side without room is enough, whether zero or negative. The caller then gets a picture of the
// raster's size, not of the box's size.
TEST(NormalizeBarcodeToBox, NonPositiveBoxReturnsTheRasterUnchanged)
{
    const QImage raster = black_raster(30, 10);
    for (const QSize box : {QSize(0, 110), QSize(560, 0), QSize(-5, 20)}) {
        const QImage same = _normalize_barcode_to_box(raster, box.width(), box.height());
        EXPECT_EQ(same.size(), raster.size());
        EXPECT_EQ(same, raster);
    }
}

TEST(NormalizeBarcodeToBox, EmptyRasterGivesAWhiteBox)
{
    const QImage box = _normalize_barcode_to_box(QImage(), 40, 20);
    EXPECT_EQ(box.size(), QSize(40, 20));
    EXPECT_TRUE(ink_box(box).isNull());
}

TEST(NormalizeBarcodeToBox, OwnSizeGivesAnIdenticalPicture)
{
    const QImage raster = make_gs1_barcode_image(build_gs1_data_sscc("059011112222000011"), 3, 60, 4);
    const QImage fitted = _normalize_barcode_to_box(raster, raster.width(), raster.height());
    // Converting both sides to one format leaves only the pixels to compare.
    EXPECT_EQ(fitted.convertToFormat(QImage::Format_RGB888), raster.convertToFormat(QImage::Format_RGB888));
}

TEST(NormalizeBarcodeToBox, BarsStayPureBlackOnWhiteAndReadBack)
{
    const std::string data = build_gs1_data_code1("BA2236104", 1360, "13.03.2026");
    const QImage raster = make_gs1_barcode_image(data, 5, 245, 4);
    // The boxes differ in size and proportions, so the same bars are resampled by several factors
    // that are not whole numbers.
    for (const QSize box : {QSize(1493, 293), QSize(1333, 234), QSize(3000, 400), QSize(900, 120)}) {
        SCOPED_TRACE(box.width());
        const QImage fitted = _normalize_barcode_to_box(raster, box.width(), box.height());
        EXPECT_TRUE(only_black_and_white(fitted));
        const test::DecodedSymbol symbol = test::decode_symbol(fitted);
        ASSERT_TRUE(symbol.found);
        EXPECT_EQ(symbol.symbology_identifier, "]C1");
        EXPECT_EQ(symbol.text, test::with_group_separators(data));
    }
}

// Symbol rasters are fitted by a shorter way than other rasters; both must
// sample the same pixels, on rows that repeat and rows that don't.
TEST(NormalizeBarcodeToBox, SymbolRastersFitPixelForPixelAsAnyOtherRaster)
{
    QImage raster(97, 23, QImage::Format_RGB888);
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x) {
            // In the first 12 rows every fifth column is dark in red. The row number is added to
            // green and blue is the inverse of red, so a wrong row, column or channel order
            // changes the result.
            const int shade = y < 12 ? ((x * 7) % 5 == 0 ? 0 : 255) : (x * 31 + y * 17) % 256;
            raster.setPixelColor(x, y, QColor(shade, (shade + y) % 256, 255 - shade));
        }
    // The same colours in another format take the general way, which makes that result the
    // reference for the shorter one.
    const QImage other_format = raster.convertToFormat(QImage::Format_RGB32);
    // The boxes cover the raster's own size, two enlargements and two reductions; the factors run
    // from about 0.5 to 2.6.
    for (const QSize box : {QSize(97, 23), QSize(300, 40), QSize(1000, 60), QSize(50, 200), QSize(61, 13)}) {
        SCOPED_TRACE(box.width());
        const QImage fast = _normalize_barcode_to_box(raster, box.width(), box.height());
        EXPECT_EQ(fast.format(), QImage::Format_RGB888);
        EXPECT_EQ(fast, _normalize_barcode_to_box(other_format, box.width(), box.height()));
    }
}

TEST(WholeModuleFit, LargestWholeModuleWidthCentredWithTheFittedHeight)
{
    const std::vector<int> values = gs1_128_symbol_values("10AB");
    // The 8 added modules are the quiet zone of 4 on both sides, the same 4 that is passed to the
    // renderer. For "10AB" this gives 90 + 8 = 98.
    const int modules = static_cast<int>(codes_to_modules(values).size()) + 8;
    const QImage raster = render_code128_image(values, 3, 60, 4);
    // 2.5 pixels per module fit across; the fitted symbol is box_w wide and 50 high.
    const int box_w = 2 * modules + modules / 2, box_h = 90;
    // The raster is 98 x 3 = 294 px wide and the box 245, so the factor is 0.833 and the height 60
    // becomes 50, with the top at (90 - 50) / 2 = 20. The whole-module width is 245 / 98 = 2.5,
    // cut to 2.
    const FittedSymbolPlace fitted = fitted_symbol_place(raster.width(), raster.height(), box_w, box_h);
    ASSERT_EQ(fitted.width, box_w);
    EXPECT_EQ(whole_module_width(raster.width(), raster.height(), modules, box_w, box_h), 2);

    const QImage image = fit_barcode_whole_modules(raster, modules, box_w, box_h);
    QImage expected(box_w, box_h, QImage::Format_RGB888);
    expected.fill(Qt::white);
    // The bars are 2 x 98 = 196 px wide and start at (245 - 196) / 2 = 24. The painter is a
    // temporary, so painting has ended by the time the picture is compared.
    QPainter(&expected).drawImage((box_w - 2 * modules) / 2, fitted.top,
                                  render_code128_image(values, 2, fitted.height, 4));
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    EXPECT_EQ(image, expected);
}

TEST(WholeModuleFit, FallsBackToTheFittedDrawingBelowOnePixelPerModule)
{
    const std::vector<int> values = gs1_128_symbol_values("10AB");
    const int modules = static_cast<int>(codes_to_modules(values).size()) + 8;
    const QImage raster = render_code128_image(values, 2, 40, 4);
    // 97 px for 98 modules is less than one pixel each, which is reported as 0 and not rounded up.
    EXPECT_EQ(whole_module_width(raster.width(), raster.height(), modules, modules - 1, 40), 0);
    EXPECT_EQ(fit_barcode_whole_modules(raster, modules, modules - 1, 40),
              _normalize_barcode_to_box(raster, modules - 1, 40));
    // A box with no room returns the raster unchanged, as fitting does.
    EXPECT_EQ(fit_barcode_whole_modules(raster, modules, 0, 40), raster);
}

// Rounding halves away from zero would give 3 for 2.5 and 1 for 0.5, and would shift the fitted
// sizes by a pixel. Just above the half, 2.500001 has to go up as usual.
TEST(RoundHalfEven, ExactHalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(round_half_even(0.5), 0);
    EXPECT_EQ(round_half_even(1.5), 2);
    EXPECT_EQ(round_half_even(2.5), 2);
    EXPECT_EQ(round_half_even(42.5), 42);
    EXPECT_EQ(round_half_even(-2.5), -2);
    EXPECT_EQ(round_half_even(2.500001), 3);
    EXPECT_EQ(round_half_even(28.8), 29);
}

}  // namespace
}  // namespace zelvor
