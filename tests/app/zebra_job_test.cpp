// A Zebra job against the stand-in printer on loopback: what arrives, every
// fault with its message and the pallets that count as sent, the cancel, the
// file target, and "Sprawdź drukarkę".

#include "app/zebra_job.h"
#include "app_test_support.h"
#include "support/stand_in_printer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <stdexcept>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace zelvor {
namespace {

using test::StandInBehaviour;
using test::StandInPrinter;
using test::StandInState;

std::vector<GeneratedLabel> pallets(int count)
{
    std::vector<GeneratedLabel> labels;
    for (int i = 1; i <= count; ++i) {
        GeneratedLabel label;
        label.pallet_no = i;
        label.sscc_raw = "05901111222200001" + std::to_string(i);
        labels.push_back(label);
    }
    return labels;
}

std::string small_format(const GeneratedLabel& label)
{
    return "^XA^FO50,50^FDpaleta " + std::to_string(label.pallet_no) + " " + label.sscc_raw + "^FS^PQ2^XZ";
}

// Short limits: every fault of a test ends within a few seconds.
ZebraJobOptions quick_options()
{
    ZebraJobOptions options;
    options.timeouts.connect_ms = 4000;
    options.timeouts.status_reply_ms = 3000;
    options.timeouts.confirm_ms = 3000;
    options.timeouts.write_stall_ms = 3000;
    return options;
}

PrinterAddress address_of(const StandInPrinter& printer)
{
    return parse_printer_address(printer.address());
}

class ZebraJob : public testing::Test {
protected:
    void SetUp() override { test::ensure_app_test_application(); }

    ZebraJobReport run(StandInPrinter& printer, int count, const ZplFormatMaker& maker = small_format,
                       ZebraJobOptions options = quick_options())
    {
        labels = pallets(count);
        return run_zebra_job(labels, maker, address_of(printer), options);
    }

    std::vector<GeneratedLabel> labels;
};

TEST_F(ZebraJob, EveryFormatArrivesOnceInPalletOrderEachConfirmedByAStatusQuestion)
{
    StandInPrinter printer;
    std::vector<std::pair<int, int>> progress;
    ZebraJobOptions options = quick_options();
    options.progress = [&progress](int done, int total) { progress.emplace_back(done, total); };
    const ZebraJobReport report = run(printer, 5, small_format, options);
    EXPECT_EQ(report.end, ZebraJobReport::End::completed);
    EXPECT_EQ(report.sent, 5);
    EXPECT_FALSE(report.next_uncertain);
    EXPECT_EQ(report.message, "Drukarka „" + printer.address() + "” przyjęła wszystkie etykiety: palety 1–5.");
    QByteArray expected = "~HS";
    for (const GeneratedLabel& label : labels)
        expected += QByteArray::fromStdString(small_format(label)) + "~HS";
    EXPECT_EQ(printer.received(), expected);
    EXPECT_EQ(printer.connections(), 1);
    EXPECT_EQ(printer.buffer_clears(), 0);
    const std::vector<std::pair<int, int>> expected_progress = {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}};
    EXPECT_EQ(progress, expected_progress);
}

TEST_F(ZebraJob, ASinglePalletSaysPaleta)
{
    StandInPrinter printer;
    const ZebraJobReport report = run(printer, 1);
    EXPECT_EQ(report.message, "Drukarka „" + printer.address() + "” przyjęła wszystkie etykiety: paleta 1.");
}

struct RefusalCase {
    int line;
    StandInBehaviour behaviour;
    std::string message_after_address;  // the text after "„127.0.0.1:port”"
    const char* opening;                // the text before it
};

StandInBehaviour in_state(std::function<void(StandInBehaviour&)> change)
{
    StandInBehaviour behaviour;
    change(behaviour);
    return behaviour;
}

TEST_F(ZebraJob, APrinterThatIsNotReadyStopsTheJobBeforeAnythingIsSent)
{
    const RefusalCase cases[] = {
        {__LINE__, in_state([](auto& b) { b.refuse = true; }),
         ": drukarka odrzuciła połączenie (na tym porcie nic nie nasłuchuje). Nic nie zostało wysłane.",
         "Nie można połączyć się z drukarką "},
        {__LINE__, in_state([](auto& b) { b.state.silent = true; }),
         " nie odpowiedziała na pytanie o stan w ciągu 3 s. Tak milczy drukarka bez papieru albo z otwartą "
         "głowicą, a także urządzenie, które nie odpowiada na pytania o stan (wtedy wyłącz „Sprawdzaj stan "
         "drukarki”): sprawdź ją. Nic nie zostało wysłane.",
         "Drukarka "},
        {__LINE__, in_state([](auto& b) { b.state.paper_out = true; }),
         " nie jest gotowa: brak papieru. Nic nie zostało wysłane.", "Drukarka "},
        {__LINE__, in_state([](auto& b) { b.state.head_open = true; }),
         " nie jest gotowa: otwarta głowica. Nic nie zostało wysłane.", "Drukarka "},
        {__LINE__, in_state([](auto& b) { b.state.paused = true; }),
         " nie jest gotowa: pauza. Nic nie zostało wysłane.", "Drukarka "},
        {__LINE__, in_state([](auto& b) { b.state.paper_out = true; b.state.paused = true; }),
         " nie jest gotowa: brak papieru, pauza. Nic nie zostało wysłane.", "Drukarka "},
        {__LINE__, in_state([](auto& b) { b.state.ribbon_out = b.state.thermal_transfer = true; }),
         " nie jest gotowa: brak taśmy barwiącej. Nic nie zostało wysłane.", "Drukarka "},
        {__LINE__, in_state([](auto& b) { b.state.over_temperature = true; }),
         " nie jest gotowa: przegrzana głowica. Nic nie zostało wysłane.", "Drukarka "},
        {__LINE__, in_state([](auto& b) { b.state.under_temperature = true; }),
         " nie jest gotowa: za zimna głowica. Nic nie zostało wysłane.", "Drukarka "},
        {__LINE__, in_state([](auto& b) { b.state.corrupt_ram = true; }),
         " nie jest gotowa: utracone ustawienia drukarki (uszkodzona pamięć). Nic nie zostało wysłane.", "Drukarka "},
        {__LINE__, in_state([](auto& b) { b.state.diagnostic_mode = true; }),
         " nie jest gotowa: tryb diagnostyki komunikacji (drukarka drukuje odebrane dane zamiast etykiet). Nic nie "
         "zostało wysłane.",
         "Drukarka "},
        {__LINE__, in_state([](auto& b) { b.state.buffer_full = true; }),
         " nie jest gotowa: pełny bufor danych (drukarka jest zajęta innym zadaniem). Nic nie zostało wysłane.",
         "Drukarka "},
        {__LINE__, in_state([](auto& b) { b.state.partial_format = true; }),
         " nie jest gotowa: niedokończona etykieta w pamięci drukarki (z innego zadania). Nic nie zostało wysłane.",
         "Drukarka "},
        {__LINE__, in_state([](auto& b) { b.odd_reply = QByteArray("HTTP/1.1 400 Bad Request\r\n\r\n"); }),
         " odpowiedziało na pytanie o stan, ale to nie jest drukarka ZPL (odpowiedź: „HTTP/1.1 400 Bad Request”). "
         "Nic nie zostało wysłane.",
         "Urządzenie pod adresem "},
        // A web server answers the bad request and closes the connection.
        {__LINE__, in_state([](auto& b) {
             b.odd_reply = QByteArray("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
             b.close_after_odd_reply = true;
         }),
         " odpowiedziało na pytanie o stan, ale to nie jest drukarka ZPL (odpowiedź: „HTTP/1.1 400 Bad Request”). "
         "Nic nie zostało wysłane.",
         "Urządzenie pod adresem "},
        {__LINE__, in_state([](auto& b) { b.odd_reply = QByteArray("\x02" "x,y" "\x03" "\x02" "x,y" "\x03" "\x02" "x" "\x03"); }),
         " odpowiedziało na pytanie o stan, ale to nie jest drukarka ZPL (odpowiedź: „?x,y??x,y??x?”). Nic nie "
         "zostało wysłane.",
         "Urządzenie pod adresem "},
        {__LINE__, in_state([](auto& b) { b.drop_after_bytes = 2; }), "", "Połączenie z drukarką "},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.line);
        StandInPrinter printer(c.behaviour);
        const ZebraJobReport report = run(printer, 3);
        EXPECT_EQ(report.end, ZebraJobReport::End::failed);
        EXPECT_EQ(report.sent, 0);
        EXPECT_FALSE(report.next_uncertain);
        const std::string opening = c.opening + ("„" + printer.address() + "”");
        if (c.message_after_address.empty()) {
            EXPECT_EQ(report.message.rfind(opening + " zostało przerwane przy pytaniu o stan: ", 0), 0u)
                << report.message;
            EXPECT_TRUE(report.message.ends_with(". Nic nie zostało wysłane.")) << report.message;
        } else {
            EXPECT_EQ(report.message, opening + c.message_after_address);
        }
        EXPECT_TRUE(printer.formats().empty());
        EXPECT_EQ(printer.received().indexOf("^XA"), -1);
        EXPECT_EQ(report.pallets, std::vector<PalletOutcome>(3, PalletOutcome::not_sent));
    }
}

TEST_F(ZebraJob, StatesThatKeepNoLabelFromPrintingLetTheJobRun)
{
    const StandInBehaviour cases[] = {
        in_state([](auto& b) { b.state.ribbon_out = true; }),  // direct thermal needs no ribbon
        in_state([](auto& b) { b.state.label_waiting = true; }),
    };
    for (const StandInBehaviour& behaviour : cases) {
        StandInPrinter printer(behaviour);
        const ZebraJobReport report = run(printer, 3);
        EXPECT_EQ(report.end, ZebraJobReport::End::completed) << report.message;
        EXPECT_EQ(printer.formats().size(), 3u);
        EXPECT_EQ(report.pallets, std::vector<PalletOutcome>(3, PalletOutcome::confirmed));
    }
}

struct FaultCase {
    int line;
    StandInBehaviour behaviour;
    int formats_at_printer;  // whole formats the stand-in received
    int sent;                // pallets the report counts as sent
    const char* why;         // the reason in the message's first sentence, up to its bracket
};

TEST_F(ZebraJob, ADroppedOrStalledConnectionEndsTheJobSayingWhichPalletsWentOut)
{
    const std::string first_format = small_format(pallets(1)[0]);
    const FaultCase cases[] = {
        {__LINE__, in_state([](auto& b) { b.drop_after_formats = 1; }), 1, 0, "połączenie zostało przerwane"},
        {__LINE__, in_state([](auto& b) { b.drop_after_formats = 3; }), 3, 2, "połączenie zostało przerwane"},
        {__LINE__, in_state([](auto& b) { b.drop_after_formats = 5; }), 5, 4, "połączenie zostało przerwane"},
        // In the middle of the third format: "~HS", then two formats each with its "~HS", then 10 bytes.
        {__LINE__, in_state([&](auto& b) { b.drop_after_bytes = 3 + 2 * (qint64(first_format.size()) + 3) + 10; }),
         2, 2, "połączenie zostało przerwane"},
        {__LINE__, in_state([](auto& b) { b.stall_after_formats = 2; }), 2, 1, "drukarka przestała przyjmować dane"},
        {__LINE__, in_state([&](auto& b) { b.stall_after_bytes = 3 + 3 * (qint64(first_format.size()) + 3) + 4; }),
         3, 3, "drukarka przestała przyjmować dane"},
        // Paper runs out after the second format: a printer without paper answers nothing.
        {__LINE__, in_state([](auto& b) {
             b.state_changes_after_formats = 2;
             b.later_state.silent = true;
         }),
         2, 1, "drukarka przestała przyjmować dane"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.line);
        StandInPrinter printer(c.behaviour);
        const ZebraJobReport report = run(printer, 5);
        EXPECT_EQ(report.end, ZebraJobReport::End::failed);
        EXPECT_EQ(static_cast<int>(printer.formats().size()), c.formats_at_printer);
        EXPECT_EQ(report.sent, c.sent);
        EXPECT_TRUE(report.next_uncertain);
        // Nothing after the failure: no format twice, none after the one that failed.
        const std::vector<std::string> formats = printer.formats();
        for (std::size_t i = 0; i < formats.size(); ++i)
            EXPECT_EQ(formats[i], small_format(labels[i]));
        const std::string opening = "Wydruk na drukarce „" + printer.address() + "” przerwany przy etykiecie " +
                                    std::to_string(c.sent + 1) + " z 5: " + c.why + " (";
        EXPECT_EQ(report.message.rfind(opening, 0), 0u) << report.message;
        std::string lines;
        if (c.sent == 1)
            lines += "\nWysłane w całości: paleta 1.";
        else if (c.sent > 1)
            lines += "\nWysłane w całości: palety 1–" + std::to_string(c.sent) + ".";
        lines += "\nNiepewna (mogła dotrzeć w całości albo w części; sprawdź, czy się wydrukowała): paleta " +
                 std::to_string(c.sent + 1) + ".";
        if (c.sent + 2 == 5)
            lines += "\nNiewysłane: paleta 5.";
        else if (c.sent + 2 < 5)
            lines += "\nNiewysłane: palety " + std::to_string(c.sent + 2) + "–5.";
        EXPECT_TRUE(report.message.ends_with(". Nic nie zostanie wysłane ponownie samo." + lines)) << report.message;
    }
}

TEST_F(ZebraJob, APrinterThatStopsTakingBytesInTheMiddleOfAFormatIsAStall)
{
    // Larger than the system's buffers on both sides of the connection together.
    const std::string big(48 << 20, 'A');
    auto big_format = [&big](const GeneratedLabel&) { return "^XA^FD" + big + "^FS^XZ"; };
    StandInPrinter printer(in_state([](auto& b) { b.stall_after_bytes = 1000; }));
    const ZebraJobReport report = run(printer, 2, big_format);
    EXPECT_EQ(report.end, ZebraJobReport::End::failed);
    EXPECT_EQ(report.sent, 0);
    EXPECT_TRUE(report.next_uncertain);
    EXPECT_EQ(report.message.rfind("Wydruk na drukarce „" + printer.address() + "” przerwany przy etykiecie 1 z 2: "
                                   "drukarka przestała przyjmować dane (drukarka nie przyjmuje danych od 3 s). ",
                                   0),
              0u)
        << report.message;
    EXPECT_TRUE(printer.formats().empty());
}

TEST_F(ZebraJob, AFaultReportedMidJobStopsAfterTheFormatOnItsWay)
{
    struct Row {
        int line;
        std::function<void(StandInState&)> fault;
        const char* words;
    };
    const Row rows[] = {
        {__LINE__, [](StandInState& s) { s.paper_out = true; }, "brak papieru"},
        {__LINE__, [](StandInState& s) { s.head_open = true; }, "otwarta głowica"},
        {__LINE__, [](StandInState& s) { s.paused = true; }, "pauza"},
        {__LINE__, [](StandInState& s) { s.ribbon_out = s.thermal_transfer = true; }, "brak taśmy barwiącej"},
        {__LINE__, [](StandInState& s) { s.over_temperature = true; }, "przegrzana głowica"},
        {__LINE__, [](StandInState& s) { s.under_temperature = true; }, "za zimna głowica"},
        {__LINE__, [](StandInState& s) { s.corrupt_ram = true; }, "utracone ustawienia drukarki (uszkodzona pamięć)"},
        {__LINE__, [](StandInState& s) { s.paper_out = s.head_open = true; }, "brak papieru, otwarta głowica"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // From the fifth label on.
        StandInBehaviour behaviour;
        behaviour.state_changes_after_formats = 5;
        row.fault(behaviour.later_state);
        StandInPrinter printer(behaviour);
        const ZebraJobReport report = run(printer, 20);
        EXPECT_EQ(report.end, ZebraJobReport::End::failed);
        EXPECT_EQ(printer.formats().size(), 5u);
        EXPECT_EQ(report.sent, 4);
        EXPECT_TRUE(report.next_uncertain);
        EXPECT_EQ(report.message, "Wydruk na drukarce „" + printer.address() + "” przerwany przy etykiecie 5 z 20: "
                                      "drukarka zgłasza: " + row.words +
                                      ". Nic nie zostanie wysłane ponownie samo.\nWysłane w całości: palety 1–4."
                                      "\nNiepewna (mogła dotrzeć w całości albo w części; sprawdź, czy się "
                                      "wydrukowała): paleta 5.\nNiewysłane: palety 6–20.");
        std::vector<PalletOutcome> expected(20, PalletOutcome::not_sent);
        std::fill_n(expected.begin(), 4, PalletOutcome::confirmed);
        expected[4] = PalletOutcome::may_have_arrived;
        EXPECT_EQ(report.pallets, expected);
        EXPECT_EQ(printer.buffer_clears(), 0);  // what it holds prints once the fault is cleared
    }
}

TEST_F(ZebraJob, AFullBufferMidJobIsTheJobsOwnAndItGoesOn)
{
    StandInBehaviour behaviour;
    behaviour.state_changes_after_formats = 2;
    behaviour.later_state.buffer_full = true;
    behaviour.later_state.partial_format = true;
    StandInPrinter printer(behaviour);
    const ZebraJobReport report = run(printer, 4);
    EXPECT_EQ(report.end, ZebraJobReport::End::completed) << report.message;
    EXPECT_EQ(printer.formats().size(), 4u);
}

TEST_F(ZebraJob, AReceiptThatIsNoStatusStopsTheJob)
{
    StandInBehaviour behaviour;
    behaviour.odd_reply = QByteArray("?\r\n");
    behaviour.odd_reply_after_formats = 2;
    StandInPrinter printer(behaviour);
    const ZebraJobReport report = run(printer, 4);
    EXPECT_EQ(report.end, ZebraJobReport::End::failed);
    EXPECT_EQ(report.sent, 1);
    EXPECT_TRUE(report.next_uncertain);
    EXPECT_EQ(printer.formats().size(), 2u);
    EXPECT_EQ(report.message.rfind("Wydruk na drukarce „" + printer.address() + "” przerwany przy etykiecie 2 z 4: "
                                   "drukarka odpowiedziała nie tak jak drukarka ZPL",
                                   0),
              0u)
        << report.message;
}

TEST_F(ZebraJob, ACancelStopsAfterTheCurrentFormatAndClearsThePrinter)
{
    StandInPrinter printer;
    bool cancel = false;
    ZebraJobOptions options = quick_options();
    options.cancelled = [&cancel] { return cancel; };
    // Pressed while the third format is on its way.
    options.progress = [&cancel](int done, int) { cancel = cancel || done == 2; };
    const ZebraJobReport report = run(printer, 5, small_format, options);
    EXPECT_EQ(report.end, ZebraJobReport::End::cancelled);
    EXPECT_EQ(report.sent, 3);
    EXPECT_TRUE(test::eventually([&printer] { return printer.buffer_clears() == 1; }));
    EXPECT_EQ(printer.formats().size(), 3u);
    EXPECT_TRUE(printer.received().endsWith("~HS~JA"));
    EXPECT_EQ(report.message, "Wydruk na drukarce „" + printer.address() +
                                  "” anulowany po 3 z 5 etykiet. Drukarka usunęła z pamięci to, czego jeszcze nie "
                                  "wydrukowała: sprawdź, które etykiety wyszły.\nWysłane przed anulowaniem: palety "
                                  "1–3.\nNiewysłane: palety 4–5.");
}

TEST_F(ZebraJob, ACancelBeforeTheFirstFormatSendsNothingAndClearsNothing)
{
    StandInPrinter printer;
    ZebraJobOptions options = quick_options();
    options.cancelled = [] { return true; };
    const ZebraJobReport report = run(printer, 3, small_format, options);
    EXPECT_EQ(report.end, ZebraJobReport::End::cancelled);
    EXPECT_EQ(report.sent, 0);
    EXPECT_EQ(report.message, "Wydruk anulowany, zanim cokolwiek wysłano.");
    EXPECT_EQ(printer.received(), "~HS");
}

TEST_F(ZebraJob, AFormatThatCannotBeMadeEndsTheJobBeforeItIsSent)
{
    StandInPrinter printer;
    auto maker = [](const GeneratedLabel& label) -> std::string {
        if (label.pallet_no == 3)
            throw UserError("Brak klucza „bar_height_1” w układzie.");
        return small_format(label);
    };
    const ZebraJobReport report = run(printer, 5, maker);
    EXPECT_EQ(report.end, ZebraJobReport::End::failed);
    EXPECT_EQ(report.sent, 2);
    EXPECT_FALSE(report.next_uncertain);
    EXPECT_EQ(report.message, "Nie udało się przygotować etykiety palety 3: Brak klucza „bar_height_1” w układzie."
                              "\nWysłane w całości: palety 1–2.\nNiewysłane: palety 3–5.");
    EXPECT_EQ(printer.formats().size(), 2u);
}

class ZebraFileJob : public ZebraJob {
protected:
    test::TempDataDir folder;
};

TEST_F(ZebraFileJob, AFileAddressAppendsEveryFormatAndKeepsWhatTheFileHeld)
{
    const QString path = folder.file("etykiety.zpl");
    test::write_file_bytes(path, "^XAwcześniejsze^XZ");
    labels = pallets(3);
    const ZebraJobReport report = run_zebra_job(labels, small_format, parse_printer_address(path.toStdString()),
                                                quick_options());
    EXPECT_EQ(report.end, ZebraJobReport::End::completed);
    EXPECT_EQ(report.sent, 3);
    // A file confirms nothing: written is handed on, not printed.
    EXPECT_EQ(report.pallets, std::vector<PalletOutcome>(3, PalletOutcome::sent_unconfirmed));
    EXPECT_EQ(report.message, "Zapisano w pliku „" + QDir::toNativeSeparators(path).toStdString() +
                                  "” wszystkie etykiety: palety 1–3.");
    std::string expected = "^XAwcześniejsze^XZ";
    for (const GeneratedLabel& label : labels)
        expected += small_format(label);
    EXPECT_EQ(test::read_file_bytes(path), expected);
}

TEST_F(ZebraFileJob, AFileInAMissingFolderIsNamedAndNothingIsWritten)
{
    const QString path = folder.file("brak/etykiety.zpl");
    labels = pallets(2);
    const ZebraJobReport report = run_zebra_job(labels, small_format, parse_printer_address(path.toStdString()),
                                                quick_options());
    EXPECT_EQ(report.end, ZebraJobReport::End::failed);
    EXPECT_EQ(report.sent, 0);
    EXPECT_EQ(report.message, "Nie można zapisać etykiet do pliku „" + QDir::toNativeSeparators(path).toStdString() +
                                  "”: katalog „" + QDir::toNativeSeparators(folder.file("brak")).toStdString() +
                                  "” nie istnieje albo jest niedostępny. Nic nie zostało zapisane.");
    EXPECT_FALSE(QFile::exists(path));
}

#ifndef _WIN32
TEST_F(ZebraFileJob, APipeNamedAsTheFileIsRefusedInsteadOfWaitingForAReader)
{
    const QString path = folder.file("etykiety.zpl");
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    labels = pallets(2);
    const ZebraJobReport report = run_zebra_job(labels, small_format, parse_printer_address(path.toStdString()),
                                                quick_options());
    EXPECT_EQ(report.end, ZebraJobReport::End::failed);
    EXPECT_EQ(report.sent, 0);
    EXPECT_EQ(report.message, "Nie można zapisać etykiet do pliku „" + path.toStdString() +
                                  "”: to nie jest zwykły plik (lecz np. potok albo urządzenie). Nic nie zostało "
                                  "zapisane.");
    EXPECT_EQ(report.pallets, std::vector<PalletOutcome>(2, PalletOutcome::not_sent));
}
#endif

TEST_F(ZebraFileJob, ACancelledFileJobKeepsWhatWasWritten)
{
    const QString path = folder.file("etykiety.zpl");
    labels = pallets(4);
    ZebraJobOptions options = quick_options();
    bool cancel = false;
    options.cancelled = [&cancel] { return cancel; };
    options.progress = [&cancel](int done, int) { cancel = cancel || done == 1; };
    const ZebraJobReport report = run_zebra_job(labels, small_format, parse_printer_address(path.toStdString()),
                                                options);
    EXPECT_EQ(report.end, ZebraJobReport::End::cancelled);
    EXPECT_EQ(report.sent, 2);
    EXPECT_EQ(test::read_file_bytes(path), small_format(labels[0]) + small_format(labels[1]));
    EXPECT_EQ(report.message, "Zapis do pliku „" + QDir::toNativeSeparators(path).toStdString() +
                                  "” anulowany.\nZapisane w pliku: palety 1–2.\nNiezapisane: palety 3–4.");
}

struct CheckCase {
    int line;
    StandInBehaviour behaviour;
    bool answered;
    const char* words;  // nullptr: starts with "brak połączenia: "
};

TEST_F(ZebraJob, CheckingThePrinterNamesItsStateInPolish)
{
    const CheckCase cases[] = {
        {__LINE__, {}, true, "gotowa"},
        {__LINE__, in_state([](auto& b) { b.state.paper_out = true; }), true, "brak papieru"},
        {__LINE__, in_state([](auto& b) { b.state.head_open = true; }), true, "otwarta głowica"},
        {__LINE__, in_state([](auto& b) { b.state.paused = true; }), true, "pauza"},
        {__LINE__, in_state([](auto& b) { b.state.silent = true; }), false, "brak odpowiedzi"},
        {__LINE__, in_state([](auto& b) { b.state.ribbon_out = b.state.thermal_transfer = true; }), true,
         "brak taśmy barwiącej"},
        {__LINE__, in_state([](auto& b) { b.state.buffer_full = true; }), true,
         "pełny bufor danych (drukarka jest zajęta innym zadaniem)"},
        {__LINE__, in_state([](auto& b) { b.odd_reply = QByteArray("?\r\n"); }), false,
         "odpowiedź nie jest stanem drukarki ZPL: to nie jest drukarka ZPL"},
        {__LINE__, in_state([](auto& b) { b.odd_reply = QByteArray("\x02\x03\x02\x03\x02\x03"); }), false,
         "odpowiedź nie jest stanem drukarki ZPL: to nie jest drukarka ZPL"},
        {__LINE__, in_state([](auto& b) {
             b.odd_reply = QByteArray("HTTP/1.1 400 Bad Request\r\n\r\n");
             b.close_after_odd_reply = true;
         }),
         false, "odpowiedź nie jest stanem drukarki ZPL: to nie jest drukarka ZPL"},
        {__LINE__, in_state([](auto& b) { b.refuse = true; }), false, nullptr},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.line);
        StandInPrinter printer(c.behaviour);
        const PrinterCheck check = check_printer(address_of(printer), quick_options().timeouts);
        EXPECT_EQ(check.answered, c.answered);
        if (c.words != nullptr)
            EXPECT_EQ(check.words, c.words);
        else
            EXPECT_EQ(check.words, "brak połączenia: drukarka odrzuciła połączenie (na tym porcie nic nie nasłuchuje)");
        EXPECT_TRUE(printer.formats().empty());
        EXPECT_EQ(printer.received(), c.behaviour.refuse ? "" : "~HS");
    }
}

TEST(PrinterStatusReply, TheFlagsAreReadFromTheirFieldsAndAnythingElseIsNoStatus)
{
    StandInState state;
    state.head_open = true;
    const QByteArray reply = test::host_status_reply(state);
    EXPECT_TRUE(host_status_reply_complete(reply));
    EXPECT_FALSE(host_status_reply_complete(reply.left(reply.size() - 8)));
    const std::optional<PrinterStatus> status = parse_host_status(reply);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->head_open);
    EXPECT_FALSE(status->paper_out);
    EXPECT_FALSE(status->paused);
    EXPECT_EQ(printer_status_words(*status), "otwarta głowica");
    EXPECT_FALSE(parse_host_status("\x02" "030,2,0\x03\x02" "001,0,0\x03\x02" "1,0\x03"));
    EXPECT_FALSE(parse_host_status("\x02" "030\x03\x02" "001,0,0\x03\x02" "1,0\x03"));
    PrinterStatus three;
    three.paper_out = three.head_open = three.paused = true;
    EXPECT_EQ(printer_status_words(three), "brak papieru, otwarta głowica, pauza");
}

TEST(PrinterStatusReply, EveryFlagOfTheThreeStringsIsRead)
{
    struct Row {
        int line;
        std::function<void(StandInState&)> set;
        std::function<bool(const PrinterStatus&)> read;
    };
    const Row rows[] = {
        {__LINE__, [](StandInState& s) { s.paper_out = true; }, [](const PrinterStatus& p) { return p.paper_out; }},
        {__LINE__, [](StandInState& s) { s.paused = true; }, [](const PrinterStatus& p) { return p.paused; }},
        {__LINE__, [](StandInState& s) { s.buffer_full = true; }, [](const PrinterStatus& p) { return p.buffer_full; }},
        {__LINE__, [](StandInState& s) { s.diagnostic_mode = true; },
         [](const PrinterStatus& p) { return p.diagnostic_mode; }},
        {__LINE__, [](StandInState& s) { s.partial_format = true; },
         [](const PrinterStatus& p) { return p.partial_format; }},
        {__LINE__, [](StandInState& s) { s.corrupt_ram = true; }, [](const PrinterStatus& p) { return p.corrupt_ram; }},
        {__LINE__, [](StandInState& s) { s.under_temperature = true; },
         [](const PrinterStatus& p) { return p.under_temperature; }},
        {__LINE__, [](StandInState& s) { s.over_temperature = true; },
         [](const PrinterStatus& p) { return p.over_temperature; }},
        {__LINE__, [](StandInState& s) { s.head_open = true; }, [](const PrinterStatus& p) { return p.head_open; }},
        {__LINE__, [](StandInState& s) { s.ribbon_out = true; }, [](const PrinterStatus& p) { return p.ribbon_out; }},
        {__LINE__, [](StandInState& s) { s.thermal_transfer = true; },
         [](const PrinterStatus& p) { return p.thermal_transfer; }},
        {__LINE__, [](StandInState& s) { s.label_waiting = true; },
         [](const PrinterStatus& p) { return p.label_waiting; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const std::optional<PrinterStatus> clear = parse_host_status(test::host_status_reply({}));
        ASSERT_TRUE(clear);
        EXPECT_FALSE(row.read(*clear));
        StandInState state;
        row.set(state);
        const std::optional<PrinterStatus> set = parse_host_status(test::host_status_reply(state));
        ASSERT_TRUE(set);
        EXPECT_TRUE(row.read(*set));
    }
    const std::optional<PrinterStatus> status = parse_host_status(test::host_status_reply({}));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->label_length_dots, 1679);
    EXPECT_TRUE(status->ready());
    // A flag that is neither 0 nor 1, or a string one field short, is no status.
    EXPECT_FALSE(parse_host_status("\x02" "030,0,0,1679,000,0,0,2,000,0,0,0\x03\x02" "001,0,0,0,0,2,6,0,00000000,1,000\x03"
                                   "\x02" "1234,0\x03"));
    EXPECT_FALSE(parse_host_status("\x02" "030,0,0,1679,000,0,0,0,000,0,0,0\x03\x02" "001,0,0,0,0,2,6,0,00000000,1\x03"
                                   "\x02" "1234,0\x03"));
}

TEST_F(ZebraJob, WithoutTheStatusCheckNothingIsAskedAndEachFormatCountsAsSent)
{
    // A one-way print server: it takes bytes and never answers.
    StandInPrinter printer(in_state([](auto& b) { b.state.silent = true; }));
    ZebraJobOptions options = quick_options();
    options.status_check = false;
    const ZebraJobReport report = run(printer, 3, small_format, options);
    EXPECT_EQ(report.end, ZebraJobReport::End::completed) << report.message;
    EXPECT_EQ(report.sent, 3);
    EXPECT_EQ(report.pallets, std::vector<PalletOutcome>(3, PalletOutcome::sent_unconfirmed));
    EXPECT_EQ(report.message, "Wysłano do drukarki „" + printer.address() +
                                  "” wszystkie etykiety: palety 1–3. Sprawdzanie stanu drukarki jest wyłączone, więc "
                                  "drukarka nie potwierdziła ich odbioru: sprawdź, czy wszystkie się wydrukowały.");
    QByteArray expected;
    for (const GeneratedLabel& label : labels)
        expected += QByteArray::fromStdString(small_format(label));
    EXPECT_TRUE(test::eventually([&] { return printer.received() == expected; }));
    EXPECT_EQ(printer.status_questions(), 0);
    const PrinterCheck check = check_printer(address_of(printer), quick_options().timeouts, false);
    EXPECT_EQ(check.words, "połączenie działa; o stan nie pytano (sprawdzanie stanu drukarki jest wyłączone)");
    EXPECT_EQ(printer.status_questions(), 0);
}

TEST_F(ZebraJob, WithoutTheStatusCheckADropSaysTheFormatsWereSentUnconfirmed)
{
    StandInPrinter printer(in_state([](auto& b) {
        b.state.silent = true;
        b.drop_after_formats = 2;
    }));
    ZebraJobOptions options = quick_options();
    options.status_check = false;
    // Larger than the system's buffers, so that the drop shows while the job still writes.
    const std::string big(8 << 20, 'A');
    auto big_format = [&big](const GeneratedLabel& label) { return small_format(label) + "^XA^FD" + big + "^FS^XZ"; };
    const ZebraJobReport report = run(printer, 200, big_format, options);
    EXPECT_EQ(report.end, ZebraJobReport::End::failed);
    EXPECT_TRUE(report.next_uncertain);
    EXPECT_GE(report.sent, 1);
    EXPECT_LT(report.sent, 10);
    EXPECT_NE(report.message.find("\nWysłane (bez potwierdzenia drukarki): palet"), std::string::npos)
        << report.message;
    ASSERT_EQ(report.pallets.size(), 200u);
    EXPECT_EQ(report.pallets[0], PalletOutcome::sent_unconfirmed);
    EXPECT_EQ(report.pallets[static_cast<std::size_t>(report.sent)], PalletOutcome::may_have_arrived);
    EXPECT_EQ(report.pallets.back(), PalletOutcome::not_sent);
}

TEST(PalletRanges, RunsOfNumbersAreJoined)
{
    std::vector<GeneratedLabel> labels = pallets(7);
    labels[4].pallet_no = 9;  // 1 2 3 4 9 6 7
    EXPECT_EQ(pallet_ranges(labels, 0, 7), "1–4, 9, 6–7");
    EXPECT_EQ(pallet_ranges(labels, 2, 3), "3");
    EXPECT_EQ(pallet_ranges(labels, 3, 3), "");
}

}  // namespace
}  // namespace zelvor
