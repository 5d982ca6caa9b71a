// The "Zebra" mode without the window: labels on demand, the settings and the
// print context of this moment handed to the format maker, and what reaches
// the stand-in printer; without an address or with a bad setting nothing is sent.

#include "app/current_print_context.h"
#include "app/zebra_print.h"
#include "app/pdf_system_print.h"
#include "app_test_support.h"
#include "support/stand_in_printer.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using test::StandInPrinter;

// The test suite's own maker: the settings and the pallet's SSCC in plain fields.
ZplFormatMakerFactory test_maker(std::vector<PrintContext>* contexts = nullptr)
{
    return [contexts](PrintContext context, const ZplLabelSettings& settings) -> ZplFormatMaker {
        if (contexts != nullptr)
            contexts->push_back(context);
        const int dots = zpl_dots_per_mm(settings.dpi);
        const std::string head = "^XA^CI28^PW" + std::to_string(static_cast<int>(settings.label_width_mm * dots)) +
                                 "^LL" + std::to_string(static_cast<int>(settings.label_height_mm * dots));
        return [head, settings](const GeneratedLabel& label) {
            return head + "^FD" + label.sscc_raw + "^FS^PQ" + std::to_string(settings.copies) + "^XZ";
        };
    };
}

ZebraPrintRequest quick_request()
{
    ZebraPrintRequest request;
    request.job.timeouts.status_reply_ms = 3000;
    request.job.timeouts.confirm_ms = 3000;
    request.job.timeouts.write_stall_ms = 3000;
    return request;
}

class ZebraPrint : public test::StartedState {};

struct SentCase {
    int line;
    int dpi;
    double width_mm;
    double height_mm;
    int copies;
    const char* head;  // what every format begins with
};

TEST_F(ZebraPrint, EveryPalletArrivesInOrderWithTheSettingsOfThisMoment)
{
    const SentCase cases[] = {
        {__LINE__, 203, 148, 210, 2, "^XA^CI28^PW1184^LL1680"},
        {__LINE__, 300, 101.6, 152.4, 1, "^XA^CI28^PW1219^LL1828"},
        {__LINE__, 600, 148, 210, 3, "^XA^CI28^PW3552^LL5040"},
    };
    for (const SentCase& c : cases) {
        SCOPED_TRACE(c.line);
        state.last_generated_labels.clear();
        StandInPrinter printer;
        PrinterSettings settings;
        settings.address = printer.address();
        settings.dpi = c.dpi;
        settings.label_width_mm = c.width_mm;
        settings.label_height_mm = c.height_mm;
        settings.copies = c.copies;
        ZebraPrintRequest request = quick_request();
        std::vector<GeneratedLabel> reserved;
        request.reserved = [&reserved](const RegisteredJob& job) { reserved = job.labels(); };
        const ZebraJobReport report = _print_labels_zebra(state, {}, settings, test_maker(), request);
        EXPECT_EQ(report.end, ZebraJobReport::End::completed) << report.message;
        // Generated on demand from the default form: three pallets, each case
        // going on from the SSCCs the one before it took.
        ASSERT_EQ(state.last_generated_labels.size(), 3u);
        ASSERT_EQ(reserved.size(), 3u);
        const std::vector<std::string> formats = printer.formats();
        ASSERT_EQ(formats.size(), 3u);
        for (std::size_t i = 0; i < formats.size(); ++i)
            EXPECT_EQ(formats[i], std::string(c.head) + "^FD" + reserved[i].sscc_raw + "^FS^PQ" +
                                      std::to_string(c.copies) + "^XZ");
    }
}

TEST_F(ZebraPrint, TheMakerGetsThePrintContextOfTheSelectedRecipient)
{
    state.recipient_selection = "ruvo";
    StandInPrinter printer;
    PrinterSettings settings;
    settings.address = printer.address();
    std::vector<PrintContext> contexts;
    _print_labels_zebra(state, {}, settings, test_maker(&contexts), quick_request());
    ASSERT_EQ(contexts.size(), 1u);
    ASSERT_TRUE(contexts[0].recipient);
    EXPECT_EQ((*contexts[0].recipient)["name"], "ruvo");
    EXPECT_TRUE(contexts[0].layout.is_object());
}

TEST_F(ZebraPrint, WithoutAnAddressNothingIsSentAndTheMessageSaysWhereToEnterOne)
{
    try {
        _print_labels_zebra(state, {}, PrinterSettings{}, test_maker(), quick_request());
        ADD_FAILURE() << "no error";
    } catch (const NoPrinterAddress& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("„Adres drukarki”"), std::string::npos) << message;
        EXPECT_NE(message.find("printer.json"), std::string::npos) << message;
    }
    // Labels on demand still ran, as in the PDF mode.
    EXPECT_EQ(state.last_generated_labels.size(), 3u);
    EXPECT_FALSE(QFileInfo::exists(printer_settings_path(state.paths)));
}

TEST_F(ZebraPrint, BadSettingsSendNothing)
{
    StandInPrinter printer;
    PrinterSettings bad;
    bad.address = printer.address();
    bad.copies = 0;
    EXPECT_THROW(_print_labels_zebra(state, {}, bad, test_maker(), quick_request()), PrinterSettingsError);
    EXPECT_EQ(printer.connections(), 0);
}

// Without a maker of a test's own the job sends the program's ZPL formats, the
// same bytes the zpl command writes, one per pallet in order.
TEST_F(ZebraPrint, TheProgramsOwnFormatsAreSentByDefault)
{
    StandInPrinter printer;
    PrinterSettings settings;
    settings.address = printer.address();
    settings.copies = 1;
    const ZebraJobReport report =
        _print_labels_zebra(state, {}, settings, ZplFormatMakerFactory{}, quick_request());
    EXPECT_EQ(report.end, ZebraJobReport::End::completed) << report.message;
    const std::vector<std::string> formats = printer.formats();
    ASSERT_EQ(formats.size(), state.last_generated_labels.size());
    const ZplFormatMaker make = make_zpl_format_maker(make_print_context(state, {}), zpl_label_settings(settings));
    for (std::size_t i = 0; i < formats.size(); ++i) {
        SCOPED_TRACE(i);
        std::string expected = make(state.last_generated_labels[i]);
        while (!expected.empty() && expected.back() == '\n')
            expected.pop_back();  // the stand-in keeps each format from ^XA to ^XZ
        EXPECT_EQ(formats[i], expected);
        EXPECT_NE(formats[i].find(state.last_generated_labels[i].sscc_raw), std::string::npos);
    }
}

TEST_F(ZebraPrint, NoLabelsAfterAFailedGenerationIsTheWarningOfThePdfMode)
{
    state.form["date"] = "31.02.2026";
    EXPECT_THROW(_print_labels_zebra(state, {}, PrinterSettings{}, test_maker(), quick_request()), UserError);
    ZebraPrintRequest request = quick_request();
    request.generate = [](AppState&) {};  // the window's generate reports its own failure
    EXPECT_THROW(_print_labels_zebra(state, {}, PrinterSettings{}, test_maker(), request), NoLabelsToPrint);
}

}  // namespace
}  // namespace zelvor
