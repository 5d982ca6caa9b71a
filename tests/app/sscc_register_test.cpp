// The SSCC register as the print paths and the form use it: the next free
// serial in "SSCC start", the rule of a range against the register, every
// print path's reservation and end, reprints, the validation line and the CSV.

#include "app/batch_generation.h"
#include "app/current_print_context.h"
#include "app/current_recipient.h"
#include "app/pdf_run_snapshot.h"
#include "app/print_journal.h"
#include "app/reprint.h"
#include "app/sscc_register.h"
#include "app/zebra_print.h"
#include "app/zpl_file_output.h"
#include "app_test_support.h"
#include "print/pdf_test_reader.h"
#include "render/print/print_pages.h"
#include "storage/journal.h"
#include "support/page_symbols.h"
#include "support/stand_in_printer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace zelvor {
namespace {

constexpr const char* KELVARDIN = "Molkerei Kelvardin eG";
constexpr const char* PREFIX = "0590111122220";

std::string sscc(std::int64_t serial)
{
    return build_sscc_18(PREFIX, serial);
}

std::vector<std::string> ssccs_of(const std::vector<GeneratedLabel>& labels)
{
    std::vector<std::string> ssccs;
    for (const GeneratedLabel& label : labels)
        ssccs.push_back(label.sscc_raw);
    return ssccs;
}

std::vector<std::string> ssccs_from(std::int64_t first, std::int64_t count)
{
    std::vector<std::string> ssccs;
    for (std::int64_t i = 0; i < count; ++i)
        ssccs.push_back(sscc(first + i));
    return ssccs;
}

// One started data directory with Kelvardin selected, as the window starts.
struct Station {
    explicit Station(const QString& data_dir)
    {
        QDir().mkpath(data_dir + "/../program");
        state = start_up(make_data_paths(data_dir, QDir(data_dir + "/../program").absolutePath()));
        select_recipient(state, KELVARDIN);
    }
    AppState state;
};

class SsccRegister : public testing::Test {
protected:
    void SetUp() override { test::ensure_app_test_application(); }

    AppState& state() { return station.state; }

    // The form's labels to a ZPL file, the reservation deciding the start by itself.
    void print_zpl(AppState& on)
    {
        generate_labels_from_form(on);
        last_zpl = base.file("out" + QString::number(++files) + ".zpl");
        write_zpl_file(on, {}, ZplLabelSettings{}, last_zpl, 1);
        last_job = journal_jobs(on).front().id;
    }

    JobRecord job(std::int64_t id) { return *journal_job(state(), id); }

    test::TempDataDir base;
    Station station{base.file("data")};
    int files = 0;
    QString last_zpl;
    std::int64_t last_job = 0;
};

TEST_F(SsccRegister, TheFormProposesTheNextFreeSerialAndKeepsATypedStart)
{
    EXPECT_TRUE(offer_sscc_start(state()).written);
    EXPECT_EQ(state().form["sscc_start"], "1");
    print_zpl(state());
    EXPECT_EQ(job(last_job).summary.last_sscc, sscc(3));
    // The program's own start is replaced by the next free serial.
    EXPECT_TRUE(offer_sscc_start(state()).written);
    EXPECT_EQ(state().form["sscc_start"], "4");

    // A start the operator typed stays, also across a change of recipient and back.
    write_form_value(state(), "sscc_start", "50");
    EXPECT_FALSE(offer_sscc_start(state()).written);
    select_recipient(state(), "ruvo");
    EXPECT_TRUE(offer_sscc_start(state()).written);  // ruvo's own default start is the program's
    select_recipient(state(), KELVARDIN);
    EXPECT_FALSE(offer_sscc_start(state()).written);
    EXPECT_EQ(state().form["sscc_start"], "50");
}

TEST_F(SsccRegister, AfterAPrintTheStartMovesOnUnlessTypedMeanwhile)
{
    offer_sscc_start(state());
    generate_labels_from_form(state());
    const PrintContext context = make_print_context(state(), {});
    std::shared_ptr<RegisteredJob> job = reserve_print(state(), state().last_generated_labels, context,
                                                       {JobMode::pdf, "x.pdf"}, StartChoice::as_given_unless_taken);
    job->output_complete();
    EXPECT_TRUE(sscc_start_after_print(state(), *job).written);
    EXPECT_EQ(state().form["sscc_start"], "4");

    generate_labels_from_form(state());
    job = reserve_print(state(), state().last_generated_labels, context, {JobMode::pdf, "x.pdf"},
                        StartChoice::as_given_unless_taken);
    write_form_value(state(), "sscc_start", "100");  // typed while the run was on its way
    job->output_complete();
    EXPECT_FALSE(sscc_start_after_print(state(), *job).written);
    EXPECT_EQ(state().form["sscc_start"], "100");

    // A released run issued nothing: the field stays.
    write_form_value(state(), "sscc_start", "7");
    generate_labels_from_form(state());
    job = reserve_print(state(), state().last_generated_labels, context, {JobMode::pdf, "x.pdf"},
                        StartChoice::as_given);
    job->release();
    EXPECT_FALSE(sscc_start_after_print(state(), *job).written);
    EXPECT_EQ(next_free_sscc_serial(state()), 7);
}

// Another station took the proposed serials between the proposal and the
// print: the reservation moves on by itself and says which SSCCs it printed.
TEST_F(SsccRegister, AProposalTakenMeanwhileMovesToTheNextFreeSerial)
{
    offer_sscc_start(state());
    generate_labels_from_form(state());
    Station other(base.file("data"));
    offer_sscc_start(other.state);
    print_zpl(other.state);

    const PrintCheck check = check_print_range(state(), state().last_generated_labels);
    EXPECT_TRUE(check.start_is_proposal);
    EXPECT_EQ(check.facts.taken, 3);
    EXPECT_FALSE(check.needs_choice());
    const std::shared_ptr<RegisteredJob> job =
        reserve_print(state(), state().last_generated_labels, make_print_context(state(), {}),
                      {JobMode::pdf, "x.pdf"}, *start_choice_for(check));
    EXPECT_TRUE(job->start_moved());
    EXPECT_EQ(ssccs_of(job->labels()), ssccs_from(4, 3));
    EXPECT_EQ(job->printed_ssccs_text(),
              "Numer startowy SSCC 1 był już zajęty, więc numery przesunięto do następnego wolnego. Wydrukowano SSCC " +
                  sscc(4) + "–" + sscc(6) + " (palety 1–3).");
    EXPECT_EQ(job->form().at("sscc_start"), "4");
    EXPECT_EQ(journal_job(state(), job->job_id())->form.at("sscc_start"), "4");
}

// Serials 1-3 printed; then a typed start, checked, answered and printed to a ZPL file.
TEST_F(SsccRegister, ATypedRangeAgainstTheRegister)
{
    struct Case {
        int line;
        const char* start;
        std::optional<TakenRangeChoice> answer;
        std::int64_t taken;
        std::vector<std::string> printed;  // empty: nothing printed
        PalletKind kind;
    };
    const Case cases[] = {
        {__LINE__, "5", std::nullopt, 0, ssccs_from(5, 3), PalletKind::fresh},
        {__LINE__, "1", std::nullopt, 3, {}, PalletKind::fresh},
        {__LINE__, "3", std::nullopt, 1, {}, PalletKind::fresh},
        {__LINE__, "1", TakenRangeChoice::next_free_serial, 3, ssccs_from(4, 3), PalletKind::fresh},
        {__LINE__, "3", TakenRangeChoice::reissue, 1, ssccs_from(3, 3), PalletKind::reissue},
        {__LINE__, "1", TakenRangeChoice::cancel, 3, {}, PalletKind::fresh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        test::TempDataDir dir;
        Station here(dir.file("data"));
        AppState& s = here.state;
        offer_sscc_start(s);
        print_zpl(s);
        offer_sscc_start(s);  // "4", as after the print
        write_form_value(s, "sscc_start", c.start);
        generate_labels_from_form(s);

        const PrintCheck check = check_print_range(s, s.last_generated_labels);
        EXPECT_FALSE(check.start_is_proposal);
        EXPECT_EQ(check.facts.taken, c.taken);
        EXPECT_EQ(check.needs_choice(), c.taken > 0);
        if (c.taken > 0) {
            const std::string message = taken_range_message(check.facts);
            EXPECT_NE(message.find("Pierwszy z nich, " + sscc(std::stoll(c.start)) + ", wydrukowano "),
                      std::string::npos)
                << message;
            EXPECT_NE(message.find("dla odbiorcy „Molkerei Kelvardin eG” (partia „06”, zadanie nr 1"),
                      std::string::npos)
                << message;
            EXPECT_NE(message.find("Zajęte numery w tej partii: " + std::to_string(c.taken) + " z 3. Następny wolny "
                                   "numer seryjny prefiksu 0590111122220: 4."),
                      std::string::npos)
                << message;
        }
        const std::optional<StartChoice> choice = start_choice_for(check, c.answer);
        if (c.answer == TakenRangeChoice::cancel) {
            EXPECT_FALSE(choice);
            continue;
        }
        const QString path = dir.file("batch.zpl");
        if (c.printed.empty()) {
            EXPECT_THROW(write_zpl_file(s, {}, ZplLabelSettings{}, path, 1, choice), SsccRangeTaken);
            EXPECT_FALSE(QFileInfo::exists(path));
            EXPECT_EQ(journal_jobs(s).size(), 1u);
            continue;
        }
        write_zpl_file(s, {}, ZplLabelSettings{}, path, 1, choice);
        const std::vector<JobSummary> jobs = journal_jobs(s);
        ASSERT_EQ(jobs.size(), 2u);
        const JobRecord record = *journal_job(s, jobs.front().id);
        ASSERT_EQ(record.pallets.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(record.pallets[i].sscc, c.printed[i]);
            EXPECT_EQ(record.pallets[i].state, PalletState::printed);
        }
        EXPECT_EQ(record.pallets.front().kind, c.kind);
        EXPECT_EQ(record.pallets.back().kind, PalletKind::fresh);
        EXPECT_EQ(record.summary.mode, JobMode::zpl_file);
        EXPECT_EQ(record.summary.output, QDir::toNativeSeparators(path).toStdString());
    }
}

TEST_F(SsccRegister, AReprintPrintsTheSameSsccsAgainRecordedAsSuch)
{
    offer_sscc_start(state());
    print_zpl(state());
    const std::int64_t original = last_job;
    const ReprintPlan plan = prepare_reprint(state(), {}, original, {2, 3});
    EXPECT_EQ(ssccs_of(plan.labels), ssccs_from(2, 2));
    const QString path = base.file("again.zpl");
    write_reprint_zpl_file(state(), plan, ZplLabelSettings{}, path);

    const std::vector<JobSummary> jobs = journal_jobs(state());
    ASSERT_EQ(jobs.size(), 2u);
    const JobRecord reprint = *journal_job(state(), jobs.front().id);
    ASSERT_EQ(reprint.pallets.size(), 2u);
    EXPECT_EQ(reprint.pallets[0].pallet_no, 2);
    for (const PalletRecord& pallet : reprint.pallets) {
        EXPECT_EQ(pallet.kind, PalletKind::reprint);
        EXPECT_EQ(pallet.state, PalletState::printed);
    }
    EXPECT_EQ(reprint.pallets[0].codes, job(original).pallets[1].codes);
    // The same file's formats as the first time, for those pallets.
    const std::string first = test::read_file_bytes(last_zpl);
    const std::string again = test::read_file_bytes(path);
    EXPECT_NE(first.find(again.substr(0, again.find("^XZ") + 3)), std::string::npos);
    EXPECT_EQ(next_free_sscc_serial(state()), 4);  // a reprint issues nothing new
}

TEST_F(SsccRegister, AReprintOfLabelsThatWouldDifferIsRefusedSayingWhat)
{
    offer_sscc_start(state());
    print_zpl(state());
    state().layouts[state().active_template_name]["barcode"]["fnc1_after_variable"] = false;
    try {
        prepare_reprint(state(), {}, last_job);
        FAIL() << "no error";
    } catch (const UserError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Nie można wydrukować ponownie (zadanie nr 1): etykiety nie niosłyby już tych samych "
                               "kodów"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("Różnice na 3 z 3 palet"), std::string::npos) << message;
        EXPECT_NE(message.find("symbol 1: wydrukowano „400BA2236104<GS>3700001360<GS>11260313”, teraz "
                               "„400BA2236104<GS>370000136011260313”"),
                  std::string::npos)
            << message;
    }
    EXPECT_EQ(journal_jobs(state()).size(), 1u);
    EXPECT_THROW(prepare_reprint(state(), {}, 99), UserError);
    EXPECT_THROW(prepare_reprint(state(), {}, last_job, {4}), UserError);
}

// The PDF's symbols are the job's record; a cancelled or failed run gives its SSCCs back.
TEST_F(SsccRegister, APdfRunRecordsItsPalletsOrReleasesThem)
{
    offer_sscc_start(state());
    state().form["pallets"] = "2";
    const QString path = base.file("labels.pdf");
    PdfRunSnapshot snapshot = snapshot_pdf_run(state(), {}, {}, path);
    EXPECT_EQ(journal_job(state(), snapshot.job->job_id())->pallets[0].state, PalletState::reserved);
    write_pdf_run(snapshot, {});
    const JobRecord record = *journal_job(state(), snapshot.job->job_id());
    const test::PdfTestFile file(test::read_file_bytes(path));
    ASSERT_EQ(file.pages().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(record.pallets[i].state, PalletState::printed);
        std::set<std::string> stored;
        for (const std::string& code : record.pallets[i].codes)
            stored.insert(test::with_group_separators(code));
        EXPECT_EQ(stored.size(), 3u);
        EXPECT_EQ(test::gs1_symbols_in(file.page_image(static_cast<int>(i)), 0, PRINT_PAGE_WIDTH / 2), stored);
    }

    struct Case {
        int line;
        bool cancel;
        LabelDrawingPainter paint;
    };
    const Case cases[] = {
        {__LINE__, true, {}},
        {__LINE__, false, [](const LabelDrawing&) -> QImage { throw UserError("zepsuty wydruk"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        generate_labels_from_form(state());
        const QString other = base.file("other.pdf");
        PdfRunSnapshot run = snapshot_pdf_run(state(), {}, {}, other, c.paint, StartChoice::next_free);
        EXPECT_EQ(ssccs_of(run.labels), ssccs_from(3, 2));
        PrintJobOptions options;
        if (c.cancel)
            options.cancelled = [] { return true; };
        EXPECT_THROW(write_pdf_run(run, options), UserError);
        EXPECT_FALSE(journal_job(state(), run.job->job_id()));
        EXPECT_FALSE(QFileInfo::exists(other));
        EXPECT_EQ(next_free_sscc_serial(state()), 3);
    }
}

// A Zebra job that broke off: the confirmed pallets printed, the one on its
// way uncertain, the rest not sent, and those are offered again.
TEST_F(SsccRegister, AZebraJobRecordsWhatThePrinterTook)
{
    struct Case {
        int line;
        test::StandInBehaviour behaviour;
        std::vector<PalletState> states;
    };
    test::StandInBehaviour dropped;
    dropped.drop_after_formats = 1;
    test::StandInBehaviour stalled;
    stalled.stall_after_formats = 2;
    const Case cases[] = {
        {__LINE__, {}, {PalletState::printed, PalletState::printed, PalletState::printed}},
        // The first format arrived whole, but the connection dropped before its receipt.
        {__LINE__, dropped, {PalletState::uncertain, PalletState::not_sent, PalletState::not_sent}},
        {__LINE__, stalled, {PalletState::printed, PalletState::uncertain, PalletState::not_sent}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        test::TempDataDir dir;
        Station here(dir.file("data"));
        AppState& s = here.state;
        offer_sscc_start(s);
        test::StandInPrinter printer(c.behaviour);
        PrinterSettings settings;
        settings.address = printer.address();
        ZebraPrintRequest request;
        request.job.timeouts.confirm_ms = 1500;
        request.job.timeouts.write_stall_ms = 1500;
        const ZebraJobReport report = _print_labels_zebra(s, {}, settings, {}, request);
        const JobRecord record = *journal_job(s, journal_jobs(s).front().id);
        ASSERT_EQ(record.pallets.size(), 3u) << report.message;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(record.pallets[i].state, c.states[i]) << i;
        EXPECT_EQ(record.summary.mode, JobMode::zebra);
        EXPECT_EQ(record.summary.output, printer.address());
        const auto issued = static_cast<std::int64_t>(
            std::count_if(c.states.begin(), c.states.end(), [](PalletState st) { return st != PalletState::not_sent; }));
        EXPECT_EQ(next_free_sscc_serial(s), issued + 1);
        if (c.states.back() == PalletState::not_sent) {
            try {
                prepare_reprint(s, {}, record.summary.id, {3});
                ADD_FAILURE() << "no error";
            } catch (const UserError& error) {
                EXPECT_NE(std::string(error.what()).find("nie została wysłana (stan „niewysłana”)"), std::string::npos)
                    << error.what();
            }
        }
    }
}

TEST_F(SsccRegister, TheValidationLineNamesTheNextFreeSerialAndWhatRemains)
{
    struct Case {
        int line;
        std::int64_t issued_up_to;  // 0: nothing issued
        const char* start;
        const char* pallets;
        std::string text;
        bool refused;
    };
    const std::string next = "Następny wolny numer seryjny SSCC (prefiks 0590111122220): ";
    const Case cases[] = {
        {__LINE__, 0, "1", "3", next + "1.", false},
        {__LINE__, 8999, "9000", "3", next + "9000.", false},  // 1,000 left: no warning yet
        {__LINE__, 9000, "9001", "3", next + "9001. Wolnych numerów seryjnych tego prefiksu: 999.", false},
        {__LINE__, 9000, "9998", "3",
         next + "9001. Wolnych numerów seryjnych tego prefiksu: 999. Partia o liczbie palet 3, od numeru seryjnego "
                "9998, nie mieści się w prefiksie SSCC 0590111122220: jego ostatni numer seryjny to 9999, a ostatnia "
                "paleta dostałaby 10000. Nic nie zostało wydrukowane.",
         true},
        {__LINE__, 9999, "10000", "1",
         "Prefiks SSCC 0590111122220 nie ma już wolnych numerów seryjnych (ostatni: 9999). Partia o liczbie palet 1, "
         "od numeru seryjnego 10000, nie mieści się w prefiksie SSCC 0590111122220: jego ostatni numer seryjny to "
         "9999, a ostatnia paleta dostałaby 10000. Nic nie zostało wydrukowane.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        test::TempDataDir dir;
        Station here(dir.file("data"));
        AppState& s = here.state;
        if (c.issued_up_to > 0) {
            BatchReservationRequest request;
            request.header.form = s.form;
            request.range = {PREFIX, c.issued_up_to, 1};
            ASSERT_GT(sscc_register(s).reserve_batch(request).job_id, 0);
        }
        write_form_value(s, "sscc_start", c.start);
        write_form_value(s, "pallets", c.pallets);
        const SsccRegisterLine line = sscc_register_line(s);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.batch_refused, c.refused);
    }
}

// A small RFC 4180 reader: fields split at ";", quoted fields may hold ";",
// doubled quotes and line breaks; records end with CRLF.
std::vector<std::vector<std::string>> read_csv(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            row.push_back(field);
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            ++i;
        } else {
            EXPECT_NE(c, '\n') << "a bare LF at byte " << i;
            field += c;
        }
    }
    EXPECT_TRUE(field.empty() && row.empty()) << "the last record has no CRLF";
    return rows;
}

TEST_F(SsccRegister, TheCsvIsWhatASpreadsheetInPolishSettingsReads)
{
    offer_sscc_start(state());
    write_form_value(state(), "order", "A\"B;C");  // a quote and a semicolon in an element string
    write_form_value(state(), "pallets", "2");
    print_zpl(state());
    const QString path = base.file("dziennik.csv");
    EXPECT_EQ(write_journal_csv(state(), {}, path), QDir::toNativeSeparators(path));
    const std::string bytes = test::read_file_bytes(path);
    ASSERT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u);
    const std::vector<std::vector<std::string>> rows = read_csv(bytes.substr(3));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"zadanie", "czas", "stanowisko", "odbiorca", "tryb", "wyjście",
                                                 "rodzaj", "paleta", "sscc", "stan", "kody"}));
    const JobRecord record = job(last_job);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::string>& row = rows[i];
        ASSERT_EQ(row.size(), 11u);
        EXPECT_EQ(row[0], std::to_string(last_job));
        EXPECT_EQ(QDateTime::fromString(QString::fromStdString(row[1]), Qt::ISODate), record.summary.started);
        EXPECT_TRUE(QString::fromStdString(row[1]).contains(QRegularExpression("[+-]\\d\\d:\\d\\d$"))) << row[1];
        EXPECT_EQ(row[3], KELVARDIN);
        EXPECT_EQ(row[4], "plik ZPL");
        EXPECT_EQ(row[5], QDir::toNativeSeparators(last_zpl).toStdString());
        EXPECT_EQ(row[6], "nowa");
        EXPECT_EQ(row[7], std::to_string(i));
        EXPECT_EQ(row[8], sscc(static_cast<std::int64_t>(i)));
        EXPECT_EQ(row[9], "wydrukowana");
        EXPECT_EQ(row[10], "400A\"B;C<GS>3700001360<GS>11260313 02059011112222041006<GS>3103527500 00" +
                               sscc(static_cast<std::int64_t>(i)));
    }
    EXPECT_NE(bytes.find("\"400A\"\"B;C<GS>"), std::string::npos);  // quoted, the quote doubled
}

// The data directory deleted while the program runs: the register is made
// anew on its next use, as the other stores are, and not written to the gone file.
TEST_F(SsccRegister, ADeletedDataDirectoryGetsANewRegister)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows does not delete a folder while the register in it is open";
#endif
    offer_sscc_start(state());
    print_zpl(state());
    ASSERT_TRUE(QDir(state().paths.data_dir).removeRecursively());
    EXPECT_EQ(next_free_sscc_serial(state()), 1);
    EXPECT_TRUE(QFileInfo::exists(journal_path(state().paths)));
    print_zpl(state());
    EXPECT_EQ(journal_jobs(state()).size(), 1u);
}

TEST_F(SsccRegister, TheJournalListsJobsAndTheHistoryOfAnSscc)
{
    offer_sscc_start(state());
    print_zpl(state());
    write_reprint_zpl_file(state(), prepare_reprint(state(), {}, last_job, {2}), ZplLabelSettings{},
                           base.file("again.zpl"));
    const std::vector<JobSummary> jobs = journal_jobs(state());
    ASSERT_EQ(jobs.size(), 2u);
    const std::string line = journal_job_line(jobs[1]);
    EXPECT_NE(line.find(" | Molkerei Kelvardin eG | plik ZPL | palet: 3 | " + sscc(1) + "–" + sscc(3) +
                        " | nowa | wydrukowana | "),
              std::string::npos)
        << line;
    EXPECT_NE(line.find(" | zadanie 1"), std::string::npos) << line;
    const auto history = journal_sscc_history(state(), "(00)" + sscc(2));
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].second.kind, PalletKind::reprint);
    EXPECT_EQ(history[1].second.kind, PalletKind::fresh);
    EXPECT_NE(journal_history_line(history[0].first, history[0].second).find(" | zadanie 2 | paleta 2 | ponowna | "),
              std::string::npos);
    EXPECT_THROW(journal_sscc_history(state(), "059011112222000012"), UserError);  // wrong check digit
}

}  // namespace
}  // namespace zelvor
