// The SSCC register on its own: the rule of a reservation's start, the states
// a job ends in, the element strings kept per job, dead jobs, and the faults
// of the file, each refused with a message that names it and leaving it as it was.
// The rules run on both engines: the local file and the run's PostgreSQL server.

#include "storage/journal.h"

#include "core/gs1_core.h"
#include "support/application_environment.h"
#include "support/postgres_test_server.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace zelvor {
namespace {

inline const bool application_added = test::add_application_environment<QCoreApplication>("test_storage");

constexpr const char* PREFIX = "0590111122220";  // 13 digits: serials 0 to 9999

JobHeader header(const std::string& recipient = "Molkerei Kelvardin eG", const std::string& batch = "06")
{
    JobHeader job;
    job.station = "stanowisko-1";
    job.program_version = "1.0.0";
    job.recipient = recipient;
    job.layout_name = "kelvardin_a5";
    job.batch = batch;
    job.form = {{"batch", batch}, {"prefix", PREFIX}, {"sscc_start", "1"}, {"pallets", "3"}};
    job.mode = JobMode::pdf;
    job.output = "/tmp/gs1_labels_print.pdf";
    return job;
}

// Kod 1 and Kod 2 the same on every pallet, the SSCC its own.
std::vector<std::string> codes_of(const std::string& sscc)
{
    return {"400BA2236104\xC3\xB1" "3700001360\xC3\xB1" "11260313", "02059011112222041006\xC3\xB1" "3103527500",
            "00" + sscc};
}

// Runs SQL on the register as another program would: the tests' own way to
// bend a register into the shapes a field can bring.
void run_sql(const QString& path, const QStringList& statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "journal_test_raw");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("journal_test_raw");
}

class JournalTest : public testing::Test {
protected:
    QString path() const { return dir.file("journal.sqlite"); }
    // Where journal() opens the register.
    virtual QString location() const { return path(); }
    Journal& journal()
    {
        if (!open_journal)
            open_journal = Journal::open(location());
        return *open_journal;
    }

    BatchReservation reserve(std::int64_t first, std::int64_t count, StartChoice start,
                             const JobHeader& job = header())
    {
        BatchReservationRequest request;
        request.header = job;
        request.range = {PREFIX, first, count};
        request.start = start;
        request.codes = codes_of;
        return journal().reserve_batch(request);
    }

    // A reservation of serials first..first+count-1, printed.
    std::int64_t printed(std::int64_t first, std::int64_t count, const JobHeader& job = header())
    {
        const BatchReservation reservation = reserve(first, count, StartChoice::as_given, job);
        EXPECT_FALSE(reservation.refused);
        journal().finish_job(reservation.job_id, {{1, static_cast<int>(count), PalletState::printed}});
        return reservation.job_id;
    }

    test::TempDataDir dir;
    std::unique_ptr<Journal> open_journal;
};

enum class Engine { sqlite, server };

void PrintTo(Engine engine, std::ostream* out)
{
    *out << (engine == Engine::sqlite ? "sqlite" : "server");
}

// The register's rules, the same on a station's own file and on a server that
// stations share: the server's database is made by its owner role (which
// creates the schema), and used by the station role, which reads and writes rows.
class JournalRules : public JournalTest, public testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == Engine::server) {
            ZELVOR_NEED_POSTGRES(found);
            server = found;
        }
        station_location = fresh_location();
    }
    QString location() const override { return station_location; }

    // A new, empty register of the test's engine.
    QString fresh_location()
    {
        if (GetParam() == Engine::sqlite) {
            files.push_back(std::make_unique<test::TempDataDir>());
            return files.back()->file("journal.sqlite");
        }
        databases.push_back(std::make_unique<test::ServerDatabase>(*server));
        Journal::open(databases.back()->admin_uri());  // the owner creates the schema
        return databases.back()->station_uri();
    }

    const test::PostgresServer* server = nullptr;
    std::vector<std::unique_ptr<test::TempDataDir>> files;
    std::vector<std::unique_ptr<test::ServerDatabase>> databases;
    QString station_location;
};

INSTANTIATE_TEST_SUITE_P(Engines, JournalRules, testing::Values(Engine::sqlite, Engine::server),
                         [](const testing::TestParamInfo<Engine>& info) {
                             return std::string(info.param == Engine::sqlite ? "sqlite" : "server");
                         });

TEST_F(JournalTest, IsCreatedOnFirstUseWithItsSchemaVersion)
{
    EXPECT_EQ(journal().next_free_serial(PREFIX), 1);
    EXPECT_TRUE(QFileInfo::exists(path()));
    open_journal.reset();
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "version_check");
    {
        db.setDatabaseName(path());
        ASSERT_TRUE(db.open());
        QSqlQuery version(db);
        ASSERT_TRUE(version.exec("PRAGMA user_version") && version.next());
        EXPECT_EQ(version.value(0).toInt(), JOURNAL_SCHEMA_VERSION);
        QSqlQuery mode(db);
        ASSERT_TRUE(mode.exec("PRAGMA journal_mode") && mode.next());
        EXPECT_EQ(mode.value(0).toString(), "wal");
        db.close();
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("version_check");
}

// Serials 1-3 printed, then a batch asked for with each way of taking its start.
TEST_P(JournalRules, TheStartOfAReservationFollowsItsChoice)
{
    struct Case {
        int line;
        std::int64_t first;
        std::int64_t count;
        StartChoice start;
        bool refused;
        std::int64_t reserved_first;  // when not refused
        std::int64_t taken;           // the facts' count when refused
        std::vector<PalletKind> kinds;
    };
    const auto fresh = PalletKind::fresh;
    const auto reissue = PalletKind::reissue;
    const Case cases[] = {
        {__LINE__, 4, 2, StartChoice::as_given, false, 4, 0, {fresh, fresh}},
        {__LINE__, 1, 3, StartChoice::as_given, true, 0, 3, {}},
        {__LINE__, 3, 3, StartChoice::as_given, true, 0, 1, {}},
        {__LINE__, 3, 3, StartChoice::reissue, false, 3, 0, {reissue, fresh, fresh}},
        {__LINE__, 1, 2, StartChoice::next_free, false, 4, 0, {fresh, fresh}},
        {__LINE__, 2, 2, StartChoice::as_given_unless_taken, false, 4, 0, {fresh, fresh}},
        {__LINE__, 7, 2, StartChoice::as_given_unless_taken, false, 7, 0, {fresh, fresh}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        open_journal = Journal::open(fresh_location());
        printed(1, 3, header("Molkerei Kelvardin eG", "06"));
        const BatchReservation reservation = reserve(c.first, c.count, c.start, header("ruvo", "2026"));
        ASSERT_EQ(reservation.refused.has_value(), c.refused);
        if (c.refused) {
            EXPECT_EQ(reservation.job_id, 0);
            const RangeFacts& facts = *reservation.refused;
            EXPECT_EQ(facts.taken, c.taken);
            EXPECT_EQ(facts.next_free_serial, 4);
            ASSERT_TRUE(facts.first_taken);
            EXPECT_EQ(facts.first_taken->sscc, build_sscc_18(PREFIX, c.first));
            EXPECT_EQ(facts.first_taken->recipient, "Molkerei Kelvardin eG");
            EXPECT_EQ(facts.first_taken->batch, "06");
            EXPECT_EQ(journal().jobs().size(), 1u);  // nothing reserved
            continue;
        }
        EXPECT_EQ(reservation.range.first, c.reserved_first);
        EXPECT_EQ(reservation.kinds, c.kinds);
        const std::optional<JobRecord> job = journal().job(reservation.job_id);
        ASSERT_TRUE(job);
        ASSERT_EQ(job->pallets.size(), static_cast<std::size_t>(c.count));
        for (std::size_t i = 0; i < job->pallets.size(); ++i) {
            EXPECT_EQ(job->pallets[i].sscc, build_sscc_18(PREFIX, c.reserved_first + static_cast<std::int64_t>(i)));
            EXPECT_EQ(job->pallets[i].state, PalletState::reserved);
            EXPECT_EQ(job->pallets[i].kind, c.kinds[i]);
        }
    }
}

TEST_P(JournalRules, ABatchPastTheLastSerialOfItsPrefixIsRefused)
{
    const BatchReservation past = reserve(9999, 2, StartChoice::as_given);
    EXPECT_TRUE(past.past_prefix_end);
    EXPECT_EQ(past.last_serial, 9999);
    EXPECT_EQ(past.job_id, 0);
    const BatchReservation last = reserve(9998, 2, StartChoice::as_given);
    EXPECT_FALSE(last.past_prefix_end);
    EXPECT_EQ(journal().next_free_serial(PREFIX), 10000);
    EXPECT_TRUE(reserve(1, 1, StartChoice::next_free).past_prefix_end);
    EXPECT_EQ(last_serial_of_prefix("059011112222"), 99999);
    EXPECT_FALSE(last_serial_of_prefix("05901111222200000"));
}

// A Zebra job that ended partway: its unsent pallets hold no SSCC, so the
// next free serial follows the one that may have arrived.
TEST_P(JournalRules, AJobEndsInTheStatesOfItsPalletsAndUnsentOnesAreFreeAgain)
{
    const BatchReservation job = reserve(1, 5, StartChoice::as_given);
    EXPECT_EQ(journal().next_free_serial(PREFIX), 6);  // reserved counts as issued
    journal().finish_job(job.job_id, {{1, 2, PalletState::printed},
                                      {3, 3, PalletState::uncertain},
                                      {4, 5, PalletState::not_sent}});
    const std::optional<JobRecord> record = journal().job(job.job_id);
    ASSERT_TRUE(record);
    ASSERT_TRUE(record->summary.ended);
    const std::vector<PalletState> states = {PalletState::printed, PalletState::printed, PalletState::uncertain,
                                             PalletState::not_sent, PalletState::not_sent};
    for (std::size_t i = 0; i < states.size(); ++i)
        EXPECT_EQ(record->pallets[i].state, states[i]) << i;
    EXPECT_EQ(journal().next_free_serial(PREFIX), 4);
    const RangeFacts facts = journal().check_range({PREFIX, 3, 3});
    EXPECT_EQ(facts.taken, 1);
    EXPECT_EQ(record->summary.states.at(PalletState::not_sent), 2);
}

TEST_P(JournalRules, AReleasedReservationLeavesNothingBehind)
{
    const BatchReservation job = reserve(1, 3, StartChoice::as_given);
    journal().release_job(job.job_id);
    EXPECT_EQ(journal().next_free_serial(PREFIX), 1);
    EXPECT_TRUE(journal().jobs().empty());
    EXPECT_FALSE(journal().job(job.job_id));
}

// Shared element strings are kept once per job, a pallet's own only where they differ,
// and both come back exactly as printed.
TEST_P(JournalRules, ElementStringsComeBackAsPrinted)
{
    BatchReservationRequest request;
    request.header = header();
    request.range = {PREFIX, 1, 3};
    request.codes = [](const std::string& sscc) {
        std::vector<std::string> codes = codes_of(sscc);
        if (sscc == build_sscc_18(PREFIX, 2))
            codes.push_back("400{sscc}");  // holds the placeholder itself: kept as it is
        return codes;
    };
    const BatchReservation reservation = journal().reserve_batch(request);
    const std::optional<JobRecord> record = journal().job(reservation.job_id);
    ASSERT_TRUE(record);
    for (const PalletRecord& pallet : record->pallets)
        EXPECT_EQ(pallet.codes, request.codes(pallet.sscc)) << pallet.pallet_no;
    EXPECT_EQ(record->form.at("batch"), "06");
}

TEST_P(JournalRules, JobsAreListedNewestFirstAndFiltered)
{
    printed(1, 2, header("Molkerei Kelvardin eG"));
    printed(3, 1, header("ruvo"));
    printed(4, 2, header("Molkerei Kelvardin eG"));
    const std::vector<JobSummary> all = journal().jobs();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].first_sscc, build_sscc_18(PREFIX, 4));
    EXPECT_EQ(all[0].last_sscc, build_sscc_18(PREFIX, 5));
    EXPECT_EQ(all[0].kinds.at(PalletKind::fresh), 2);
    EXPECT_EQ(all[2].recipient, "Molkerei Kelvardin eG");

    JobFilter by_recipient;
    by_recipient.recipient = "ruvo";
    EXPECT_EQ(journal().jobs(by_recipient).size(), 1u);
    JobFilter today;
    today.since = QDate::currentDate();
    today.until = QDate::currentDate();
    EXPECT_EQ(journal().jobs(today).size(), 3u);
    JobFilter yesterday;
    yesterday.until = QDate::currentDate().addDays(-1);
    EXPECT_TRUE(journal().jobs(yesterday).empty());

    const auto history = journal().sscc_history(build_sscc_18(PREFIX, 3));
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].first.recipient, "ruvo");
    EXPECT_EQ(history[0].second.pallet_no, 1);
}

// A job without an end whose owner's lock is gone belonged to a process that
// died: its reserved pallets become "przerwana" and stay issued; a job whose
// owner still holds its lock is left alone.
TEST_F(JournalTest, ReservationsOfDeadProcessesBecomeAbortedAtTheNextOpen)
{
    const BatchReservation dead = reserve(1, 2, StartChoice::as_given);
    const BatchReservation live = reserve(3, 2, StartChoice::as_given);
    open_journal.reset();
    QDir(dir.path()).mkpath("journal-owners");
    QLockFile other_process(dir.file("journal-owners/other.lock"));
    other_process.setStaleLockTime(0);
    ASSERT_TRUE(other_process.tryLock(0));
    run_sql(path(), {"UPDATE jobs SET owner = '424242-gone.lock' WHERE id = " + QString::number(dead.job_id),
                     "UPDATE jobs SET owner = 'other.lock' WHERE id = " + QString::number(live.job_id)});

    const std::optional<JobRecord> dead_job = journal().job(dead.job_id);
    const std::optional<JobRecord> live_job = journal().job(live.job_id);
    ASSERT_TRUE(dead_job && live_job);
    for (const PalletRecord& pallet : dead_job->pallets)
        EXPECT_EQ(pallet.state, PalletState::aborted);
    for (const PalletRecord& pallet : live_job->pallets)
        EXPECT_EQ(pallet.state, PalletState::reserved);
    EXPECT_EQ(journal().next_free_serial(PREFIX), 5);
    EXPECT_EQ(journal().check_range({PREFIX, 1, 2}).taken, 2);  // never handed out again
}

struct FaultCase {
    const char* name;
    std::function<void(const QString& path)> make;
    JournalError::Kind kind;
    const char* words;  // in the message besides the file's name
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class JournalFault : public JournalTest, public testing::WithParamInterface<FaultCase> {};

// A register that is not one, is damaged or is newer is refused before
// anything is written to it, and its bytes stay as they were.
TEST_P(JournalFault, IsRefusedWithTheFileNamedAndLeftAsItWas)
{
    const FaultCase& c = GetParam();
    c.make(path());
    const std::string before = test::read_file_bytes(path());
    try {
        Journal::open(path());
        FAIL() << "no error";
    } catch (const JournalError& error) {
        const std::string message = error.what();
        EXPECT_EQ(error.kind(), c.kind) << message;
        EXPECT_NE(message.find("„" + QDir::toNativeSeparators(path()).toStdString() + "”"), std::string::npos)
            << message;
        EXPECT_NE(message.find(c.words), std::string::npos) << message;
        EXPECT_NE(message.find("Drukowanie jest wstrzymane"), std::string::npos) << message;
    }
    EXPECT_TRUE(test::read_file_bytes(path()) == before);  // compared whole, not printed
}

// A register with 300 reserved pallets, its log folded into the file. Made
// beside `path` and copied there, since this process checks a register it
// opened once only.
void write_register(const QString& path)
{
    const QString made = path + ".made";
    {
        std::unique_ptr<Journal> journal = Journal::open(made);
        BatchReservationRequest request;
        request.header = header();
        request.range = {PREFIX, 1, 300};
        request.codes = codes_of;
        journal->reserve_batch(request);
    }
    run_sql(made, {"PRAGMA wal_checkpoint(TRUNCATE)", "PRAGMA journal_mode=DELETE"});
    test::write_file_bytes(path, test::read_file_bytes(made));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JournalFault,
    testing::Values(
        FaultCase{"not_a_database", [](const QString& path) { test::write_file_bytes(path, "{\"to nie\": \"baza\"}\n"); },
                  JournalError::Kind::not_a_database, "nie jest bazą danych SQLite"},
        FaultCase{"newer_schema",
                  [](const QString& path) {
                      write_register(path);
                      run_sql(path, {"PRAGMA user_version = 99"});
                  },
                  JournalError::Kind::newer_schema, "nowsza wersja programu (schemat 99"},
        FaultCase{"damaged",
                  [](const QString& path) {
                      write_register(path);
                      // A whole page in the middle of the file overwritten.
                      std::string bytes = test::read_file_bytes(path);
                      const std::size_t page = 4096;
                      ASSERT_GT(bytes.size(), 6 * page);
                      for (std::size_t i = 4 * page; i < 5 * page; ++i)
                          bytes[i] = static_cast<char>(0x5a);
                      test::write_file_bytes(path, bytes);
                  },
                  JournalError::Kind::damaged, "uszkodzony"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Another process holding the write lock past the busy timeout: the
// reservation stops, says why, and reserves nothing.
TEST_F(JournalTest, ARegisterLockedPastTheBusyTimeoutStopsTheReservation)
{
    journal();
    open_journal = Journal::open(path(), Journal::Access::read_write, 200);
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "holder");
    {
        other.setDatabaseName(path());
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        ASSERT_TRUE(lock.exec("BEGIN IMMEDIATE"));
        try {
            reserve(1, 3, StartChoice::as_given);
            ADD_FAILURE() << "no error";
        } catch (const JournalError& error) {
            EXPECT_EQ(error.kind(), JournalError::Kind::busy);
            EXPECT_NE(std::string(error.what()).find("zajęty przez inny program dłużej niż 0,2 s"), std::string::npos)
                << error.what();
        }
        QSqlQuery rollback(other);
        rollback.exec("ROLLBACK");
        other.close();
    }
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("holder");
    EXPECT_TRUE(journal().jobs().empty());
    EXPECT_FALSE(reserve(1, 3, StartChoice::as_given).refused);
}

// A register that can't be written (opened read-only here, as a read-only
// folder leaves it; the tests run as root, for whom no folder is read-only):
// the reservation stops and says why.
TEST_F(JournalTest, ARegisterThatCannotBeWrittenStopsTheReservation)
{
    printed(1, 3);
    std::unique_ptr<Journal> reader = Journal::open(path(), Journal::Access::read_only);
    BatchReservationRequest request;
    request.header = header();
    request.range = {PREFIX, 4, 3};
    try {
        reader->reserve_batch(request);
        FAIL() << "no error";
    } catch (const JournalError& error) {
        EXPECT_EQ(error.kind(), JournalError::Kind::read_only);
        EXPECT_EQ(std::string(error.what()), "Rejestr SSCC „" + QDir::toNativeSeparators(path()).toStdString() +
                                                 "”: nie udało się zarezerwować numerów: plik albo jego folder jest "
                                                 "tylko do odczytu. Nic nie zostało wydrukowane.");
    }
    EXPECT_EQ(reader->jobs().size(), 1u);
}

#ifndef _WIN32
// A file size limit stands in for a full disk, as for the PDF: the
// reservation fails with its reason and the register stays as it was.
TEST_F(JournalTest, AFullDiskStopsTheReservationAndKeepsTheRegister)
{
    printed(1, 3);
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = static_cast<rlim_t>(journal().bytes_on_disk() + 4096);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string message;
    try {
        reserve(4, 2000, StartChoice::as_given);
    } catch (const JournalError& error) {
        message = error.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_handler);
    EXPECT_NE(message.find("”: nie udało się zarezerwować numerów: błąd zapisu albo odczytu dysku (plik jest za duży). "
                           "Nic nie zostało wydrukowane."),
              std::string::npos)
        << message;
    open_journal.reset();
    EXPECT_EQ(journal().next_free_serial(PREFIX), 4);
    EXPECT_EQ(journal().jobs().size(), 1u);
}
#endif

}  // namespace
}  // namespace zelvor
