// "System / PDF" without the window, through the real start-up, layouts and
// label renderers: the pages of every layout mode decode to the composed pages,
// and the symbols on them read back as the labels' data.

#include "app/current_recipient.h"
#include "app/pdf_system_print.h"
#include "app/current_print_context.h"
#include "app/startup.h"
#include "core/gs1_element_strings.h"
#include "print/pdf_test_reader.h"
#include "print/print_test_labels.h"
#include "render/company_logo.h"
#include "render/print/label_drawing.h"
#include "storage/data_dir.h"
#include "storage/recipients.h"
#include "storage/template_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <set>

namespace zelvor {
namespace {

using test::PdfTestFile;
using test::same_pixels;

// A colourful logo with transparency, so that the pages also hold colour.
void write_logo(const QString& path)
{
    QImage logo(300, 200, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor("#c8102e"));
    painter.drawEllipse(10, 10, 280, 180);
    painter.end();
    ASSERT_TRUE(logo.save(path));
}

// Every symbol found in horizontal strips of one half of a page: the strips
// keep the reader to one symbol at a time.
std::set<std::string> symbols_in(const QImage& page, int left, int width)
{
    std::set<std::string> found;
    for (int top = 0; top + 60 <= page.height(); top += 60) {
        const test::DecodedSymbol symbol = test::decode_symbol(page, QRect(left, top, width, 60));
        if (symbol.found) {
            EXPECT_EQ(symbol.symbology_identifier, "]C1");
            found.insert(symbol.text);
        }
    }
    return found;
}

class SystemPdf : public testing::Test {
protected:
    void SetUp() override
    {
        QDir(base.path()).mkdir("program");
        state = start_up(make_data_paths(base.file("data"), base.file("program")));
    }

    void select(const std::string& name)
    {
        ASSERT_TRUE(select_recipient(state, name).has_value()) << name;
    }

    test::TempDataDir base;
    AppState state;
};

struct ModeCase {
    const char* name;
    const char* recipient;
    const char* mode;  // forced on the recipient's layout, or nullptr for its own
};

void PrintTo(const ModeCase& c, std::ostream* out)
{
    *out << c.name;
}

class SystemPdfModes : public SystemPdf, public testing::WithParamInterface<ModeCase> {};

TEST_P(SystemPdfModes, PagesAreTheComposedPagesAndTheirSymbolsReadBack)
{
    const ModeCase& c = GetParam();
    select(c.recipient);
    if (c.mode != nullptr)
        state.layouts[state.active_template_name]["mode"] = c.mode;
    state.form["pallets"] = "3";  // a page between the first and the last, which teach the static layer
    SystemPdfRequest request;
    request.output_path = base.file("labels.pdf");

    const QString path = _print_labels_system_pdf(state, QImage(), request);

    EXPECT_EQ(path, QDir::toNativeSeparators(base.file("labels.pdf")));
    ASSERT_EQ(state.last_generated_labels.size(), 3u);  // generated on demand
    const PrintLabelRenderer render = make_print_label_renderer(make_print_context(state, QImage()));
    const PdfTestFile file(test::read_file_bytes(path));
    ASSERT_EQ(file.pages().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const GeneratedLabel& label = state.last_generated_labels[static_cast<std::size_t>(i)];
        const QImage page = file.page_image(i);
        EXPECT_TRUE(same_pixels(page, compose_print_page(render(label))));
        // Three symbols on each copy, this pallet's SSCC among them.
        for (const int left : {0, PRINT_PAGE_WIDTH / 2}) {
            const std::set<std::string> symbols = symbols_in(page, left, PRINT_PAGE_WIDTH / 2);
            EXPECT_EQ(symbols.size(), 3u);
            const std::string sscc = "00" + label.sscc_raw;
            EXPECT_TRUE(std::any_of(symbols.begin(), symbols.end(),
                                    [&](const std::string& text) { return text.rfind(sscc, 0) == 0; }))
                << label.sscc_raw;
        }
    }
    // Independent tools agree: the file is sound, and the middle page decodes to the same pixels.
    const test::ToolRun check = test::run_tool("qpdf", {"--check", path});
    EXPECT_EQ(check.exit_code, 0) << check.out;
    EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
    const test::ToolRun extract =
        test::run_tool("pdfimages", {"-png", "-f", "2", "-l", "2", path, base.file("extracted")});
    ASSERT_EQ(extract.exit_code, 0) << extract.out;
    const QImage extracted = QImage(base.file("extracted-000.png")).convertToFormat(QImage::Format_RGB888);
    ASSERT_FALSE(extracted.isNull());
    EXPECT_TRUE(same_pixels(extracted, compose_print_page(render(state.last_generated_labels[1]))));
}

INSTANTIATE_TEST_SUITE_P(Modes, SystemPdfModes,
                         testing::Values(ModeCase{"classic_table", "Molkerei Kelvardin eG", nullptr},
                                         ModeCase{"sections", "Molkerei Kelvardin eG", "sections"},
                                         ModeCase{"elements", "ruvo", nullptr}),
                         [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// Page workers paint text with the toolkit's fonts; each run's threads must end
// with their font data freed on themselves (Windows crashed at the first end).
TEST_F(SystemPdf, ManyRunsInOneProcessEachLeaveOneWholeFile)
{
    select("ruvo");
    state.form["pallets"] = "4";
    SystemPdfRequest request;
    request.output_path = base.file("labels.pdf");
    request.job.worker_count = 4;
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE(run);
        _print_labels_system_pdf(state, QImage(), request);
        EXPECT_EQ(PdfTestFile(test::read_file_bytes(base.file("labels.pdf"))).pages().size(), 4u);
        EXPECT_EQ(QDir(base.path()).entryList(QDir::Files), QStringList{"labels.pdf"});
    }
}

TEST_F(SystemPdf, KelvardinSymbolsCarryTheBatch)
{
    select("Molkerei Kelvardin eG");
    SystemPdfRequest request;
    request.output_path = base.file("labels.pdf");
    _print_labels_system_pdf(state, QImage(), request);

    const PdfTestFile file(test::read_file_bytes(base.file("labels.pdf")));
    ASSERT_EQ(file.pages().size(), 3u);
    const QImage page = file.page_image(2);
    // The 1578 x 2240 label's frame corners at (128, 120) and (1802, 120), white around them.
    const QRgb white = qRgb(255, 255, 255);
    for (const QPoint corner : {QPoint(128, 120), QPoint(1802, 120)}) {
        SCOPED_TRACE(corner.x());
        EXPECT_NE(page.pixel(corner), white);
        EXPECT_NE(page.pixel(corner + QPoint(1577, 2239)), white);
        EXPECT_EQ(page.pixel(corner - QPoint(1, 0)), white);
        EXPECT_EQ(page.pixel(corner - QPoint(0, 1)), white);
        EXPECT_EQ(page.pixel(corner + QPoint(1578, 2239)), white);
        EXPECT_EQ(page.pixel(corner + QPoint(1577, 2240)), white);
    }
    const std::set<std::string> symbols = symbols_in(page, 0, PRINT_PAGE_WIDTH / 2);
    const FormValues& form = state.form;
    EXPECT_EQ(symbols, (std::set<std::string>{
                           test::with_group_separators(build_gs1_data_code1(form_value(form, "order"), 1360,
                                                                            form_value(form, "date"))),
                           test::with_group_separators(build_gs1_data_code2(form_value(form, "ean"),
                                                                            form_value(form, "batch"),
                                                                            *Decimal::parse("527.5"))),
                           test::with_group_separators(build_gs1_data_sscc("059011112222000035"))}));
}

TEST_F(SystemPdf, ExistingLabelsArePrintedAsTheyAreWithTheCurrentForm)
{
    select("Molkerei Kelvardin eG");
    generate_labels_from_form(state);
    const std::vector<GeneratedLabel> generated = state.last_generated_labels;
    state.form["sscc_start"] = "7";  // changed after generation: not generated again
    state.form["pallets"] = "5";
    SystemPdfRequest request;
    request.output_path = base.file("labels.pdf");
    _print_labels_system_pdf(state, QImage(), request);

    ASSERT_EQ(state.last_generated_labels.size(), 3u);
    EXPECT_EQ(state.last_generated_labels[0].sscc_raw, generated[0].sscc_raw);
    EXPECT_EQ(PdfTestFile(test::read_file_bytes(base.file("labels.pdf"))).pages().size(), 3u);
}

TEST_F(SystemPdf, TheLogoGoesOnThePage)
{
    write_logo(base.file("program/zelvor.png"));
    select("Molkerei Kelvardin eG");
    state.form["pallets"] = "1";
    SystemPdfRequest request;
    request.output_path = base.file("labels.pdf");
    const QImage logo = load_logo(state.paths.base_dir);
    ASSERT_FALSE(logo.isNull());
    _print_labels_system_pdf(state, logo, request);

    const QImage page = PdfTestFile(test::read_file_bytes(base.file("labels.pdf"))).page_image(0);
    const PrintLabelRenderer render = make_print_label_renderer(make_print_context(state, logo));
    EXPECT_TRUE(same_pixels(page, compose_print_page(render(state.last_generated_labels[0]))));
    bool red = false;
    for (int y = 0; y < 800 && !red; ++y)
        for (int x = 0; x < 800 && !red; ++x)
            red = QColor(page.pixel(x, y)).red() > 150 && QColor(page.pixel(x, y)).green() < 80;
    EXPECT_TRUE(red);
}

// The pages the program really prints carry the logo it ships: every page of
// a batch is the composed page of its label, logo included. The logo is drawn
// for monochrome printers, so a ruvo page stays a grey image.
class SystemPdfShippedLogo : public SystemPdf, public testing::WithParamInterface<const char*> {};

TEST_P(SystemPdfShippedLogo, PagesAreTheComposedPagesWithTheLogo)
{
    const QImage logo = load_logo(QFileInfo(qEnvironmentVariable("ZELVOR_CLI")).absolutePath());
    ASSERT_FALSE(logo.isNull()) << "zelvor.png is not beside the command-line program";
    select(GetParam());
    state.form["pallets"] = "4";
    SystemPdfRequest request;
    request.output_path = base.file("labels.pdf");
    _print_labels_system_pdf(state, logo, request);

    const PdfTestFile file(test::read_file_bytes(base.file("labels.pdf")));
    ASSERT_EQ(file.pages().size(), 4u);
    const PrintLabelRenderer render = make_print_label_renderer(make_print_context(state, logo));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const GeneratedLabel& label = state.last_generated_labels[static_cast<std::size_t>(i)];
        EXPECT_TRUE(same_pixels(file.page_image(i), compose_print_page(render(label))));
    }
    const QImage without_logo = compose_print_page(
        make_print_label_renderer(make_print_context(state, QImage()))(state.last_generated_labels[0]));
    EXPECT_FALSE(same_pixels(file.page_image(0), without_logo));
    if (std::string(GetParam()) == "ruvo") {
        EXPECT_EQ(file.page_colour_space(0), "/DeviceGray");
    }
}

INSTANTIATE_TEST_SUITE_P(Recipients, SystemPdfShippedLogo, testing::Values("Molkerei Kelvardin eG", "ruvo"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "ruvo" ? std::string("ruvo") : std::string("kelvardin");
                         });

// A batch has at least one pallet: generation refuses none, so no PDF is begun.
TEST_F(SystemPdf, NoPalletsAreRefusedByTheGeneration)
{
    select("Molkerei Kelvardin eG");
    state.form["pallets"] = "0";
    SystemPdfRequest request;
    request.output_path = base.file("labels.pdf");
    try {
        _print_labels_system_pdf(state, QImage(), request);
        FAIL() << "no error";
    } catch (const Gs1RuleError& error) {
        EXPECT_STREQ(error.what(), "Pole „Palety”: liczba palet musi wynosić co najmniej 1, a jest 0.");
    }
    EXPECT_TRUE(state.last_generated_labels.empty());
    EXPECT_FALSE(QFileInfo::exists(base.file("labels.pdf")));
}

TEST_F(SystemPdf, AFailingGenerationReachesTheCaller)
{
    select("Molkerei Kelvardin eG");
    state.form["qty"] = "13 60";
    SystemPdfRequest request;
    request.output_path = base.file("labels.pdf");
    EXPECT_THROW(_print_labels_system_pdf(state, QImage(), request), UserError);
    EXPECT_TRUE(state.last_generated_labels.empty());
    EXPECT_FALSE(QFileInfo::exists(base.file("labels.pdf")));
}

TEST_F(SystemPdf, TheWindowsGenerateActionIsUsedWhenGiven)
{
    select("Molkerei Kelvardin eG");
    int calls = 0;
    SystemPdfRequest request;
    request.output_path = base.file("labels.pdf");
    request.generate = [&](AppState&) { ++calls; };  // reports its own failure, leaves no labels
    EXPECT_THROW(_print_labels_system_pdf(state, QImage(), request), NoLabelsToPrint);
    EXPECT_EQ(calls, 1);
}

// Paints the label, then blots the middle third of one symbol's bars on the
// label of one pallet, as a smeared print head would.
LabelDrawingPainter blotting_painter(const GeneratedLabel& label, const std::string& symbol_name)
{
    return [sscc = label.sscc_raw, symbol_name](const LabelDrawing& drawing) {
        QImage raster = paint_label_drawing(drawing);
        const bool this_pallet =
            std::any_of(drawing.symbols.begin(), drawing.symbols.end(), [&](const PrintedSymbol& s) {
                return s.element_string.find(sscc) != std::string::npos;
            });
        for (const PrintedSymbol& s : drawing.symbols) {
            if (s.name != symbol_name || !this_pallet)
                continue;
            const DrawItem* item = drawing.find(s.role);
            const QRect box(item->at.toPoint(), item->image.size());
            QPainter painter(&raster);
            painter.fillRect(QRect(box.left() + box.width() / 3, box.top(), box.width() / 3, box.height()), Qt::black);
        }
        return raster;
    };
}

TEST_F(SystemPdf, EveryRunReadsItsSymbolsBackAndCountsThem)
{
    select("Molkerei Kelvardin eG");
    SystemPdfRequest request;
    request.output_path = base.file("labels.pdf");
    int read = -1;
    request.symbols_read = [&](int n) { read = n; };
    _print_labels_system_pdf(state, QImage(), request);
    ASSERT_EQ(state.last_generated_labels.size(), 3u);
    EXPECT_EQ(read, 5);  // Kod 1 and Kod 2 once, the SSCC of each of the three pallets
}

TEST_F(SystemPdf, EveryBuiltInLayoutReadsBack)
{
    select("Molkerei Kelvardin eG");
    std::vector<std::string> names;
    for (const auto& [name, layout] : state.layouts.items())
        names.push_back(name);
    ASSERT_GE(names.size(), 3u);  // the two classic layouts and ruvo's
    struct Run {
        std::string recipient;  // empty: no recipient, the layout chosen by name
        std::string layout;
    };
    std::vector<Run> runs = {{"Molkerei Kelvardin eG", ""}, {"ruvo", ""}};
    for (const std::string& name : names)
        runs.push_back({"", name});
    for (const Run& run : runs) {
        SCOPED_TRACE(run.recipient + " / " + run.layout);
        select(run.recipient.empty() ? "Molkerei Kelvardin eG" : run.recipient);
        if (run.recipient.empty()) {
            state.recipient_selection.reset();
            state.active_template_name = run.layout;
        }
        state.form["pallets"] = "2";
        state.last_generated_labels.clear();
        SystemPdfRequest request;
        request.output_path = base.file("labels.pdf");
        int read = 0;
        request.symbols_read = [&](int n) { read = n; };
        EXPECT_NO_THROW(_print_labels_system_pdf(state, QImage(), request));
        EXPECT_GE(read, 3);  // the batch symbols once, at least one per-pallet symbol on each label
    }
}

TEST_F(SystemPdf, TurnedSymbolsAreReadAsTheyAreDrawn)
{
    select("ruvo");
    // ruvo's layout with its (00)+(10) symbol near the top left where its turned
    // box and the HRI line centred under it fit the label (further in when the
    // box stands upright), and the (02)+(37) symbol GS1 requires beside (10) at
    // the foot, printed by name without a recipient.
    Json layout = state.layouts[state.active_template_name];
    ASSERT_EQ(layout["mode"], "elements");
    Json kept = Json::array();
    for (const char* profile : {"ruvo_sscc_batch", "ruvo_top"})
        for (const Json& element : layout["elements"])
            if (element.value("type", "") == "barcode" && element.value("barcode_profile", "") == profile)
                kept.push_back(element);
    ASSERT_EQ(kept.size(), 2u);
    kept[0]["y"] = 20;
    kept[1]["y"] = 700;
    layout["elements"] = kept;
    state.recipient_selection.reset();
    state.active_template_name = "turned";
    for (const int rotation : {90, 180, 270, -90}) {
        SCOPED_TRACE(rotation);
        layout["elements"][0]["rotation"] = rotation;
        layout["elements"][0]["x"] = rotation % 180 == 0 ? 20 : 200;
        state.layouts["turned"] = layout;
        state.last_generated_labels.clear();
        SystemPdfRequest request;
        request.output_path = base.file("labels.pdf");
        int read = 0;
        request.symbols_read = [&](int n) { read = n; };
        EXPECT_NO_THROW(_print_labels_system_pdf(state, QImage(), request));
        EXPECT_EQ(read, 4);  // the (02)+(37) once, the turned one on each of the three pallets
    }
}

TEST_F(SystemPdf, ASpoiltSymbolStopsTheRunAndKeepsThePreviousFile)
{
    select("Molkerei Kelvardin eG");
    const QString target = base.file("labels.pdf");
    {
        QFile previous(target);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("%PDF-1.4 previous run\n");
    }
    generate_labels_from_form(state);
    ASSERT_EQ(state.last_generated_labels.size(), 3u);
    struct Case {
        std::size_t label;
        const char* symbol;
    };
    for (const Case c : {Case{1, "SSCC"}, Case{0, "Kod 2"}}) {
        const GeneratedLabel& label = state.last_generated_labels[c.label];
        SCOPED_TRACE(c.symbol);
        SystemPdfRequest request;
        request.output_path = target;
        request.paint = blotting_painter(label, c.symbol);
        bool told = false;
        request.symbols_read = [&](int) { told = true; };
        try {
            _print_labels_system_pdf(state, QImage(), request);
            ADD_FAILURE() << "no error";
        } catch (const UserError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("Etykieta palety " + std::to_string(label.pallet_no) + ", kod „" + c.symbol + "”"),
                      std::string::npos)
                << message;
        }
        EXPECT_FALSE(told);
        EXPECT_EQ(test::read_file_bytes(target), "%PDF-1.4 previous run\n");
        EXPECT_EQ(QDir(base.path()).entryList(QDir::Files), QStringList{"labels.pdf"});
    }
}

// A symbol that scans well but says another pallet's SSCC, as a label printed
// from the wrong batch would: the run stops and says what was read instead.
TEST_F(SystemPdf, ASymbolReadingAsAnotherPalletsStopsTheRunAndSaysWhatItRead)
{
    select("Molkerei Kelvardin eG");
    generate_labels_from_form(state);
    ASSERT_EQ(state.last_generated_labels.size(), 3u);
    const GeneratedLabel first = state.last_generated_labels[0];
    const GeneratedLabel second = state.last_generated_labels[1];
    const LabelDrawing first_drawing = compute_label_drawing(make_print_context(state, QImage()), first,
                                                             PRINT_LABEL_AREA_WIDTH, PRINT_LABEL_AREA_HEIGHT);
    const std::string sscc_role = [&] {
        for (const PrintedSymbol& s : first_drawing.symbols)
            if (s.name == "SSCC")
                return s.role;
        return std::string();
    }();
    ASSERT_FALSE(sscc_role.empty());
    const QImage first_sscc = first_drawing.find(sscc_role)->image;

    SystemPdfRequest request;
    request.output_path = base.file("labels.pdf");
    request.paint = [&](const LabelDrawing& drawing) {
        LabelDrawing printed = drawing;
        for (DrawItem& item : printed.items)
            if (item.role == sscc_role &&
                std::any_of(drawing.symbols.begin(), drawing.symbols.end(), [&](const PrintedSymbol& s) {
                    return s.element_string.find(second.sscc_raw) != std::string::npos;
                }))
                item.image = first_sscc;
        return paint_label_drawing(printed);
    };
    try {
        _print_labels_system_pdf(state, QImage(), request);
        ADD_FAILURE() << "no error";
    } catch (const UserError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Etykieta palety " + std::to_string(second.pallet_no) + ", kod „SSCC”: odczytano „00" +
                               first.sscc_raw + "” (]C1) zamiast „00" + second.sscc_raw + "” (]C1)."),
                  std::string::npos)
            << message;
    }
    EXPECT_FALSE(QFileInfo::exists(base.file("labels.pdf")));
}

TEST(SystemPdfMessages, SayWhereTheFileIs)
{
    EXPECT_EQ(pdf_written_message("/tmp/gs1_labels_print.pdf"),
              QString::fromUtf8("PDF został wygenerowany tutaj:\n/tmp/gs1_labels_print.pdf"));
    EXPECT_EQ(pdf_written_and_opened_message("C:\\Temp\\gs1_labels_print.pdf"),
              QString::fromUtf8("PDF został wygenerowany i otwarty.\nPlik: C:\\Temp\\gs1_labels_print.pdf"));
}

}  // namespace
}  // namespace zelvor
