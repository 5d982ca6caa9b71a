#include "render/barcode_image.h"

#include "core/code128.h"
#include "core/gs1_element_strings.h"
#include "core/user_error_message.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zelvor {
namespace {

using test::decode_symbol;
using test::user_error_message;
using test::with_group_separators;

// Every pixel of a symbol raster is pure black or pure white.
void expect_only_black_and_white(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int i = 0; i < image.width() * 3; ++i)
            ASSERT_TRUE(row[i] == 0 || row[i] == 255) << "byte " << i << " of row " << y;
    }
}

void expect_reads_back(const QImage& image, const std::string& element_string)
{
    const test::DecodedSymbol symbol = decode_symbol(image);
    ASSERT_TRUE(symbol.found);
    EXPECT_EQ(symbol.symbology_identifier, "]C1");
    EXPECT_EQ(symbol.text, with_group_separators(element_string));
}

TEST(BarcodeImage, FollowsTheWorkedSsccExample)
{
    const std::string element_string = build_gs1_data_sscc("059011112222000011");
    const QImage image = make_gs1_barcode_image(element_string, 3, 90, 4);
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    EXPECT_EQ(image.width(), 822);
    EXPECT_EQ(image.height(), 90);
    expect_only_black_and_white(image);
    expect_reads_back(image, element_string);
}

TEST(BarcodeImage, DrawsModulesAsColumnsOverTheFullHeight)
{
    const std::vector<int> values = gs1_128_symbol_values("10AB");
    const std::string modules = codes_to_modules(values);
    const int scale = 2, quiet_zone = 5, height = 7;
    const QImage image = render_code128_image(values, scale, height, quiet_zone);
    ASSERT_EQ(image.width(), static_cast<int>(modules.size() + 2 * quiet_zone) * scale);
    ASSERT_EQ(image.height(), height);
    for (int x = 0; x < image.width(); ++x) {
        const int module = x / scale - quiet_zone;
        const bool bar = module >= 0 && module < static_cast<int>(modules.size()) && modules[module] == '1';
        for (int y = 0; y < height; ++y)
            ASSERT_EQ(image.pixel(x, y), bar ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << x << "," << y;
    }
    expect_reads_back(image, "10AB");
}

TEST(BarcodeImage, UsesTheDefaultSizes)
{
    const QImage image = make_gs1_barcode_image("400BA2236104");
    const std::size_t modules = codes_to_modules(gs1_128_symbol_values("400BA2236104")).size();
    EXPECT_EQ(image.width(), static_cast<int>(modules + 20) * 2);
    EXPECT_EQ(image.height(), 90);
    expect_reads_back(image, "400BA2236104");
}

TEST(BarcodeImage, EveryBuilderReadsBackAtEveryScaleAndQuietZone)
{
    const Decimal weight = *Decimal::parse("527.5");
    const std::string element_strings[] = {
        build_gs1_data_code1("BA2236104", 1360, "13.03.2026"),
        build_gs1_data_code2("5901111222204", "06", weight),
        // Element strings that GS1's rules refuse as data still encode as they stand.
        "0205901111222204" "10" "\xC3\xB1" "3103527500",
        build_gs1_data_sscc("059011112222000011"),
        build_gs1_data_ruvo_top("05901111222204", 1360),
        build_gs1_data_order_only(" BA2236104 "),
        build_gs1_data_sscc_batch("059011112222000028", "2026"),
        "00059011112222000028" "10",
        "400A-b c/9~\xC3\xB1" "3700000000\xC3\xB1" "11260301",
    };
    for (const std::string& element_string : element_strings) {
        for (int scale = 1; scale <= 3; ++scale) {
            for (int quiet_zone = 4; quiet_zone <= 10; ++quiet_zone) {
                SCOPED_TRACE(element_string + " scale " + std::to_string(scale) + " quiet zone " +
                             std::to_string(quiet_zone));
                const QImage image = make_gs1_barcode_image(element_string, scale, 40, quiet_zone);
                const std::size_t modules = 11 * with_group_separators(element_string).size() + 46;
                EXPECT_EQ(image.width(), static_cast<int>(modules + 2 * quiet_zone) * scale);
                expect_reads_back(image, element_string);
            }
        }
    }
}

TEST(BarcodeImage, ShortestEncodingReadsBackTheSameData)
{
    const Decimal weight = *Decimal::parse("527.5");
    const std::string element_strings[] = {
        build_gs1_data_code1("BA2236104", 1360, "13.03.2026"),
        build_gs1_data_code2("5901111222204", "06", weight),
        // Element strings that GS1's rules refuse as data still encode as they stand.
        "0205901111222204" "10" "\xC3\xB1" "3103527500",
        build_gs1_data_code2("05901111222204", "123", weight),  // FNC1 after an odd digit run
        build_gs1_data_sscc("059011112222000011"),
        build_gs1_data_ruvo_top("05901111222204", 1360),
        build_gs1_data_order_only(" 4500012345 "),
        build_gs1_data_sscc_batch("059011112222000028", "2026"),
        build_gs1_data_sscc_batch("059011112222000028", "L7"),
        "400A-b c/9~\xC3\xB1" "3700000000\xC3\xB1" "11260301",
        "10ñ" "21" "1ñ" "9912345",  // FNC1 between digits
        "10abc12345678ñ37" "12",
    };
    for (const std::string& element_string : element_strings) {
        for (int scale = 1; scale <= 2; ++scale) {
            SCOPED_TRACE(element_string + " scale " + std::to_string(scale));
            const QImage image = make_gs1_barcode_image(element_string, scale, 40, 10, Code128CodeSet::automatic);
            const std::size_t modules = codes_to_modules(gs1_128_symbol_values(element_string, Code128CodeSet::automatic)).size();
            EXPECT_EQ(image.width(), static_cast<int>(modules + 20) * scale);
            EXPECT_LT(modules, 11 * with_group_separators(element_string).size() + 46);
            expect_reads_back(image, element_string);
        }
    }
}

TEST(BarcodeImage, EveryPrintableCharacterReadsBack)
{
    std::string all_printable;
    for (char c = 32; c <= 126; ++c)
        all_printable.push_back(c);
    // In three symbols, so that each stays a comfortable width for the reader.
    for (std::size_t start = 0; start < all_printable.size(); start += 32) {
        const std::string element_string = "10" + all_printable.substr(start, 32);
        SCOPED_TRACE(element_string);
        expect_reads_back(make_gs1_barcode_image(element_string, 2, 30, 10), element_string);
    }
}

// The check character of a symbol given as raw values (start first).
std::vector<int> with_check_and_stop(std::vector<int> values)
{
    int sum = values[0];
    for (std::size_t i = 1; i < values.size(); ++i)
        sum = (sum + values[i] * static_cast<int>(i)) % 103;
    values.push_back(sum);
    values.push_back(STOP);
    return values;
}

TEST(BarcodeImage, TheOtherCodeSetsPatternsReadBackToo)
{
    // Values 95 to 101, 103 and 105 are not made by the GS1 encoder; raw symbols
    // with code set switches prove their table entries.
    const std::pair<std::vector<int>, std::string> cases[] = {
        {{105, 102, 12, 34, 0, 99}, "12340099"},                    // Start C, digit pairs
        {{103, 102, 33, 64, 95}, std::string("A\0\x1f", 3)},         // Start A: A, NUL, US
        {{104, 102, 33, 95, 98, 65, 66}, "A\x7f\x01" "b"},            // B: DEL, Shift to A
        {{104, 102, 17, 99, 23, 45, 100, 33}, "12345A"},             // Code C, then Code B from C
        {{104, 102, 33, 101, 65, 100, 34}, "A\x01" "B"},             // Code A from B, Code B from A
        {{104, 102, 33, 100, 33}, "A\xC1"},                          // FNC4: extended character
        {{103, 102, 33, 99, 56, 101, 34}, "A56B"},                   // Code A from C
        {{104, 102, 33, 96, 97, 34}, "AB"},                          // FNC3 and FNC2 carry no data
    };
    for (const auto& [values, text] : cases) {
        SCOPED_TRACE(text);
        const QImage image = render_code128_image(with_check_and_stop(values), 2, 30, 10);
        const test::DecodedSymbol symbol = decode_symbol(image);
        ASSERT_TRUE(symbol.found);
        EXPECT_EQ(symbol.symbology_identifier, "]C1");
        EXPECT_EQ(symbol.text, text);
    }
}

TEST(BarcodeImage, AQuietZoneOf0LetsTheBarsTouchTheEdges)
{
    const std::string element_string = build_gs1_data_sscc("059011112222000011");
    for (int scale = 1; scale <= 3; ++scale) {
        SCOPED_TRACE(scale);
        const QImage image = make_gs1_barcode_image(element_string, scale, 12, 0);
        ASSERT_EQ(image.width(), 266 * scale);
        ASSERT_EQ(image.height(), 12);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < scale; ++x) {
                EXPECT_EQ(image.pixel(x, y), qRgb(0, 0, 0));
                EXPECT_EQ(image.pixel(image.width() - 1 - x, y), qRgb(0, 0, 0));
            }
        }
        expect_only_black_and_white(image);
        // A reader needs a margin: with one added, the same bars read back.
        QImage framed(image.width() + 20 * scale, image.height(), QImage::Format_RGB888);
        framed.fill(Qt::white);
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(framed.scanLine(y) + 10 * scale * 3, image.constScanLine(y),
                        static_cast<std::size_t>(image.width()) * 3);
        expect_reads_back(framed, element_string);
    }
}

TEST(BarcodeImage, ZeroSizesGiveAnEmptyRasterAndNegativeOnesAnError)
{
    EXPECT_TRUE(make_gs1_barcode_image("10AB", 0, 90, 10).isNull());
    EXPECT_TRUE(make_gs1_barcode_image("10AB", 2, 0, 10).isNull());
    EXPECT_TRUE(render_code128_image({}, 2, 90, 0).isNull());
    EXPECT_EQ(user_error_message([] { make_gs1_barcode_image("10AB", -1, 90, 10); }),
              "Skala kodu kreskowego nie może być ujemna: -1.");
    EXPECT_EQ(user_error_message([] { make_gs1_barcode_image("10AB", 2, -90, 10); }),
              "Wysokość kodu kreskowego nie może być ujemna: -90.");
    EXPECT_EQ(user_error_message([] { make_gs1_barcode_image("10AB", 2, 90, -1); }),
              "Strefa ciszy kodu kreskowego nie może być ujemna: -1.");
}

TEST(BarcodeImage, RefusesRastersTooLargeToHold)
{
    EXPECT_EQ(user_error_message([] { make_gs1_barcode_image("10AB", 1 << 30, 1, 10); }),
              "Kod kreskowy jest za szeroki: " + std::to_string((90LL + 20) * (1LL << 30)) + " pikseli.");
}

TEST(BarcodeImage, RefusesCharactersOutsideCodeSetB)
{
    EXPECT_EQ(user_error_message([] { make_gs1_barcode_image("400BAą1"); }),
              "Znak spoza Code128-B: 'ą'");
    EXPECT_EQ(user_error_message([] { make_gs1_barcode_image("10AB\tC"); }), "Znak spoza Code128-B: '\\t'");
}

}  // namespace
}  // namespace zelvor
