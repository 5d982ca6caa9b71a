// Several stations, one register on the run's PostgreSQL server, from
// outside: two data directories ("stations") printing with four processes
// each at once, the register given for one run, a station moved from its own
// file with `register migrate`, a network that stops forwarding, and a server
// killed during a job and started again.

#include "core/gs1_core.h"
#include "storage/journal.h"
#include "support/loopback_proxy.h"
#include "support/postgres_test_server.h"
#include "support/stand_in_printer.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

struct Station {
    test::TempDataDir data_dir;
    test::TempDataDir out_dir;
};

class ServerStations : public testing::Test {
protected:
    void SetUp() override
    {
        ZELVOR_NEED_POSTGRES(found);
        server = found;
        database = std::make_unique<test::ServerDatabase>(*server);
        Journal::open(database->admin_uri());  // the owner makes the schema once
    }

    // register.json of the station names the server.
    void use_server(Station& station, const QString& uri)
    {
        test::write_file_bytes(station.data_dir.file("register.json"),
                               "{\"server\": \"" + uri.toStdString() + "\"}");
    }

    QStringList at(Station& station, const QStringList& words) const
    {
        return QStringList{"--data-dir", station.data_dir.path()} + words;
    }
    CliResult run(Station& station, const QStringList& words) { return test::run_cli(at(station, words), environment()); }
    QStringList environment() const { return {"XDG_RUNTIME_DIR=" + runtime_dir.path()}; }

    QProcess* start_cli(Station& station, const QStringList& words)
    {
        auto* process = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime_dir.path());
        process->setProcessEnvironment(env);
        process->start(qEnvironmentVariable("ZELVOR_CLI"), at(station, words));
        process->closeWriteChannel();
        return process;
    }

    static QStringList kelvardin() { return {"--recipient", "Molkerei Kelvardin eG"}; }
    std::int64_t on_server(const QString& sql) { return database->admin_value(sql).toLongLong(); }

    const test::PostgresServer* server = nullptr;
    std::unique_ptr<test::ServerDatabase> database;
    test::TempDataDir runtime_dir;
};

// Two stations, four processes each, all from the next free serial of one
// prefix at once: every SSCC is issued once, and together they are 1..24.
TEST_F(ServerStations, TwoStationsOfFourProcessesEachIssueEverySsccOnce)
{
    Station first;
    Station second;
    use_server(first, database->station_uri());
    use_server(second, database->station_uri());
    std::vector<std::unique_ptr<QProcess>> running;
    for (int i = 0; i < 8; ++i) {
        Station& station = i % 2 == 0 ? first : second;
        running.emplace_back(start_cli(station, QStringList{"pdf"} + kelvardin() +
                                                    QStringList{"--field", "pallets=3", "--output",
                                                                station.out_dir.file(QString("p%1.pdf").arg(i))}));
    }
    for (auto& process : running) {
        ASSERT_TRUE(process->waitForFinished(300000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }
    EXPECT_EQ(on_server("SELECT COUNT(*) FROM jobs"), 8);
    EXPECT_EQ(on_server("SELECT COUNT(*) FROM pallets WHERE state = 'wydrukowana'"), 24);
    EXPECT_EQ(on_server("SELECT COUNT(DISTINCT sscc) FROM pallets"), 24);
    EXPECT_EQ(on_server("SELECT MAX(sscc) FROM pallets"), std::stoll(sscc(24)));
    EXPECT_EQ(on_server("SELECT MIN(sscc) FROM pallets"), std::stoll(sscc(1)));
    // Each station's journal is the shared one.
    const CliResult journal = run(second, {"journal"});
    ASSERT_EQ(journal.exit_code, 0) << journal.err;
    EXPECT_EQ(std::count(journal.out.begin(), journal.out.end(), '\n'), 8) << journal.out;
    EXPECT_FALSE(QFileInfo::exists(first.data_dir.file("journal.sqlite")));
}

// --register names the server for one run: register.json stays as it is and
// the station's own file is not touched.
TEST_F(ServerStations, OneRunTakesTheServerFromTheCommandLine)
{
    Station station;
    const CliResult printed = run(station, QStringList{"--register", database->station_uri(), "zpl"} + kelvardin() +
                                               QStringList{"--output", station.out_dir.file("a.zpl")});
    ASSERT_EQ(printed.exit_code, 0) << printed.err;
    EXPECT_EQ(on_server("SELECT COUNT(*) FROM pallets"), 3);
    EXPECT_FALSE(QFileInfo::exists(station.data_dir.file("register.json")));
    EXPECT_FALSE(QFileInfo::exists(station.data_dir.file("journal.sqlite")));
    const CliResult status = run(station, {"--register", database->station_uri(), "register"});
    EXPECT_EQ(status.exit_code, 0) << status.err;
    EXPECT_NE(status.out.find("(opcja --register)"), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("Można drukować."), std::string::npos) << status.out;
    const CliResult password =
        run(station, {"--register", "postgresql://zelvor_station:tajne@127.0.0.1/baza", "register"});
    EXPECT_EQ(password.exit_code, 1);
    EXPECT_NE(password.err.find("zawiera hasło"), std::string::npos) << password.err;
}

// A station with a history of its own moves to the server: `register
// migrate` copies it and switches the station; a second station whose file
// holds SSCCs the server has issued meanwhile is refused with their list, and
// keeps its file and its settings as they were.
TEST_F(ServerStations, MigrateMovesAStationOrListsTheSsccsThatClash)
{
    Station moving;
    ASSERT_EQ(run(moving, QStringList{"zpl"} + kelvardin() + QStringList{"--output", moving.out_dir.file("1.zpl")}).exit_code, 0);
    ASSERT_EQ(run(moving, QStringList{"zpl"} + kelvardin() + QStringList{"--output", moving.out_dir.file("2.zpl")}).exit_code, 0);
    Station staying;
    ASSERT_EQ(run(staying, QStringList{"zpl"} + kelvardin() + QStringList{"--output", staying.out_dir.file("1.zpl")}).exit_code, 0);

    const CliResult moved = run(moving, {"register", "migrate", "--to", database->station_uri()});
    ASSERT_EQ(moved.exit_code, 0) << moved.err;
    EXPECT_NE(moved.out.find("2 zadania, 6 palet"), std::string::npos) << moved.out;
    const CliResult status = run(moving, {"register", "status"});
    EXPECT_NE(status.out.find("serwer „127.0.0.1:"), std::string::npos) << status.out;
    const CliResult next = run(moving, QStringList{"zpl"} + kelvardin() + QStringList{"--output", moving.out_dir.file("3.zpl")});
    ASSERT_EQ(next.exit_code, 0) << next.err;
    EXPECT_NE((next.out + next.err).find(sscc(7)), std::string::npos) << next.out << next.err;

    const std::string file_before = test::read_file_bytes(staying.data_dir.file("journal.sqlite"));
    const CliResult refused = run(staying, {"register", "migrate", "--to", database->station_uri()});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("Nie przeniesiono rejestru"), std::string::npos) << refused.err;
    for (int serial = 1; serial <= 3; ++serial) {
        // Appended rather than "literal" + a temporary: g++ 12 at -O3 warns falsely inside that operator.
        std::string line("\n");
        line.append(sscc(serial));
        EXPECT_NE(refused.err.find(line), std::string::npos) << refused.err;
    }
    EXPECT_TRUE(test::read_file_bytes(staying.data_dir.file("journal.sqlite")) == file_before);
    EXPECT_FALSE(QFileInfo::exists(staying.data_dir.file("register.json")));
    EXPECT_EQ(on_server("SELECT COUNT(*) FROM jobs"), 3);
}

// The network to the server stops forwarding: a print that can't reach it
// stops before any output; a job whose end can't be recorded says so, and
// once the connection is gone for good the job counts as issued ("przerwana").
TEST_F(ServerStations, ANetworkThatStopsForwardingStopsThePrintAndItsJobStaysIssued)
{
    Station station;
    auto network = std::make_unique<test::LoopbackProxy>(static_cast<quint16>(server->port));
    const QString through =
        test::server_uri(*server, server->station_role, database->name(), "?connect_timeout=2", network->port());
    network->stall();
    const CliResult silent = run(station, QStringList{"--register", through, "pdf"} + kelvardin() +
                                              QStringList{"--output", station.out_dir.file("none.pdf")});
    EXPECT_EQ(silent.exit_code, 1);
    EXPECT_NE(silent.err.find("na serwerze „127.0.0.1:" + std::to_string(network->port())), std::string::npos)
        << silent.err;
    EXPECT_NE(silent.err.find("nie odpowiada"), std::string::npos) << silent.err;
    EXPECT_FALSE(QFileInfo::exists(station.out_dir.file("none.pdf")));
    EXPECT_EQ(on_server("SELECT COUNT(*) FROM jobs"), 0);

    // Mid-job: the printer holds the job after two labels while the network dies.
    network->resume();
    test::StandInBehaviour behaviour;
    behaviour.stall_after_formats = 2;
    test::StandInPrinter printer(behaviour);
    std::unique_ptr<QProcess> job(start_cli(station, QStringList{"--register", through, "zpl"} + kelvardin() +
                                                         QStringList{"--printer", QString::fromStdString(printer.address())}));
    ASSERT_TRUE(test::eventually([&] { return printer.formats().size() >= 2; }, 60000));
    network->stall();
    ASSERT_TRUE(job->waitForFinished(120000));
    EXPECT_EQ(job->exitCode(), 1);
    const std::string err = job->readAllStandardError().toStdString();
    EXPECT_NE(err.find("na serwerze „127.0.0.1:" + std::to_string(network->port())), std::string::npos) << err;
    network.reset();  // the dead connections end: the server lets the job's lock go
    EXPECT_TRUE(test::eventually([&] {
        return on_server("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND database = (SELECT oid FROM "
                         "pg_database WHERE datname = current_database())") == 0;
    }));
    const CliResult journal = run(station, {"--register", database->station_uri(), "journal"});
    ASSERT_EQ(journal.exit_code, 0) << journal.err;
    EXPECT_NE(journal.out.find(" | palet: 3 | " + sscc(1) + "–" + sscc(3) + " | nowa | przerwana | "), std::string::npos)
        << journal.out;
}

// A private server for the test that kills it: the others' server goes on.
class KilledServer : public ServerStations {
protected:
    void SetUp() override
    {
#ifdef _WIN32
        GTEST_SKIP() << "the server is killed and started again by a bash script, which a Windows program under "
                        "Wine cannot run; the Linux run of this test covers it";
#endif
        ServerStations::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_EQ(control("start", server->state_dir), 0);
        const std::string state = test::read_file_bytes(QDir(state_dir.path()).filePath("server.json"));
        const nlohmann::json parsed = nlohmann::json::parse(state, nullptr, false);
        const int port = parsed.is_object() ? parsed.value("port", 0) : 0;
        ASSERT_GT(port, 0) << state;
        own = *server;
        own.port = port;
        own_database = std::make_unique<test::ServerDatabase>(own);
        Journal::open(own_database->admin_uri());
    }
    void TearDown() override
    {
        own_database.reset();
        if (own.port != 0)  // started (a skipped or failed start leaves nothing to stop)
            control("stop");
    }
    int control(const QString& action, const QString& like = {})
    {
        QStringList words{server->script, action, state_dir.path()};
        if (!like.isEmpty())
            words << like;
        return QProcess::execute("bash", words);
    }

    test::TempDataDir state_dir;
    test::PostgresServer own;
    std::unique_ptr<test::ServerDatabase> own_database;
};

// The server dies in the middle of a job and comes back: the job says that
// its end could not be recorded, and its SSCCs stay issued ("przerwana"), so
// the next job goes on after them.
TEST_F(KilledServer, AServerKilledDuringAJobAndRestartedKeepsTheJobsSsccsIssued)
{
    Station station;
    use_server(station, own_database->station_uri());
    test::StandInBehaviour behaviour;
    behaviour.stall_after_formats = 1;
    test::StandInPrinter printer(behaviour);
    std::unique_ptr<QProcess> job(start_cli(station, QStringList{"zpl"} + kelvardin() +
                                                         QStringList{"--printer", QString::fromStdString(printer.address())}));
    ASSERT_TRUE(test::eventually([&] { return !printer.formats().empty(); }, 60000));
    ASSERT_EQ(control("kill"), 0);
    ASSERT_TRUE(job->waitForFinished(120000));
    EXPECT_EQ(job->exitCode(), 1);
    const std::string err = job->readAllStandardError().toStdString();
    EXPECT_NE(err.find("Rejestr SSCC na serwerze „127.0.0.1:" + std::to_string(own.port)), std::string::npos) << err;

    ASSERT_EQ(control("restart"), 0);
    const CliResult journal = run(station, {"journal"});
    ASSERT_EQ(journal.exit_code, 0) << journal.err;
    EXPECT_NE(journal.out.find(" | palet: 3 | " + sscc(1) + "–" + sscc(3) + " | nowa | przerwana | "), std::string::npos)
        << journal.out;
    const CliResult next = run(station, QStringList{"zpl"} + kelvardin() + QStringList{"--output", station.out_dir.file("n.zpl")});
    ASSERT_EQ(next.exit_code, 0) << next.err;
    EXPECT_NE((next.out + next.err).find(sscc(4) + "–" + sscc(6)), std::string::npos) << next.out << next.err;
}

}  // namespace
}  // namespace zelvor
