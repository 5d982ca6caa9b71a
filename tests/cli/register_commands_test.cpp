// The SSCC register from outside, as an operator's script uses it: pdf and
// zpl go on from the next free serial, a taken range ends with status 1 and
// the facts, processes printing at once get disjoint ranges, a killed run is
// never handed out again, journal and reprint, and a register that can't be
// trusted stops printing while the labels still come.

#include "core/gs1_core.h"
#include "print/pdf_test_reader.h"
#include "render/print/print_pages.h"
#include "storage/journal.h"
#include "support/page_symbols.h"
#include "support/stand_in_printer.h"
#include "support/test_support.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace zelvor {
namespace {

using test::CliResult;

constexpr const char* PREFIX = "0590111122220";

std::string sscc(std::int64_t serial)
{
    return build_sscc_18(PREFIX, serial);
}

class RegisterCommands : public testing::Test {
protected:
    CliResult run(const QStringList& words)
    {
        return test::run_cli(QStringList{"--data-dir", data_dir.path()} + words, environment());
    }
    QStringList environment() const { return {"XDG_RUNTIME_DIR=" + runtime_dir.path()}; }
    QStringList kelvardin() const { return {"--recipient", "Molkerei Kelvardin eG"}; }
    QString journal_path() const { return data_dir.file("journal.sqlite"); }

    // The register as this process reads it (its own connection, closed after each look).
    std::vector<JobRecord> jobs()
    {
        std::unique_ptr<Journal> journal = Journal::open(journal_path());
        std::vector<JobRecord> records;
        for (const JobSummary& job : journal->jobs())
            records.push_back(*journal->job(job.id));
        return records;
    }

    QProcess* start_cli(const QStringList& words)
    {
        auto* process = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime_dir.path());
        process->setProcessEnvironment(env);
        process->start(qEnvironmentVariable("ZELVOR_CLI"), QStringList{"--data-dir", data_dir.path()} + words);
        process->closeWriteChannel();
        return process;
    }

    test::TempDataDir data_dir;
    test::TempDataDir out_dir;
    test::TempDataDir runtime_dir;
};

TEST_F(RegisterCommands, PdfGoesOnFromTheNextFreeSerialAndRefusesATakenStart)
{
    ASSERT_EQ(run(QStringList{"pdf"} + kelvardin() + QStringList{"--output", out_dir.file("1.pdf")}).exit_code, 0);
    const CliResult second = run(QStringList{"pdf"} + kelvardin() + QStringList{"--output", out_dir.file("2.pdf")});
    ASSERT_EQ(second.exit_code, 0) << second.err;
    EXPECT_NE(second.err.find("Wydrukowano SSCC " + sscc(4) + "–" + sscc(6) + " (palety 1–3)."), std::string::npos)
        << second.err;

    const CliResult labels = run(QStringList{"labels"} + kelvardin());
    EXPECT_EQ(labels.exit_code, 0);
    EXPECT_NE(labels.out.find("\"sscc_raw\": \"" + sscc(7) + "\""), std::string::npos);  // the proposal

    const QString taken = out_dir.file("taken.pdf");
    const CliResult refused =
        run(QStringList{"pdf"} + kelvardin() + QStringList{"--field", "sscc_start=3", "--output", taken});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("Pierwszy z nich, " + sscc(3) + ", wydrukowano "), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("dla odbiorcy „Molkerei Kelvardin eG” (partia „06”, zadanie nr 1"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("Zajęte numery w tej partii: 3 z 3. Następny wolny numer seryjny prefiksu "
                               "0590111122220: 7."),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(QFileInfo::exists(taken));

    const CliResult reissued = run(QStringList{"pdf"} + kelvardin() +
                                   QStringList{"--field", "sscc_start=3", "--reissue", "--output", taken});
    ASSERT_EQ(reissued.exit_code, 0) << reissued.err;
    const std::vector<JobRecord> records = jobs();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].summary.kinds.at(PalletKind::reissue), 3);
    EXPECT_EQ(records[0].pallets[0].sscc, sscc(3));
}

// Eight processes printing at once, each from the next free serial: all SSCCs
// distinct, and every PDF carries the symbols its job recorded.
TEST_F(RegisterCommands, ProcessesPrintingAtOnceGetDisjointRanges)
{
    constexpr int processes = 8;
    // The stores made first: the race under test is the register's, not the first start-up's.
    ASSERT_EQ(run({"recipients"}).exit_code, 0);
    std::vector<std::unique_ptr<QProcess>> running;
    for (int i = 0; i < processes; ++i)
        running.emplace_back(start_cli(QStringList{"pdf"} + kelvardin() +
                                       QStringList{"--field", "pallets=2", "--output",
                                                   out_dir.file(QString("p%1.pdf").arg(i))}));
    for (auto& process : running) {
        ASSERT_TRUE(process->waitForFinished(300000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }
    const std::vector<JobRecord> records = jobs();
    ASSERT_EQ(records.size(), static_cast<std::size_t>(processes));
    std::set<std::string> ssccs;
    for (const JobRecord& job : records) {
        SCOPED_TRACE(job.summary.id);
        const test::PdfTestFile file(test::read_file_bytes(QString::fromStdString(job.summary.output)));
        ASSERT_EQ(file.pages().size(), 2u);
        for (std::size_t i = 0; i < job.pallets.size(); ++i) {
            const PalletRecord& pallet = job.pallets[i];
            EXPECT_EQ(pallet.state, PalletState::printed);
            ssccs.insert(pallet.sscc);
            std::set<std::string> recorded;
            for (const std::string& code : pallet.codes)
                recorded.insert(test::with_group_separators(code));
            EXPECT_EQ(test::gs1_symbols_in(file.page_image(static_cast<int>(i)), 0, PRINT_PAGE_WIDTH / 2), recorded);
        }
    }
    EXPECT_EQ(ssccs.size(), static_cast<std::size_t>(2 * processes));
    EXPECT_EQ(*ssccs.rbegin(), sscc(2 * processes));
}

// A run killed while it writes its PDF leaves its reservation, which the next
// run finds dead: "przerwana", counted as issued, never handed out again.
TEST_F(RegisterCommands, ARunKilledMidPdfIsAbortedAndItsSsccsStayIssued)
{
    const QString target = out_dir.file("killed.pdf");
    std::unique_ptr<QProcess> process(
        start_cli(QStringList{"pdf"} + kelvardin() + QStringList{"--field", "pallets=400", "--output", target}));
    ASSERT_TRUE(process->waitForStarted());
    // The lock of its owner is taken just before the reservation; the part file of the PDF after it.
    ASSERT_TRUE(test::eventually(
        [&] {
            for (const QString& name : QDir(out_dir.path()).entryList(QDir::Files | QDir::Hidden))
                if (name != "killed.pdf")
                    return true;
            return false;
        },
        120000));
    process->kill();
    ASSERT_TRUE(process->waitForFinished(30000));
    EXPECT_FALSE(QFileInfo::exists(target));

    const CliResult journal = run({"journal"});
    ASSERT_EQ(journal.exit_code, 0) << journal.err;
    EXPECT_NE(journal.out.find(" | palet: 400 | " + sscc(1) + "–" + sscc(400) + " | nowa | przerwana | "),
              std::string::npos)
        << journal.out;
    const CliResult next = run(QStringList{"zpl"} + kelvardin() + QStringList{"--output", out_dir.file("next.zpl")});
    ASSERT_EQ(next.exit_code, 0) << next.err;
    EXPECT_NE(next.err.find("Wydrukowano SSCC " + sscc(401) + "–" + sscc(403)), std::string::npos) << next.err;
}

TEST_F(RegisterCommands, AZebraJobThatDropsRecordsWhatWentOut)
{
    test::StandInBehaviour behaviour;
    behaviour.drop_after_formats = 2;
    test::StandInPrinter printer(behaviour);
    const CliResult sent = run(QStringList{"zpl"} + kelvardin() +
                               QStringList{"--printer", QString::fromStdString(printer.address())});
    EXPECT_EQ(sent.exit_code, 1);
    const std::vector<JobRecord> records = jobs();
    ASSERT_EQ(records.size(), 1u);
    const std::vector<PalletState> states = {PalletState::printed, PalletState::uncertain, PalletState::not_sent};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(records[0].pallets[i].state, states[i]) << i;
    const CliResult journal = run({"journal"});
    EXPECT_NE(journal.out.find(" | Zebra | palet: 3 | "), std::string::npos) << journal.out;
    EXPECT_NE(journal.out.find(" | wydrukowana 1, niepewna 1, niewysłana 1 | " + printer.address() + " | zadanie 1"),
              std::string::npos)
        << journal.out;
}

TEST_F(RegisterCommands, JournalListsFiltersAndWritesTheCsv)
{
    ASSERT_EQ(run(QStringList{"zpl"} + kelvardin() + QStringList{"--output", out_dir.file("a.zpl")}).exit_code, 0);
    ASSERT_EQ(run({"zpl", "--recipient", "ruvo", "--field", "pallets=1", "--output", out_dir.file("b.zpl")}).exit_code,
              0);
    const CliResult all = run({"journal"});
    ASSERT_EQ(all.exit_code, 0) << all.err;
    const std::size_t ruvo = all.out.find(" | ruvo | plik ZPL | palet: 1 | ");
    const std::size_t kelvardin_line = all.out.find(" | Molkerei Kelvardin eG | plik ZPL | palet: 3 | ");
    ASSERT_NE(ruvo, std::string::npos) << all.out;
    ASSERT_NE(kelvardin_line, std::string::npos) << all.out;
    EXPECT_LT(ruvo, kelvardin_line);  // newest first

    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QString tomorrow = QDate::currentDate().addDays(1).toString("yyyy-MM-dd");
    EXPECT_EQ(run({"journal", "--recipient", "ruvo", "--since", today}).out.find("Molkerei"), std::string::npos);
    EXPECT_EQ(run({"journal", "--since", tomorrow}).out, "Brak zadań w dzienniku wydruków.\n");
    EXPECT_EQ(run({"journal", "--since", "13.03.2026"}).exit_code, 2);

    const CliResult history = run({"journal", "--sscc", QString::fromStdString(sscc(2))});
    EXPECT_NE(history.out.find(" | zadanie 1 | paleta 2 | nowa | wydrukowana | Molkerei Kelvardin eG | plik ZPL | "),
              std::string::npos)
        << history.out;

    const QString csv = out_dir.file("dziennik.csv");
    const CliResult written = run({"journal", "--csv", csv});
    ASSERT_EQ(written.exit_code, 0) << written.err;
    EXPECT_EQ(written.out, QDir::toNativeSeparators(csv).toStdString() + "\n");
    const std::string bytes = test::read_file_bytes(csv);
    EXPECT_EQ(bytes.rfind(std::string("\xEF\xBB\xBF") + "zadanie;czas;stanowisko;odbiorca;tryb;wyjście;rodzaj;paleta;sscc;stan;kody" + "\r\n", 0), 0u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 5);  // the header and four pallets
}

TEST_F(RegisterCommands, ReprintPrintsTheSameSsccsOrSaysWhatDiffers)
{
    ASSERT_EQ(run(QStringList{"pdf"} + kelvardin() + QStringList{"--output", out_dir.file("first.pdf")}).exit_code,
              0);
    const QString again = out_dir.file("again.pdf");
    const CliResult reprint = run({"reprint", "--job", "1", "--pallets", "2-3", "--output", again});
    ASSERT_EQ(reprint.exit_code, 0) << reprint.err;
    EXPECT_EQ(reprint.out, QDir::toNativeSeparators(again).toStdString() + "\n");
    const std::vector<JobRecord> records = jobs();
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(records[0].pallets.size(), 2u);
    EXPECT_EQ(records[0].pallets[0].sscc, sscc(2));
    EXPECT_EQ(records[0].pallets[0].kind, PalletKind::reprint);
    const test::PdfTestFile file(test::read_file_bytes(again));
    ASSERT_EQ(file.pages().size(), 2u);
    EXPECT_TRUE(test::gs1_symbols_in(file.page_image(1), 0, PRINT_PAGE_WIDTH / 2).contains("00" + sscc(3)));

    EXPECT_EQ(run({"reprint", "--job", "9"}).exit_code, 1);
    EXPECT_EQ(run({"reprint", "--job", "1", "--pallets", "3-2"}).exit_code, 2);
    EXPECT_EQ(run({"reprint", "--job", "1", "--printer", "127.0.0.1"}).exit_code, 2);

    // The recipient's layout changed since: Kod 1 without its FNC1 after (37).
    const QString layouts = data_dir.file("layouts.json");
    std::string store = test::read_file_bytes(layouts);
    const std::string on = "\"fnc1_after_variable\": true";
    ASSERT_NE(store.find(on), std::string::npos);
    store.replace(store.find(on), on.size(), "\"fnc1_after_variable\": false");
    test::write_file_bytes(layouts, store);
    const CliResult changed = run({"reprint", "--job", "1", "--output", out_dir.file("changed.pdf")});
    EXPECT_EQ(changed.exit_code, 1);
    EXPECT_NE(changed.err.find("symbol 1: wydrukowano „400BA2236104<GS>3700001360<GS>11260313”, teraz "
                               "„400BA2236104<GS>370000136011260313”"),
              std::string::npos)
        << changed.err;
    EXPECT_FALSE(QFileInfo::exists(out_dir.file("changed.pdf")));
}

// A register that can't be trusted stops printing, naming the file, and is
// left as it was; the labels are still listed.
TEST_F(RegisterCommands, ARegisterThatCannotBeTrustedStopsPrintingOnly)
{
    struct Case {
        int line;
        std::string bytes;  // empty: a register of a newer program
        const char* words;
    };
    const Case cases[] = {
        {__LINE__, "to nie jest rejestr\n", "nie jest bazą danych SQLite"},
        {__LINE__, "", "zapisała nowsza wersja programu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        test::TempDataDir fresh;
        const QString path = fresh.file("journal.sqlite");
        if (c.bytes.empty()) {
            // A newer program's register: the same file with a higher schema version.
            const CliResult made = test::run_cli({"--data-dir", fresh.path(), "journal"}, environment());
            ASSERT_EQ(made.exit_code, 0) << made.err;
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
            {
                db.setDatabaseName(path);
                ASSERT_TRUE(db.open());
                QSqlQuery(db).exec("PRAGMA user_version = 7");
                db.close();
            }
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("newer");
        } else {
            test::write_file_bytes(path, c.bytes);
        }
        const std::string before = test::read_file_bytes(path);
        const QString target = out_dir.file("refused.pdf");
        const CliResult pdf = test::run_cli(
            QStringList{"--data-dir", fresh.path(), "pdf"} + kelvardin() + QStringList{"--output", target}, environment());
        EXPECT_EQ(pdf.exit_code, 1);
        EXPECT_NE(pdf.err.find("„" + QDir::toNativeSeparators(path).toStdString() + "”"), std::string::npos) << pdf.err;
        EXPECT_NE(pdf.err.find(c.words), std::string::npos) << pdf.err;
        EXPECT_FALSE(QFileInfo::exists(target));
        const CliResult labels = test::run_cli({"--data-dir", fresh.path(), "labels"}, environment());
        EXPECT_EQ(labels.exit_code, 0);
        EXPECT_NE(labels.out.find("\"sscc_raw\": \"" + sscc(1) + "\""), std::string::npos);
        EXPECT_NE(labels.err.find("Uwaga: "), std::string::npos) << labels.err;
        EXPECT_TRUE(test::read_file_bytes(path) == before);
    }
}

}  // namespace
}  // namespace zelvor
