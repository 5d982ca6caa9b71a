// ZPL formats of the built-in layouts read back by the test suite's own ZPL
// reader: every ^BC field decodes to the element string the PDF's symbol
// carries and scans as that string when drawn, the picture is the label
// without its symbols, and the format's settings are the ones asked for.

#include "core/code128.h"
#include "core/user_error.h"
#include "render/print/label_drawing.h"
#include "render/print/label_renderer.h"
#include "render/print/print_pages.h"
#include "render/render_test_support.h"
#include "render/zpl/zpl_background.h"
#include "render/zpl/zpl_code128_data.h"
#include "render/zpl/zpl_formats.h"
#include "render/zpl/zpl_read_back.h"
#include "render/zpl/zpl_graphic.h"
#include "render/zpl/zpl_label_plan.h"
#include "zpl/zpl_test_reader.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QThread>
#include <QTransform>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zelvor {
namespace {

using render_test::builtin_layout;
using render_test::default_labels;
using render_test::print_context;
using test::with_group_separators;

struct LayoutCase {
    const char* name;
    bool ruvo;
};

Json sections_layout()
{
    Json layout = builtin_layout("kelvardin_a5");
    layout["mode"] = "sections";
    return layout;
}

PrintContext context_of(const LayoutCase& c, FormValues form = default_form_values())
{
    const std::string name = c.name;
    if (name == "ruvo")
        return print_context(render_test::ruvo_preset_layout(), Json{{"name", "ruvo"}, {"address", ""}}, form,
                             render_test::ruvo_context());
    if (name == "sections")
        return print_context(sections_layout(), render_test::kelvardin_recipient(), form);
    return print_context(builtin_layout(c.name), render_test::kelvardin_recipient(), form);
}

const LayoutCase LAYOUTS[] = {{"kelvardin_a5", false}, {"kelvardin_a5_test", false}, {"sections", false}, {"ruvo", true}};

zpl_test::Format single_format(const std::string& job)
{
    const auto formats = zpl_test::read_formats(job);
    EXPECT_EQ(formats.size(), 1u);
    return formats.empty() ? zpl_test::Format{} : zpl_test::read_format(formats.front());
}

// The symbols' element strings as the PDF draws them, in painting order.
std::vector<std::string> pdf_element_strings(const PrintContext& context, const GeneratedLabel& label)
{
    std::vector<std::string> strings;
    for (const PrintedSymbol& s :
         compute_label_drawing(context, label, PRINT_LABEL_AREA_WIDTH, PRINT_LABEL_AREA_HEIGHT).symbols)
        strings.push_back(s.element_string);
    return strings;
}

TEST(ZplFormats, EverySymbolIsANativeFieldWithThePdfsElementStringInTheShortestEncoding)
{
    for (const LayoutCase& c : LAYOUTS) {
        const PrintContext context = context_of(c);
        const ZplFormatMaker make = make_zpl_format_maker(context, ZplLabelSettings{});
        for (const GeneratedLabel& label : default_labels(default_form_values(), c.ruvo)) {
            SCOPED_TRACE(std::string(c.name) + " pallet " + std::to_string(label.pallet_no));
            const zpl_test::Format format = single_format(make(label));
            EXPECT_TRUE(format.unknown.empty()) << format.unknown.front();
            const std::vector<std::string> expected = pdf_element_strings(context, label);
            ASSERT_EQ(format.barcodes.size(), expected.size());
            ASSERT_EQ(expected.size(), 3u);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const zpl_test::BarcodeField& field = format.barcodes[i];
                EXPECT_TRUE(field.fnc1_first) << field.raw_data;
                EXPECT_EQ(field.text, with_group_separators(expected[i])) << field.raw_data;
                EXPECT_EQ(field.values, gs1_128_symbol_values(expected[i], Code128CodeSet::automatic))
                    << field.raw_data;
                EXPECT_FALSE(field.interpretation_line);
            }
        }
    }
}

TEST(ZplFormats, KelvardinSymbolsCarryTheWorkedElementStrings)
{
    const std::vector<GeneratedLabel> labels = default_labels();
    const zpl_test::Format format =
        single_format(make_zpl_format_maker(context_of(LAYOUTS[0]), ZplLabelSettings{})(labels[0]));
    ASSERT_EQ(format.barcodes.size(), 3u);
    const FormValues form = default_form_values();
    EXPECT_EQ(format.barcodes[0].text,
              with_group_separators(code_1_element_string(form_value(form, "order"),
                                                          std::stoll(form_value(form, "qty")),
                                                          form_value(form, "date"))
                                        .symbol_data()));
    EXPECT_EQ(format.barcodes[2].text, "00" + labels[0].sscc_raw);
    // An SSCC is all digits: start C, FNC1, ten pairs.
    EXPECT_EQ(format.barcodes[2].raw_data, ">;>8" + std::string("00") + labels[0].sscc_raw);
}

TEST(ZplFormats, DrawnBarsOfEveryFieldScanAsTheElementString)
{
    for (const LayoutCase& c : LAYOUTS) {
        const PrintContext context = context_of(c);
        const GeneratedLabel label = default_labels(default_form_values(), c.ruvo)[1];
        const zpl_test::Format format = single_format(make_zpl_format_maker(context, ZplLabelSettings{})(label));
        const std::vector<std::string> expected = pdf_element_strings(context, label);
        ASSERT_EQ(format.barcodes.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(std::string(c.name) + " symbol " + std::to_string(i));
            const test::DecodedSymbol read = test::decode_symbol(zpl_test::draw_barcode_bars(format.barcodes[i], 10));
            ASSERT_TRUE(read.found);
            EXPECT_EQ(read.symbology_identifier, "]C1");
            EXPECT_EQ(read.text, with_group_separators(expected[i]));
        }
    }
}

// The picture's pixels, thresholded here apart from the program's own threshold.
bool dark(QRgb pixel)
{
    return qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114 < 128 * 1000;
}

QRect field_bars(const zpl_test::BarcodeField& field)
{
    const int length = static_cast<int>(codes_to_modules(field.values).size()) * field.module_dots;
    const bool across = field.orientation == 'N' || field.orientation == 'I';
    return {field.x, field.y, across ? length : field.height, across ? field.height : length};
}

// Every label of a batch, also those whose picture the maker builds from the
// first one's unchanged rows.
TEST(ZplFormats, PictureIsTheRenderersLabelWithoutItsSymbols)
{
    for (const LayoutCase& c : LAYOUTS) {
        const PrintContext context = context_of(c);
        const ZplLabelSettings settings;
        const ZplFormatMaker make = make_zpl_format_maker(context, settings);
        for (const GeneratedLabel& label : default_labels(default_form_values(), c.ruvo)) {
        SCOPED_TRACE(std::string(c.name) + " pallet " + std::to_string(label.pallet_no));
        const ZplLabelPlan plan = plan_zpl_label(context, label, settings);
        const zpl_test::Format format = single_format(make(label));
        EXPECT_EQ(zpl_test::bands_at(format, plan.label_origin.x()), static_cast<int>(format.graphics.size()));
        const zpl_test::GraphicField picture = zpl_test::picture_from_bands(
            format, plan.label_origin.x(), plan.label_origin.y(), plan.drawing.height);
        ASSERT_FALSE(picture.bits.empty());

        const QImage without = zpl_background_raster(plan).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(picture.height(), without.height());
        ASSERT_GE(picture.width(), without.width());
        ASSERT_LT(picture.width() - without.width(), 8);
        int black = 0;
        int differing = 0;
        for (int y = 0; y < without.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const bool expected = x < without.width() && dark(without.pixel(x, y));
                differing += picture.black(x, y) != expected;
                black += expected;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(black, 10000);

        // Every dark pixel of the PDF renderer's own label at these dots, outside
        // the symbols' boxes, is black in the picture too; inside the bars none is.
        const QImage full = paint_label_drawing(plan.drawing).convertToFormat(QImage::Format_RGB32);
        std::vector<QRect> boxes;
        for (const PrintedSymbol& s : plan.drawing.symbols)
            if (const DrawItem* item = plan.drawing.find(s.role))
                boxes.emplace_back(item->at.toPoint(), item->image.size());
        int missing = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x) {
                bool in_box = false;
                for (const QRect& box : boxes)
                    in_box = in_box || box.contains(x, y);
                if (!in_box && dark(full.pixel(x, y)) && !picture.black(x, y))
                    ++missing;
            }
        EXPECT_EQ(missing, 0);
        for (const zpl_test::BarcodeField& field : format.barcodes) {
            const QRect bars = field_bars(field).translated(-plan.label_origin);
            int inked = 0;
            for (int y = bars.top(); y <= bars.bottom(); ++y)
                for (int x = bars.left(); x <= bars.right(); ++x)
                    inked += picture.black(x, y);
            EXPECT_EQ(inked, 0) << "bars of the picture under the field at " << field.x << "," << field.y;
        }
        }
    }
}

DrawItem text_item(const QString& text, QPointF at, int size)
{
    DrawItem item;
    item.kind = DrawKind::text;
    item.role = "text";
    item.at = at;
    item.color = QColor("#707070");
    item.text = text;
    item.font = print_font_of_size(size, false);
    return item;
}

DrawItem line_item(QPointF at, QPointF to, int stroke)
{
    DrawItem item;
    item.kind = DrawKind::line;
    item.role = "line";
    item.at = at;
    item.to = to;
    item.stroke = stroke;
    item.color = Qt::black;
    return item;
}

// A later label's picture is its own whole paint, whatever lies under, over or
// across its changed items.
TEST(ZplFormats, PicturesBuiltFromTheFirstLabelsRowsAreWholePaints)
{
    LabelDrawing first;
    first.width = 301;
    first.height = 160;
    first.items = {line_item({0, 5}, {300, 5}, 3),           text_item("Palette 1", {20, 30}, 24),
                   line_item({10, 45}, {290, 45}, 2),        text_item("static", {20, 100}, 14),
                   line_item({150, 0}, {150, 159}, 1),       text_item("unter", {140, 38}, 12)};
    struct Row {
        int line;
        std::vector<std::pair<std::size_t, DrawItem>> changes;
        bool extra_item;
    };
    const Row rows[] = {
        {__LINE__, {}, false},
        {__LINE__, {{1, text_item("Palette 22", {20, 30}, 24)}}, false},
        {__LINE__, {{1, text_item("Palette 3", {21.5, 31}, 24)}, {5, text_item("über", {140, 36}, 12)}}, false},
        {__LINE__, {{3, text_item("Ą", {20, 140}, 14)}}, false},
        {__LINE__, {{2, line_item({10, 45}, {290, 60}, 2)}}, false},
        {__LINE__, {}, true},
    };
    const ZplBackgroundPictures pictures(first);
    for (const Row& row : rows) {
        SCOPED_TRACE("line " + std::to_string(row.line));
        LabelDrawing other = first;
        for (const auto& [index, item] : row.changes)
            other.items[index] = item;
        if (row.extra_item)
            other.items.push_back(text_item("extra", {200, 120}, 12));
        const OneBitPicture expected = threshold_one_bit(paint_zpl_background(other));
        EXPECT_EQ(pictures.picture(other).bits, expected.bits);
    }
}

// The whole format drawn as a printer draws it: the picture, and each field's
// bars turned by its orientation at its origin. Every symbol, cut out of that
// label with its box, scans as the PDF's element string.
TEST(ZplFormats, SymbolsScanOnTheWholeDrawnLabel)
{
    for (const LayoutCase& c : LAYOUTS) {
        for (const int dpi : {203, 300}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi) + " dpi");
            const PrintContext context = context_of(c);
            const GeneratedLabel label = default_labels(default_form_values(), c.ruvo)[2];
            ZplLabelSettings settings;
            settings.dpi = dpi;
            const zpl_test::Format format = single_format(make_zpl_format_maker(context, settings)(label));
            ASSERT_TRUE(format.print_width && format.label_length);
            QImage printed(*format.print_width, *format.label_length, QImage::Format_Grayscale8);
            printed.fill(255);
            QPainter painter(&printed);
            for (const zpl_test::GraphicField& graphic : format.graphics)
                painter.drawImage(graphic.x, graphic.y, zpl_test::graphic_image(graphic));
            const std::map<char, int> turns = {{'N', 0}, {'R', 90}, {'I', 180}, {'B', 270}};  // clockwise
            for (const zpl_test::BarcodeField& field : format.barcodes) {
                const QImage bars = zpl_test::draw_barcode_bars(field, 0)
                                        .transformed(QTransform().rotate(turns.at(field.orientation)));
                // Black bars only: a printer adds dots, it never clears the picture's.
                painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
                painter.drawImage(field.x, field.y, bars);
            }
            painter.end();
            const std::vector<std::string> expected = pdf_element_strings(context, label);
            const ZplLabelPlan plan = plan_zpl_label(context, label, settings);
            // The program's own drawing for its read-back is this drawing, dot for dot.
            const QImage own = zpl_printed_label(plan, threshold_one_bit(zpl_background_raster(plan)))
                                   .convertToFormat(QImage::Format_Grayscale8);
            ASSERT_EQ(own.size(), printed.size());
            int differing = 0;
            for (int y = 0; y < own.height(); ++y)
                for (int x = 0; x < own.width(); ++x)
                    differing += (own.constScanLine(y)[x] < 128) != (printed.constScanLine(y)[x] < 128);
            EXPECT_EQ(differing, 0);
            ASSERT_EQ(plan.symbols.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const ZplSymbol& symbol = plan.symbols[i];
                const DrawItem* box = plan.drawing.find(symbol.printed.role);
                ASSERT_NE(box, nullptr);
                QImage cut = printed.copy(QRect(box->at.toPoint() + plan.label_origin, box->image.size()));
                if (symbol.orientation != 'N')
                    cut = cut.transformed(QTransform().rotate(-turns.at(symbol.orientation)));
                const test::DecodedSymbol read = test::decode_symbol(cut);
                ASSERT_TRUE(read.found) << symbol.printed.name;
                EXPECT_EQ(read.symbology_identifier, "]C1");
                EXPECT_EQ(read.text, with_group_separators(expected[i]));
            }
        }
    }
}

TEST(ZplFormats, HriLinesArePartOfThePicture)
{
    const PrintContext context = context_of(LAYOUTS[0]);
    const GeneratedLabel label = default_labels()[0];
    const ZplLabelPlan plan = plan_zpl_label(context, label, ZplLabelSettings{});
    const zpl_test::Format format = single_format(zpl_label_format(plan, ZplLabelSettings{}));
    const zpl_test::GraphicField picture =
        zpl_test::picture_from_bands(format, plan.label_origin.x(), plan.label_origin.y(), plan.drawing.height);
    for (int n = 1; n <= 3; ++n) {
        const DrawItem* hri = plan.drawing.find("hri_" + std::to_string(n));
        ASSERT_NE(hri, nullptr);
        const QFontMetricsF metrics(hri->font.font);
        const QRect area(hri->at.toPoint(), QSize(static_cast<int>(metrics.horizontalAdvance(hri->text)),
                                                  static_cast<int>(metrics.height())));
        int inked = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                inked += picture.black(x, y);
        EXPECT_GT(inked, 200) << hri->text.toStdString();
    }
}

TEST(ZplFormats, SeveralThreadsMakeTheSameFormatsAsOne)
{
    const ZplFormatMaker make = make_zpl_format_maker(context_of(LAYOUTS[3]), ZplLabelSettings{});
    const std::vector<GeneratedLabel> labels = default_labels(default_form_values(), true);
    std::vector<std::string> serial;
    for (const GeneratedLabel& label : labels)
        serial.push_back(make(label));
    // QThreads, as the program's own workers: on Windows Qt frees a std::thread's
    // font data on another thread after it has ended.
    std::vector<std::string> parallel(labels.size());
    std::vector<std::unique_ptr<QThread>> threads;
    for (std::size_t i = 0; i < labels.size(); ++i)
        threads.emplace_back(QThread::create([&make, &labels, &parallel, i] { parallel[i] = make(labels[i]); }));
    for (const std::unique_ptr<QThread>& thread : threads)
        thread->start();
    for (const std::unique_ptr<QThread>& thread : threads)
        thread->wait();
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(parallel[i], serial[i]) << "pallet " << labels[i].pallet_no;
}

}  // namespace
}  // namespace zelvor
