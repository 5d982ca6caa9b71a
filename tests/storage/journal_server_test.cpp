// The SSCC register on the run's PostgreSQL server: what the address allows,
// every way a connection can fail (each refused before anything is reserved,
// in Polish and naming the server), a server that stops answering in the
// middle of a reservation, another station holding the prefix, dead jobs of
// other stations, and stations reserving at once.

#include "storage/journal.h"

#include "core/gs1_core.h"
#include "storage/journal_server_address.h"
#include "support/application_environment.h"
#include "support/loopback_proxy.h"
#include "support/postgres_test_server.h"
#include "support/stand_in_printer.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace zelvor {
namespace {

inline const bool application_added = test::add_application_environment<QCoreApplication>("test_storage");

constexpr const char* PREFIX = "0590111122220";

JobHeader header()
{
    JobHeader job;
    job.station = "stanowisko-2";
    job.program_version = "1.0.0";
    job.recipient = "Molkerei Kelvardin eG";
    job.layout_name = "kelvardin_a5";
    job.batch = "06";
    job.form = {{"batch", "06"}, {"prefix", PREFIX}};
    job.mode = JobMode::pdf;
    job.output = "/tmp/gs1_labels_print.pdf";
    return job;
}

BatchReservationRequest request(std::int64_t first, std::int64_t count, StartChoice start)
{
    BatchReservationRequest wanted;
    wanted.header = header();
    wanted.range = {PREFIX, first, count};
    wanted.start = start;
    wanted.codes = [](const std::string& sscc) { return std::vector<std::string>{"00" + sscc}; };
    return wanted;
}

// Sets an environment variable for the test's length.
// A port on 127.0.0.1 where nothing listens.
quint16 closed_port()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

std::string shown(const test::PostgresServer& server, const QString& database, int port = 0)
{
    return "„" + server.host.toStdString() + ":" + std::to_string(port != 0 ? port : server.port) + "/" +
           database.toStdString() + "”";
}

class JournalServer : public testing::Test {
protected:
    void SetUp() override
    {
        ZELVOR_NEED_POSTGRES(found);
        server = found;
        database = std::make_unique<test::ServerDatabase>(*server);
        Journal::open(database->admin_uri());  // the owner creates the schema
    }

    // The message of the JournalError that opening `uri` raises, with its kind.
    std::pair<JournalError::Kind, std::string> open_error(const QString& uri, int busy_timeout_ms = 1000)
    {
        try {
            Journal::open(uri, Journal::Access::read_write, busy_timeout_ms);
        } catch (const JournalError& error) {
            return {error.kind(), error.what()};
        }
        ADD_FAILURE() << "no error for " << uri.toStdString();
        return {JournalError::Kind::failed, ""};
    }

    std::int64_t jobs_on_server() { return database->admin_value("SELECT COUNT(*) FROM jobs").toLongLong(); }

    const test::PostgresServer* server = nullptr;
    std::unique_ptr<test::ServerDatabase> database;
};

TEST_F(JournalServer, TheAddressTakesNoPasswordAndChecksTheCertificateUnlessItSaysOtherwise)
{
    const QString uri = "postgresql://zelvor_station:tajne@db.zaklad.example:5433/zelvor";
    try {
        journal_server::parse_server_address(uri, 5000);
        FAIL() << "a password was taken";
    } catch (const JournalError& error) {
        const std::string message = error.what();
        EXPECT_EQ(error.kind(), JournalError::Kind::bad_address);
        EXPECT_NE(message.find("„db.zaklad.example:5433/zelvor”"), std::string::npos) << message;
        EXPECT_NE(message.find("~/.pgpass"), std::string::npos) << message;
        EXPECT_NE(message.find("%APPDATA%\\postgresql\\pgpass.conf"), std::string::npos) << message;
        EXPECT_NE(message.find("pg_service.conf"), std::string::npos) << message;
        EXPECT_EQ(message.find("tajne"), std::string::npos) << message;
    }
    struct Case {
        int line;
        const char* uri;
        const char* sslmode;
        const char* shown;
    };
    const Case cases[] = {
        {__LINE__, "postgresql://zelvor_station@db.zaklad.example/zelvor", "verify-full", "db.zaklad.example:5432/zelvor"},
        {__LINE__, "postgresql://db:6543/gs1?sslmode=require", "require", "db:6543/gs1"},
        {__LINE__, "postgres://stacja@10.1.2.3/", "verify-full", "10.1.2.3:5432/stacja"},
        {__LINE__, "postgresql:///zelvor?service=zaklad", "", "usługa zaklad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const journal_server::ServerAddress address = journal_server::parse_server_address(c.uri, 5000);
        EXPECT_EQ(address.sslmode, c.sslmode);
        EXPECT_EQ(address.shown, c.shown);
        const std::string* mode = address.parameter("sslmode");
        EXPECT_EQ(mode != nullptr ? *mode : std::string(), c.sslmode);
    }
    try {
        journal_server::parse_server_address("postgresql://host/baza?nieznana_opcja=1", 5000);
        ADD_FAILURE() << "an unknown option was taken";
    } catch (const JournalError& error) {
        EXPECT_EQ(error.kind(), JournalError::Kind::bad_address);
        EXPECT_NE(std::string(error.what()).find("nie jest poprawnym adresem serwera PostgreSQL"), std::string::npos);
    }
}

// Each fault of the connection, told by where it failed and naming the server.
TEST_F(JournalServer, EachFaultOfTheConnectionIsToldInPolishAndNamesTheServer)
{
    test::TempDataDir files;
    test::write_file_bytes(files.file("pgpass-empty"), "");
    QFile::setPermissions(files.file("pgpass-empty"), QFile::ReadOwner | QFile::WriteOwner);  // else libpq skips it
    test::LoopbackProxy silent(static_cast<quint16>(server->port));
    silent.stall();
    const quint16 nothing = closed_port();
    struct Case {
        int line;
        QString uri;
        const char* variable;  // set for the case, or nullptr
        QString value;
        JournalError::Kind kind;
        std::string server_named;
        const char* words;
    };
    const QString db = database->name();
    const Case cases[] = {
        {__LINE__, test::server_uri(*server, server->station_role, db, "?connect_timeout=2", nothing), nullptr, {},
         JournalError::Kind::refused, shown(*server, db, nothing), "odrzucił połączenie na porcie"},
        {__LINE__, test::server_uri(*server, server->station_role, db, "?connect_timeout=2", silent.port()), nullptr, {},
         JournalError::Kind::unreachable, shown(*server, db, silent.port()), "nie odpowiada (brak odpowiedzi w ciągu 2 s)"},
        {__LINE__, database->station_uri(), "PGPASSFILE", server->wrong_passfile, JournalError::Kind::authentication,
         shown(*server, db), "nie przyjął hasła roli „zelvor_station”"},
        {__LINE__, database->station_uri(), "PGPASSFILE", files.file("pgpass-empty"),
         JournalError::Kind::authentication, shown(*server, db), "wymaga hasła roli „zelvor_station”"},
        {__LINE__, test::server_uri(*server, server->blocked_role, db), nullptr, {}, JournalError::Kind::refused,
         shown(*server, db), "odmówił połączenia: „pg_hba.conf rejects connection"},
        {__LINE__, database->station_uri("?sslmode=disable"), nullptr, {}, JournalError::Kind::refused,
         shown(*server, db), "odmówił połączenia: „no pg_hba.conf entry"},
        {__LINE__, test::server_uri(*server, server->station_role, "brak_takiej_bazy"), nullptr, {},
         JournalError::Kind::refused, shown(*server, "brak_takiej_bazy"), "database \"brak_takiej_bazy\" does not exist"},
        {__LINE__, database->station_uri(), "PGSSLROOTCERT", server->other_ca, JournalError::Kind::tls,
         shown(*server, db), "nie pochodzi od zaufanego urzędu certyfikacji"},
        {__LINE__, database->station_uri(), "PGSSLROOTCERT", files.file("brak-ca.crt"), JournalError::Kind::tls,
         shown(*server, db), "brak pliku z certyfikatem urzędu certyfikacji (CA) serwera"},
        {__LINE__,
         "postgresql://" + server->station_role + "@localhost:" + QString::number(server->port) + "/" + db +
             "?hostaddr=127.0.0.1&host=inna-nazwa.example",
         nullptr, {}, JournalError::Kind::tls, "„inna-nazwa.example:" + std::to_string(server->port) + "/" + db.toStdString() + "”",
         "wystawiony na inną nazwę niż „inna-nazwa.example”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::optional<test::ScopedEnvironmentVariable> variable;
        if (c.variable != nullptr)
            variable.emplace(c.variable, c.value.toUtf8());
        const auto [kind, message] = open_error(c.uri);
        EXPECT_EQ(kind, c.kind) << message;
        EXPECT_NE(message.find("Rejestr SSCC na serwerze " + c.server_named + ": nie można się połączyć: "),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find(c.words), std::string::npos) << message;
        EXPECT_NE(message.find("Drukowanie jest wstrzymane"), std::string::npos) << message;
    }
}

TEST_F(JournalServer, ARegisterOfANewerProgramIsRefusedNamingTheServer)
{
    database->run_as_admin({"UPDATE register_schema SET version = 99"});
    const auto [kind, message] = open_error(database->station_uri());
    EXPECT_EQ(kind, JournalError::Kind::newer_schema) << message;
    EXPECT_NE(message.find("Rejestr SSCC na serwerze " + shown(*server, database->name()) +
                           " zapisała nowsza wersja programu (schemat 99"),
              std::string::npos)
        << message;
}

// The station role reads and writes rows: a schema it finds missing it can't
// make, and says who can; the owner makes it, and the station prints.
TEST_F(JournalServer, TheSchemaIsMadeByItsOwnerAndUsedByTheStations)
{
    test::ServerDatabase bare(*server);
    const auto [kind, message] = open_error(bare.station_uri());
    EXPECT_EQ(kind, JournalError::Kind::no_privilege) << message;
    EXPECT_NE(message.find("może tylko czytać i zapisywać wiersze"), std::string::npos) << message;
    EXPECT_NE(message.find("register init"), std::string::npos) << message;
    EXPECT_EQ(bare.admin_value("SELECT to_regclass('jobs') IS NULL").toBool(), true);  // nothing half made

    Journal::open(bare.admin_uri());
    EXPECT_EQ(bare.admin_value("SELECT MAX(version) FROM register_schema").toInt(), JOURNAL_SCHEMA_VERSION);
    std::unique_ptr<Journal> station = Journal::open(bare.station_uri());
    const BatchReservation reservation = station->reserve_batch(request(1, 3, StartChoice::next_free));
    EXPECT_EQ(reservation.range.first, 1);
    station->finish_job(reservation.job_id, {{1, 3, PalletState::printed}});
    EXPECT_EQ(station->next_free_serial(PREFIX), 4);
    EXPECT_EQ(station->bytes_on_disk(), 0);
}

// Another station holds the prefix's counter (its reservation runs): this one
// waits its busy timeout, then stops without a reservation and says why.
TEST_F(JournalServer, APrefixHeldByAnotherStationPastTheBusyTimeoutStopsTheReservation)
{
    std::unique_ptr<Journal> station = Journal::open(database->station_uri(), Journal::Access::read_write, 500);
    station->reserve_batch(request(1, 1, StartChoice::next_free));  // the prefix's counter row exists
    test::AdminSession other(*server, database->name());
    ASSERT_TRUE(other.exec("BEGIN"));
    ASSERT_TRUE(other.exec("SELECT * FROM sscc_counters WHERE prefix = '" + QString(PREFIX) + "' FOR UPDATE"));
    try {
        station->reserve_batch(request(1, 3, StartChoice::next_free));
        ADD_FAILURE() << "no error";
    } catch (const JournalError& error) {
        EXPECT_EQ(error.kind(), JournalError::Kind::busy) << error.what();
        EXPECT_NE(std::string(error.what()).find("zajęty przez inne stanowisko dłużej niż 0,5 s"), std::string::npos)
            << error.what();
    }
    other.exec("ROLLBACK");
    EXPECT_EQ(jobs_on_server(), 1);
    EXPECT_EQ(station->reserve_batch(request(1, 3, StartChoice::next_free)).range.first, 2);
}

// The network between station and server dies while the station waits in its
// reservation: the station gives up after its answer limit with a message that
// names the server, and the server rolls the half-made reservation back, so
// that the prefix is free for the other stations again.
TEST_F(JournalServer, AServerThatStopsAnsweringMidReservationStopsItAndLeavesNothing)
{
    test::LoopbackProxy network(static_cast<quint16>(server->port));
    const QString through_proxy =
        test::server_uri(*server, server->station_role, database->name(), {}, network.port());
    {
        std::unique_ptr<Journal> other = Journal::open(database->station_uri());
        other->reserve_batch(request(1, 2, StartChoice::next_free));
    }
    test::AdminSession holder(*server, database->name());
    ASSERT_TRUE(holder.exec("BEGIN"));
    ASSERT_TRUE(holder.exec("SELECT * FROM sscc_counters WHERE prefix = '" + QString(PREFIX) + "' FOR UPDATE"));

    constexpr int busy_ms = 3000;
    std::string message;
    JournalError::Kind kind = JournalError::Kind::failed;
    std::atomic<bool> done{false};
    QElapsedTimer took;
    // A QThread, as the program's workers: a thread Qt doesn't know may not end cleanly under Wine.
    std::unique_ptr<QThread> station(QThread::create([&] {
        try {
            std::unique_ptr<Journal> journal = Journal::open(through_proxy, Journal::Access::read_write, busy_ms);
            took.start();
            journal->reserve_batch(request(1, 5, StartChoice::next_free));
        } catch (const JournalError& error) {
            kind = error.kind();
            message = error.what();
        }
        done = true;
    }));
    station->start();
    // The station waits for the prefix inside its transaction; then the network dies and the prefix is let go.
    const bool waiting = test::eventually(
        [&] {
            // Asked outside the holder's transaction, which sees the activity as it was at its start.
            return database
                       ->admin_value("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                                     "datname = current_database()")
                       .toInt() == 1;
        },
        10000);
    EXPECT_TRUE(waiting);
    network.stall();
    holder.exec("ROLLBACK");
    station->wait();
    EXPECT_EQ(kind, JournalError::Kind::stalled) << message;
    EXPECT_NE(message.find("na serwerze " + shown(*server, database->name(), network.port())), std::string::npos)
        << message;
    EXPECT_NE(message.find("serwer przestał odpowiadać (brak odpowiedzi przez " +
                           std::to_string(journal_server::answer_timeout_ms(busy_ms) / 1000) + " s)"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("Nic nie zostało wydrukowane."), std::string::npos) << message;
    EXPECT_LT(took.elapsed(), journal_server::answer_timeout_ms(busy_ms) + 5000);

    // Another station gets the prefix once the server has rolled the silent station's transaction back.
    std::unique_ptr<Journal> next = Journal::open(database->station_uri(), Journal::Access::read_write, 15000);
    const BatchReservation reservation = next->reserve_batch(request(1, 5, StartChoice::next_free));
    EXPECT_EQ(reservation.range.first, 3);
    EXPECT_EQ(jobs_on_server(), 2);
}

// A job without an end belongs to a live process while that process's
// session holds the job's advisory lock; once the session is gone its
// reserved pallets become "przerwana" and stay issued.
TEST_F(JournalServer, ReservationsOfStationsThatAreGoneBecomeAbortedAtTheNextOpen)
{
    std::int64_t live_id = 0;
    std::int64_t dead_id = 0;
    {
        std::unique_ptr<Journal> journal = Journal::open(database->station_uri());
        live_id = journal->reserve_batch(request(1, 2, StartChoice::as_given)).job_id;
        dead_id = journal->reserve_batch(request(3, 2, StartChoice::as_given)).job_id;
    }
    test::AdminSession live_station(*server, database->name());
    ASSERT_TRUE(live_station.exec("SELECT pg_advisory_lock(77)"));
    database->run_as_admin({"UPDATE jobs SET owner = 'pg-4d' WHERE id = " + QString::number(live_id),
                            "UPDATE jobs SET owner = 'pg-4e' WHERE id = " + QString::number(dead_id)});
    std::unique_ptr<Journal> journal = Journal::open(database->station_uri());
    const std::optional<JobRecord> live = journal->job(live_id);
    const std::optional<JobRecord> dead = journal->job(dead_id);
    ASSERT_TRUE(live && dead);
    for (const PalletRecord& pallet : live->pallets)
        EXPECT_EQ(pallet.state, PalletState::reserved);
    for (const PalletRecord& pallet : dead->pallets)
        EXPECT_EQ(pallet.state, PalletState::aborted);
    EXPECT_EQ(journal->next_free_serial(PREFIX), 5);
    EXPECT_EQ(journal->check_range({PREFIX, 3, 2}).taken, 2);
}

// While its job runs, the process holds the job's advisory lock, which every
// station sees taken; the job's own end records its states even after the
// server had lost the lock (as a restart does) and another station took the
// job for dead.
TEST_F(JournalServer, ARunningJobsLockIsHeldUntilItsEndAndItsEndIsRecorded)
{
    std::unique_ptr<Journal> mine = Journal::open(database->station_uri());
    BatchReservation running = mine->reserve_batch(request(1, 3, StartChoice::next_free));
    const QString owner =
        database->admin_value("SELECT owner FROM jobs WHERE id = " + QString::number(running.job_id)).toString();
    ASSERT_TRUE(owner.startsWith("pg-")) << owner.toStdString();
    const QString key = QString::number(owner.mid(3).toLongLong(nullptr, 16));
    test::AdminSession other(*server, database->name());
    EXPECT_FALSE(other.value("SELECT pg_try_advisory_lock(" + key + ")").toBool());
    running.owner.reset();  // the job's end lets the lock go
    EXPECT_TRUE(test::eventually([&] {
        const bool taken = other.value("SELECT pg_try_advisory_lock(" + key + ")").toBool();
        if (taken)
            other.exec("SELECT pg_advisory_unlock(" + key + ")");
        return taken;
    }));

    database->run_as_admin({"UPDATE pallets SET state = 'przerwana' WHERE job_id = " + QString::number(running.job_id)});
    mine->finish_job(running.job_id, {{1, 2, PalletState::printed}, {3, 3, PalletState::not_sent}});
    const std::optional<JobRecord> record = mine->job(running.job_id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->pallets[0].state, PalletState::printed);
    EXPECT_EQ(record->pallets[2].state, PalletState::not_sent);
    EXPECT_EQ(mine->next_free_serial(PREFIX), 3);
}

// Stations reserving from the next free serial at once, each on its own
// connection: every range is whole and no two share an SSCC.
TEST_F(JournalServer, StationsReservingAtOnceGetDisjointRanges)
{
    constexpr int stations = 8;
    constexpr int rounds = 5;
    std::vector<std::vector<std::string>> issued(stations);
    std::vector<std::string> errors(stations);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int s = 0; s < stations; ++s) {
        threads.emplace_back(QThread::create([&, s] {
            try {
                std::unique_ptr<Journal> journal = Journal::open(database->station_uri());
                for (int round = 0; round < rounds; ++round) {
                    const BatchReservation got = journal->reserve_batch(request(1, 7, StartChoice::next_free));
                    journal->finish_job(got.job_id, {{1, 7, PalletState::printed}});
                    issued[s].insert(issued[s].end(), got.ssccs.begin(), got.ssccs.end());
                }
            } catch (const std::exception& error) {
                errors[s] = error.what();
            }
        }));
        threads.back()->start();
    }
    for (const std::unique_ptr<QThread>& thread : threads)
        thread->wait();
    std::set<std::string> all;
    for (int s = 0; s < stations; ++s) {
        EXPECT_EQ(errors[s], "") << s;
        all.insert(issued[s].begin(), issued[s].end());
    }
    EXPECT_EQ(all.size(), static_cast<std::size_t>(stations * rounds * 7));
    EXPECT_EQ(*all.rbegin(), build_sscc_18(PREFIX, stations * rounds * 7));
}

// Whatever a station does, the server keeps an SSCC issued as new once.
TEST_F(JournalServer, TheServerRefusesAnSsccIssuedAsNewTwice)
{
    std::unique_ptr<Journal> journal = Journal::open(database->station_uri());
    const std::int64_t job_id = journal->reserve_batch(request(1, 3, StartChoice::as_given)).job_id;
    test::AdminSession other(*server, database->name());
    const QString sscc = QString::fromStdString(build_sscc_18(PREFIX, 2));
    const QString error = other.attempt("INSERT INTO pallets (job_id, pallet_no, sscc, kind, state) VALUES (" +
                                        QString::number(job_id) + ", 9, " + sscc + ", 'nowa', 'wydrukowana')");
    EXPECT_TRUE(error.contains("pallets_issued_once")) << error.toStdString();
    EXPECT_EQ(other.attempt("INSERT INTO pallets (job_id, pallet_no, sscc, kind, state) VALUES (" +
                            QString::number(job_id) + ", 9, " + sscc + ", 'ponowna', 'wydrukowana')"),
              QString());
}

}  // namespace
}  // namespace zelvor
