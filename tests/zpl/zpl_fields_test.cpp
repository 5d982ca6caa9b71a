// The pieces of a ZPL format one by one: special characters in ^BC data,
// module width, bar height and turn of each symbol against the PDF's, the
// picture of a symbol at another angle, and the settings a format carries.

#include "core/code128.h"
#include "core/user_error.h"
#include "render/print/label_drawing.h"
#include "render/print/print_pages.h"
#include "render/print/symbol_read_back.h"
#include "render/render_test_support.h"
#include "render/zpl/zpl_code128_data.h"
#include "render/zpl/zpl_formats.h"
#include "render/zpl/zpl_graphic.h"
#include "render/zpl/zpl_label_plan.h"
#include "render/zpl/zpl_settings_check.h"
#include "zpl/zpl_test_reader.h"

#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include <string>
#include <vector>

namespace zelvor {
namespace {

using render_test::builtin_layout;
using render_test::default_labels;
using render_test::print_context;
using test::with_group_separators;

zpl_test::BarcodeField decoded(const ZplFieldData& data)
{
    zpl_test::BarcodeField field;
    field.raw_data = data.text;
    field.hex = data.hex_escapes;
    zpl_test::decode_barcode_data(field);
    return field;
}

// The printer model of these tests against the guide's invocation codes, written by hand.
TEST(ZplBarcodeData, ThePrinterModelReadsTheGuidesInvocationCodes)
{
    struct Row {
        int line;
        std::string data;
        std::string read;  // what a scanner reads from the bars
    };
    const Row rows[] = {
        {__LINE__, ">:A>0B", "A>B"},         {__LINE__, ">:A><B", "A^B"},
        {__LINE__, ">:A>=B", "A~B"},         {__LINE__, "AB", "AB"},
        {__LINE__, ">;1234>6AB", "1234AB"},  {__LINE__, ">:AB>51234", "AB1234"},
        {__LINE__, ">9A>6b", "Ab"},          {__LINE__, ">:a>7B", "aB"},
        {__LINE__, ">;12>7A", "12A"},        {__LINE__, ">;>81234", "1234"},
        {__LINE__, ">:>8AB>8C", "AB\x1d" "C"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("line " + std::to_string(row.line));
        zpl_test::BarcodeField field;
        field.raw_data = row.data;
        zpl_test::decode_barcode_data(field);
        EXPECT_EQ(field.text, row.read);
    }
}

TEST(ZplBarcodeData, EverySpecialCharacterIsEncodedAsItselfAndNoCommand)
{
    struct Row {
        int line;
        std::string element_string;
        std::string written;  // how the character is written inside the data
        bool hex;
    };
    const Row rows[] = {
        {__LINE__, "400A>B", "A>0B", false},
        {__LINE__, "400A<B", "A<B", false},
        {__LINE__, "400A><B", "A>0<B", false},
        {__LINE__, "400A>0B", "A>00B", false},
        {__LINE__, "400A>:B", "A>0:B", false},
        {__LINE__, "400A>;B", "A>0;B", false},
        {__LINE__, "400A>8B", "A>08B", false},
        {__LINE__, "400A>=B", "A>0=B", false},
        {__LINE__, "400A>>B", "A>0>0B", false},
        {__LINE__, "400A^B", "A_5EB", true},
        {__LINE__, "400A_B", "A_5FB", true},
        {__LINE__, "400A~B", "A>=B", false},
        {__LINE__, "400A~DGB", "A>=DGB", false},
        {__LINE__, "400A^XZB", "A_5EXZB", true},
        {__LINE__, "400A_5EB", "A_5F5EB", true},
        {__LINE__, "400A\\&B", "A_5C&B", true},
        {__LINE__, "400A,B;C:D", "A,B;C:D", false},
        {__LINE__, "400AB12", "AB12", false},
        {__LINE__, "400AB123456", "AB>5123456", false},
        {__LINE__, "400A1", "A1", false},
        {__LINE__, "4001234\xC3\xB1" "3700000001", "1234>8", false},
        {__LINE__, "400 A ", " A ", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("line " + std::to_string(row.line));
        const std::vector<int> values = gs1_128_symbol_values(row.element_string, Code128CodeSet::automatic);
        const ZplFieldData data = zpl_code128_field_data(values);
        EXPECT_NE(data.text.find(row.written), std::string::npos) << data.text;
        EXPECT_EQ(data.hex_escapes, row.hex) << data.text;
        // No prefix of a command is left in the data itself.
        EXPECT_EQ(data.text.find_first_of("^~"), std::string::npos) << data.text;
        const zpl_test::BarcodeField field = decoded(data);
        EXPECT_EQ(field.values, values) << data.text;
        EXPECT_EQ(field.text, with_group_separators(row.element_string)) << data.text;
    }
}

// Of ZPL's own characters, set 82 lets through ">" (a mode of ^BC), "_" (the hex
// escape) and their kin; the caret, the tilde and the backslash GS1 refuses.
TEST(ZplBarcodeData, HostileFormValuesReachTheSymbolsExactly)
{
    FormValues form = default_form_values();
    form["order"] = "X>:_5EXZ_41&<12";
    form["batch"] = ">;>8_FS";
    const PrintContext context = print_context(builtin_layout("kelvardin_a5"), render_test::kelvardin_recipient(), form);
    const GeneratedLabel label = default_labels(form)[0];
    const std::string job = make_zpl_format_maker(context, ZplLabelSettings{})(label);
    const auto formats = zpl_test::read_formats(job);
    ASSERT_EQ(formats.size(), 1u);
    const zpl_test::Format format = zpl_test::read_format(formats[0]);
    EXPECT_TRUE(format.unknown.empty()) << format.unknown.front();
    const LabelDrawing pdf = compute_label_drawing(context, label, PRINT_LABEL_AREA_WIDTH, PRINT_LABEL_AREA_HEIGHT);
    ASSERT_EQ(format.barcodes.size(), 3u);
    ASSERT_EQ(pdf.symbols.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(format.barcodes[i].text, with_group_separators(pdf.symbols[i].element_string));
    EXPECT_NE(format.barcodes[0].text.find("X>:_5EXZ_41&<12"), std::string::npos);
    // Exactly one format, one picture (in bands) and three fields: nothing of the data became a command.
    ASSERT_FALSE(format.graphics.empty());
    EXPECT_EQ(zpl_test::bands_at(format, format.graphics.front().x), static_cast<int>(format.graphics.size()));

    form["order"] = "X>:^XZ~JA_41\\&<12";
    const PrintContext refused = print_context(builtin_layout("kelvardin_a5"), render_test::kelvardin_recipient(), form);
    try {
        make_zpl_format_maker(refused, ZplLabelSettings{})(label);
        FAIL() << "no error";
    } catch (const Gs1RuleError& error) {
        EXPECT_EQ(std::string(error.what()), "Pole „Bestellnummer” (AI 400): znaki spoza zestawu znaków GS1 (zestaw 82): "
                                             "„^” na pozycji 4, „~” na pozycji 7, „\\” na pozycji 13.");
    }
}

TEST(ZplBarcodeData, PolishLettersInTextsLeaveTheFormatPlainAscii)
{
    FormValues form = default_form_values();
    form["product"] = "Śmietana łagodna ŻÓŁĆ";
    const PrintContext context = print_context(builtin_layout("kelvardin_a5"), render_test::kelvardin_recipient(), form);
    const std::string job = make_zpl_format_maker(context, ZplLabelSettings{})(default_labels(form)[0]);
    for (const char c : job)
        ASSERT_TRUE(c == '\n' || (c >= 32 && c <= 126)) << static_cast<int>(static_cast<unsigned char>(c));
}

// A form changed after generation is held to the same rules where the symbols are made.
TEST(ZplBarcodeData, AnOrderNumberOutsideTheGs1SetFailsAsOnThePdf)
{
    const GeneratedLabel label = default_labels()[0];
    FormValues form = default_form_values();
    form["order"] = "ZAMÓWIENIE";
    const PrintContext context = print_context(builtin_layout("kelvardin_a5"), render_test::kelvardin_recipient(), form);
    const ZplFormatMaker make = make_zpl_format_maker(context, ZplLabelSettings{});
    const std::string message =
        "Pole „Bestellnummer” (AI 400): znak „Ó” na pozycji 4 jest spoza zestawu znaków GS1 (zestaw 82).";
    try {
        make(label);
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()), message);
    }
    EXPECT_THROW(compute_label_drawing(context, label, PRINT_LABEL_AREA_WIDTH, PRINT_LABEL_AREA_HEIGHT), Gs1RuleError);
}

// An elements layout with one barcode element (Kod 3, the SSCC) turned by `rotation`.
Json turned_symbol_layout(int rotation, int w = 400, int h = 120)
{
    Json layout = builtin_layout("kelvardin_a5");
    layout["mode"] = "elements";
    layout["elements"] = Json::array({Json{{"id", "sscc"},
                                           {"type", "barcode"},
                                           {"barcode_index", 3},
                                           {"x", 60},
                                           {"y", 300},
                                           {"w", w},
                                           {"h", h},
                                           {"rotation", rotation}}});
    return layout;
}

// Along the reading axis through the middle of the bars: whether the stop
// pattern (2 3 3 1 1 1 2 modules) lies at the high end (right or bottom).
bool stop_at_high_end(const QImage& image, bool across)
{
    std::vector<int> runs;
    const int length = across ? image.width() : image.height();
    bool previous = false;
    for (int i = 0; i < length; ++i) {
        const bool dark_pixel = qGray(across ? image.pixel(i, image.height() / 2) : image.pixel(image.width() / 2, i)) < 128;
        if (runs.empty() && !dark_pixel)
            continue;
        if (runs.empty() || dark_pixel != previous)
            runs.push_back(0);
        ++runs.back();
        previous = dark_pixel;
    }
    if (!previous && !runs.empty())
        runs.pop_back();  // the light run after the last bar
    const auto matches = [&](const std::vector<int>& seven) {
        int total = 0;
        for (int w : seven)
            total += w;
        const int expected[7] = {2, 3, 3, 1, 1, 1, 2};
        for (int k = 0; k < 7; ++k)
            if (std::lround(seven[static_cast<std::size_t>(k)] * 13.0 / total) != expected[k])
                return false;
        return true;
    };
    EXPECT_GE(runs.size(), 7u);
    if (runs.size() < 7)
        return false;
    const std::vector<int> last(runs.end() - 7, runs.end());
    const std::vector<int> first_reversed(runs.rend() - 7, runs.rend());
    const bool high = matches(last);
    EXPECT_NE(high, matches(first_reversed)) << "no stop pattern at exactly one end";
    return high;
}

TEST(ZplSymbols, ModuleWidthBarHeightAndTurnFollowTheSymbolsBox)
{
    struct Row {
        int line;
        int rotation;
        int dpi;
        char orientation;
    };
    const Row rows[] = {
        {__LINE__, 0, 203, 'N'},   {__LINE__, 90, 203, 'B'},  {__LINE__, 180, 203, 'I'},
        {__LINE__, 270, 203, 'R'}, {__LINE__, -90, 203, 'R'}, {__LINE__, 0, 300, 'N'},
        {__LINE__, 90, 300, 'B'},  {__LINE__, 0, 600, 'N'},   {__LINE__, 270, 600, 'R'},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("line " + std::to_string(row.line));
        const PrintContext context = print_context(turned_symbol_layout(row.rotation));
        const GeneratedLabel label = default_labels()[0];
        ZplLabelSettings settings;
        settings.dpi = row.dpi;
        const ZplLabelPlan plan = plan_zpl_label(context, label, settings);
        const zpl_test::Format format = [&] {
            const auto formats = zpl_test::read_formats(zpl_label_format(plan, settings));
            return zpl_test::read_format(formats.at(0));
        }();
        ASSERT_EQ(format.barcodes.size(), 1u);
        ASSERT_EQ(plan.drawing.symbols.size(), 1u);
        const PrintedSymbol& pdf = plan.drawing.symbols[0];
        const zpl_test::BarcodeField& field = format.barcodes[0];
        EXPECT_EQ(field.orientation, row.orientation);
        EXPECT_EQ(field.text, "00" + label.sscc_raw);
        // The widest whole-dot module whose symbol, quiet zones included, fits the box.
        const int modules = static_cast<int>(codes_to_modules(field.values).size());
        const int with_quiet = modules + 2 * pdf.quiet_zone_modules;
        EXPECT_EQ(field.module_dots, std::min(10, pdf.box_width / with_quiet));
        EXPECT_TRUE(field.module_dots == 10 || (field.module_dots + 1) * with_quiet > pdf.box_width);
        EXPECT_EQ(field.height, pdf.symbol_height);

        // Against the PDF renderer's own symbol at these dots: the same bars
        // height and place across the bars, the same centre along them.
        const DrawItem* item = plan.drawing.find(pdf.role);
        ASSERT_NE(item, nullptr);
        QRect pdf_bars;
        const QImage& box = item->image;
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x)
                if (qGray(box.pixel(x, y)) < 128)
                    pdf_bars |= QRect(x, y, 1, 1);
        pdf_bars.translate(item->at.toPoint() + plan.label_origin);
        const int length = modules * field.module_dots;
        const bool across = row.orientation == 'N' || row.orientation == 'I';
        const QRect zpl_bars(field.x, field.y, across ? length : field.height, across ? field.height : length);
        // The printer turns ^BC clockwise (R 90°, I 180°, B 270°): the stop lies where the PDF's does.
        const std::map<char, int> clockwise = {{'N', 0}, {'R', 90}, {'I', 180}, {'B', 270}};
        const QImage zpl_drawn =
            zpl_test::draw_barcode_bars(field, 0).transformed(QTransform().rotate(clockwise.at(field.orientation)));
        EXPECT_EQ(stop_at_high_end(zpl_drawn, across), stop_at_high_end(box, across));
        if (across) {
            EXPECT_EQ(zpl_bars.top(), pdf_bars.top());
            EXPECT_EQ(zpl_bars.bottom(), pdf_bars.bottom());
            EXPECT_NEAR(zpl_bars.center().x(), pdf_bars.center().x(), field.module_dots + 1);
        } else {
            EXPECT_EQ(zpl_bars.left(), pdf_bars.left());
            EXPECT_EQ(zpl_bars.right(), pdf_bars.right());
            EXPECT_NEAR(zpl_bars.center().y(), pdf_bars.center().y(), field.module_dots + 1);
        }
    }
}

TEST(ZplSymbols, ASymbolAtAnotherAngleIsAWholeDotPictureThatScans)
{
    const PrintContext context = print_context(turned_symbol_layout(45));
    const GeneratedLabel label = default_labels()[0];
    const ZplLabelPlan plan = plan_zpl_label(context, label, ZplLabelSettings{});
    const auto formats = zpl_test::read_formats(zpl_label_format(plan, ZplLabelSettings{}));
    const zpl_test::Format format = zpl_test::read_format(formats.at(0));
    EXPECT_TRUE(format.barcodes.empty());
    ASSERT_EQ(plan.symbols.size(), 1u);
    const ZplSymbol& symbol = plan.symbols[0];
    ASSERT_GE(zpl_test::bands_at(format, symbol.bars.x()), 1);
    const zpl_test::GraphicField bars =
        zpl_test::picture_from_bands(format, symbol.bars.x(), symbol.bars.y(), symbol.bar_height);
    EXPECT_EQ(bars.height(), symbol.bar_height);
    // Every module the same whole number of dots: the first row's runs are multiples of it.
    int run = 1;
    for (int x = 1; x <= symbol.bars.width(); ++x) {
        if (x < symbol.bars.width() && bars.black(x, 0) == bars.black(x - 1, 0)) {
            ++run;
            continue;
        }
        EXPECT_EQ(run % symbol.module_dots, 0) << "run ending at " << x;
        run = 1;
    }
    QImage picture(symbol.bars.width() + 40 * symbol.module_dots, bars.height(), QImage::Format_Grayscale8);
    picture.fill(255);
    const QImage drawn = zpl_test::graphic_image(bars);
    for (int y = 0; y < bars.height(); ++y)
        for (int x = 0; x < symbol.bars.width(); ++x)
            picture.scanLine(y)[x + 20 * symbol.module_dots] = drawn.constScanLine(y)[x];
    const test::DecodedSymbol read = test::decode_symbol(picture);
    ASSERT_TRUE(read.found);
    EXPECT_EQ(read.text, "00" + label.sscc_raw);
}

TEST(ZplSymbols, ABoxTooNarrowForOneDotAModuleIsRefused)
{
    Json layout = turned_symbol_layout(0, 60, 120);
    layout["elements"][0]["x"] = 200;  // its HRI line, wider than the box, stays on the label
    const PrintContext context = print_context(layout);
    try {
        plan_zpl_label(context, default_labels()[0], ZplLabelSettings{});
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_NE(std::string(error.what()).find("nie mieści się w swoim polu przy 203 dpi"), std::string::npos)
            << error.what();
    }
}

TEST(ZplSymbols, BarsBeyondTheLabelAreRefused)
{
    Json layout = turned_symbol_layout(0);
    layout["elements"][0]["x"] = 400;  // a 400-unit box from x 400 on a page 592 units wide
    layout["elements"][0]["hri_offset_x"] = -200;  // while its HRI line stays on the label
    try {
        plan_zpl_label(print_context(layout), default_labels()[0], ZplLabelSettings{});
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()), "Kod „SSCC” wychodzi poza etykietę 1184 × 1680 punktów. Przesuń go w układzie.");
    }
}

zpl_test::Format kelvardin_format(const ZplLabelSettings& settings)
{
    const PrintContext context = print_context(builtin_layout("kelvardin_a5"));
    const auto formats = zpl_test::read_formats(make_zpl_format_maker(context, settings)(default_labels()[0]));
    EXPECT_EQ(formats.size(), 1u);
    return zpl_test::read_format(formats.at(0));
}

TEST(ZplSettings, LabelSizeInDotsAtEachResolutionAndTheLayoutCentredOnIt)
{
    struct Row {
        int line;
        int dpi;
        double width_mm, height_mm, margin_mm;
        int width_dots, height_dots, margin_dots;
    };
    const Row rows[] = {
        {__LINE__, 203, 148, 210, 1.5, 1184, 1680, 12},
        {__LINE__, 300, 148, 210, 1.5, 1776, 2520, 18},
        {__LINE__, 600, 148, 210, 1.5, 3552, 5040, 36},
        {__LINE__, 203, 101.6, 152.4, 1.5, 812, 1219, 12},
        {__LINE__, 300, 101.6, 152.4, 1.5, 1219, 1828, 18},
        {__LINE__, 203, 148, 210, 0, 1184, 1680, 0},
        {__LINE__, 203, 148, 210, 2.1, 1184, 1680, 17},  // never narrower than asked
        {__LINE__, 300, 148, 210, 10, 1776, 2520, 120},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("line " + std::to_string(row.line));
        ZplLabelSettings settings;
        settings.dpi = row.dpi;
        settings.label_width_mm = row.width_mm;
        settings.label_height_mm = row.height_mm;
        settings.margin_mm = row.margin_mm;
        const zpl_test::Format format = kelvardin_format(settings);
        // Every text is in the picture: no field holds text, so no character set is chosen.
        EXPECT_FALSE(format.character_set);
        EXPECT_TRUE(format.home_zero);
        EXPECT_EQ(format.print_width, row.width_dots);
        EXPECT_EQ(format.label_length, row.height_dots);
        // 592 × 840 units fitted as the PDF fits them into the stock less its margins: aspect kept, centred.
        const int area_w = row.width_dots - 2 * row.margin_dots;
        const int area_h = row.height_dots - 2 * row.margin_dots;
        const double scale = std::min(area_w / 592.0, area_h / 840.0);
        const int w = static_cast<int>(592 * scale);
        const int h = static_cast<int>(840 * scale);
        const int x = row.margin_dots + (area_w - w) / 2;
        const int y = row.margin_dots + (area_h - h) / 2;
        ASSERT_FALSE(format.graphics.empty());
        // The frame's top line opens the first band.
        EXPECT_EQ(format.graphics.front().x, x);
        EXPECT_EQ(format.graphics.front().y, y);
        EXPECT_EQ(zpl_test::bands_at(format, format.graphics.front().x), static_cast<int>(format.graphics.size()));
        const zpl_test::GraphicField picture = zpl_test::picture_from_bands(format, x, y, h);
        EXPECT_EQ(picture.height(), h);
        EXPECT_EQ(picture.row_bytes, (w + 7) / 8);
        // Its bands reach to the frame's bottom line.
        bool bottom_inked = false;
        for (int x = 0; x < w; ++x)
            bottom_inked = bottom_inked || picture.black(x, h - 1);
        EXPECT_TRUE(bottom_inked);
        EXPECT_EQ(format.barcodes.size(), 3u);
        for (const zpl_test::BarcodeField& field : format.barcodes) {
            EXPECT_GE(field.y, y);
            EXPECT_LE(field.y + field.height, y + h);
            EXPECT_GE(field.x, picture.x);
            EXPECT_LE(field.x + static_cast<int>(codes_to_modules(field.values).size()) * field.module_dots,
                      picture.x + w);
        }
    }
}

TEST(ZplSettings, CopiesDarknessAndSpeedAreSentAsAsked)
{
    ZplLabelSettings settings;
    EXPECT_EQ(kelvardin_format(settings).copies, 2);
    EXPECT_FALSE(kelvardin_format(settings).darkness);
    EXPECT_FALSE(kelvardin_format(settings).speed);
    settings.copies = 5;
    settings.darkness = 7;
    settings.speed = 4;
    const zpl_test::Format format = kelvardin_format(settings);
    EXPECT_EQ(format.copies, 5);
    EXPECT_EQ(format.darkness, 7);
    EXPECT_EQ(format.speed, "4,4");
    settings.darkness = 0;
    settings.copies = 1;
    EXPECT_EQ(kelvardin_format(settings).darkness, 0);
    EXPECT_EQ(kelvardin_format(settings).copies, 1);
}

TEST(ZplSettings, ValuesOutOfRangeAreRefusedNamingTheSetting)
{
    struct Row {
        int line;
        ZplLabelSettings settings;
        const char* message;
    };
    const auto with = [](auto change) {
        ZplLabelSettings s;
        change(s);
        return s;
    };
    const Row rows[] = {
        {__LINE__, with([](ZplLabelSettings& s) { s.dpi = 200; }),
         "Niepoprawna rozdzielczość drukarki: 200 dpi. Dozwolone: 203, 300 albo 600 dpi."},
        {__LINE__, with([](ZplLabelSettings& s) { s.label_width_mm = 5; }),
         "Niepoprawna szerokość etykiety: 5 mm. Dozwolone od 10 do 220 mm."},
        {__LINE__, with([](ZplLabelSettings& s) { s.label_height_mm = 600.5; }),
         "Niepoprawna wysokość etykiety: 600.5 mm. Dozwolone od 10 do 600 mm."},
        {__LINE__, with([](ZplLabelSettings& s) { s.label_height_mm = std::nan(""); }),
         "Niepoprawna wysokość etykiety: brak liczby mm. Dozwolone od 10 do 600 mm."},
        {__LINE__, with([](ZplLabelSettings& s) { s.copies = 0; }),
         "Niepoprawna liczba kopii: 0. Dozwolone od 1 do 99."},
        {__LINE__, with([](ZplLabelSettings& s) { s.darkness = 31; }),
         "Niepoprawne zaczernienie: 31. Dozwolone od 0 do 30."},
        {__LINE__, with([](ZplLabelSettings& s) { s.speed = 0; }),
         "Niepoprawna prędkość druku: 0. Dozwolone od 1 do 14 cali na sekundę."},
        {__LINE__, with([](ZplLabelSettings& s) { s.margin_mm = -0.5; }),
         "Niepoprawny margines: -0.5 mm. Dozwolone od 0 do 10 mm."},
        {__LINE__, with([](ZplLabelSettings& s) { s.margin_mm = 10.5; }),
         "Niepoprawny margines: 10.5 mm. Dozwolone od 0 do 10 mm."},
        {__LINE__, with([](ZplLabelSettings& s) { s.label_width_mm = 20; s.margin_mm = 8; }),
         "Niepoprawny margines: 8 mm z każdej strony zostawia z etykiety 20 × 210 mm mniej niż 5 mm na wydruk."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("line " + std::to_string(row.line));
        try {
            make_zpl_format_maker(print_context(builtin_layout("kelvardin_a5")), row.settings);
            ADD_FAILURE() << "no error";
        } catch (const UserError& error) {
            EXPECT_EQ(std::string(error.what()), row.message);
        }
    }
}

TEST(ZplGraphic, Crc16XmodemAndBase64MatchTheirCheckValues)
{
    EXPECT_EQ(crc16_xmodem("123456789"), 0x31C3);
    EXPECT_EQ(crc16_xmodem(""), 0);
    const std::string text = "Ma";
    EXPECT_EQ(base64_text(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), "TWE=");
    const std::string three = "Man";
    EXPECT_EQ(base64_text(reinterpret_cast<const std::uint8_t*>(three.data()), three.size()), "TWFu");
    const std::string one = "M";
    EXPECT_EQ(base64_text(reinterpret_cast<const std::uint8_t*>(one.data()), one.size()), "TQ==");
}

TEST(ZplGraphic, APictureGoesAsBandsOfAtMost99999BytesWithoutItsWhiteOnes)
{
    // 100 bytes a row: 999 rows a band, the fourth band of 3 rows.
    OneBitPicture picture(800, 3000);
    picture.set_black(0, 0);
    picture.set_black(799, 2500);
    picture.set_black(5, 2999);
    EXPECT_EQ(zpl_graphic_band_rows(picture.row_bytes), 999);
    const std::string fields = zpl_graphic_fields(picture, 16, 40);
    const zpl_test::Format format = zpl_test::read_format(zpl_test::read_commands(fields));
    ASSERT_EQ(format.graphics.size(), 3u);
    EXPECT_EQ(format.graphics[0].y, 40);
    EXPECT_EQ(format.graphics[1].y, 40 + 1998);  // the white second band is left out
    EXPECT_EQ(format.graphics[2].y, 40 + 2997);
    EXPECT_EQ(format.graphics[0].total_bytes, 99900);
    EXPECT_EQ(format.graphics[2].total_bytes, 300);
    const zpl_test::GraphicField whole = zpl_test::picture_from_bands(format, 16, 40, 3000);
    EXPECT_EQ(whole.bits, picture.bits);
    EXPECT_EQ(zpl_graphic_fields(OneBitPicture(800, 3000), 0, 0), "");
}

TEST(ZplGraphic, ThresholdKeepsDarkAndDropsLightPixelsInPartialLastBytes)
{
    QImage image(11, 2, QImage::Format_RGB888);
    image.fill(Qt::white);
    image.setPixelColor(0, 0, QColor(127, 127, 127));
    image.setPixelColor(1, 0, QColor(128, 128, 128));
    image.setPixelColor(10, 0, Qt::black);
    image.setPixelColor(9, 1, QColor(0, 0, 255));  // pure blue is dark
    const OneBitPicture picture = threshold_one_bit(image);
    ASSERT_EQ(picture.row_bytes, 2);
    EXPECT_EQ(picture.bits, (std::vector<std::uint8_t>{0x80, 0x20, 0x00, 0x40}));
}

// A thick line across the bars, painted after them: the PDF can't read the
// symbol, and neither can a printer, which draws the bars over the line.
TEST(ZplSymbols, ASymbolThatDoesNotReadAtThePrintersDotsStopsTheFirstFormatWithThePdfsMessage)
{
    Json layout = turned_symbol_layout(0);
    layout["elements"].push_back(
        Json{{"id", "strike"}, {"type", "line"}, {"x", 330}, {"y", 290}, {"w", 0}, {"h", 140}, {"width", 6}, {"color", "#000000"}});
    const PrintContext context = print_context(layout);
    const GeneratedLabel label = default_labels()[0];
    const LabelDrawing pdf = compute_label_drawing(context, label, PRINT_LABEL_AREA_WIDTH, PRINT_LABEL_AREA_HEIGHT);
    std::string pdf_message;
    try {
        read_back_label_symbols(pdf, paint_label_drawing(pdf), label, true);
    } catch (const UserError& error) {
        pdf_message = error.what();
    }
    EXPECT_EQ(pdf_message, "Etykieta palety 1, kod „SSCC”: nie daje się odczytać z wydruku.");
    for (const int dpi : {203, 300}) {
        SCOPED_TRACE(dpi);
        ZplLabelSettings settings;
        settings.dpi = dpi;
        const ZplFormatMaker make = make_zpl_format_maker(context, settings);
        try {
            make(label);
            ADD_FAILURE() << "no error";
        } catch (const UserError& error) {
            EXPECT_EQ(std::string(error.what()), pdf_message);
        }
    }
    // Without the line the same symbol reads and its format is made.
    EXPECT_NO_THROW(make_zpl_format_maker(print_context(turned_symbol_layout(0)), ZplLabelSettings{})(label));
}

}  // namespace
}  // namespace zelvor
