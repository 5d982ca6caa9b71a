#include "support/postgres_test_server.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <mutex>

namespace zelvor::test {

namespace {

constexpr const char* STATE_VARIABLE = "ZELVOR_TEST_POSTGRES";

struct Found {
    PostgresServer server;
    std::string why;
    bool found = false;
};

Found find_server()
{
    Found result;
    const QString dir = qEnvironmentVariable(STATE_VARIABLE);
    if (dir.isEmpty()) {
        result.why = std::string(STATE_VARIABLE) +
                     " is not set: the PostgreSQL tests run under ctest, whose fixture starts the run's server";
        return result;
    }
    QFile file(QDir(dir).filePath("server.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        result.why = "the test server's state " + file.fileName().toStdString() +
                     " is missing: postgres_server.sh start did not run or failed";
        return result;
    }
    const nlohmann::json state = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    if (!state.is_object() || state.value("status", "") != "running") {
        result.why = "the test run has no PostgreSQL server: " +
                     (state.is_object() ? state.value("reason", std::string("unknown")) : std::string("bad state file"));
        return result;
    }
    const auto text = [&state](const char* key) { return QString::fromStdString(state.value(key, std::string())); };
    const auto file_in_state = [&](const char* key) { return QDir(dir).filePath(text(key)); };
    PostgresServer& server = result.server;
    server.state_dir = dir;
    server.host = text("host");
    server.port = state.value("port", 0);
    server.admin_role = text("admin_role");
    server.station_role = text("station_role");
    server.blocked_role = text("blocked_role");
    server.passfile = file_in_state("passfile");
    server.wrong_passfile = file_in_state("wrong_passfile");
    server.ca = file_in_state("ca");
    server.other_ca = file_in_state("other_ca");
    server.script = text("script");
    result.found = true;
    return result;
}

std::atomic<int> connection_counter{0};

// Runs `work` on a fresh admin connection to `database`.
template <typename Work>
void with_admin(const PostgresServer& server, const QString& database, Work work)
{
    const QString name = "zelvor_test_admin_" + QString::number(++connection_counter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setConnectOptions("host=" + server.host + ";port=" + QString::number(server.port) + ";user=" +
                             server.admin_role + ";dbname=" + database + ";sslmode=verify-full;connect_timeout=10");
        if (!db.open())
            ADD_FAILURE() << "admin connection to " << database.toStdString() << ": "
                          << db.lastError().text().toStdString();
        else
            work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace

bool postgres_server_expected()
{
    return !qEnvironmentVariableIsEmpty(STATE_VARIABLE);
}

const PostgresServer* postgres_server(std::string& why)
{
    static const Found found = [] {
        Found result = find_server();
        if (result.found) {
            qputenv("PGPASSFILE", QDir::toNativeSeparators(result.server.passfile).toUtf8());
            qputenv("PGSSLROOTCERT", QDir::toNativeSeparators(result.server.ca).toUtf8());
        }
        return result;
    }();
    why = found.why;
    return found.found ? &found.server : nullptr;
}

QString server_uri(const PostgresServer& server, const QString& role, const QString& database, const QString& query,
                   int port)
{
    return "postgresql://" + role + "@" + server.host + ":" + QString::number(port != 0 ? port : server.port) + "/" +
           database + query;
}

void run_admin_sql(const PostgresServer& server, const QString& database, const QStringList& statements)
{
    with_admin(server, database, [&statements](QSqlDatabase& db) {
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            if (!query.exec(statement)) {
                ADD_FAILURE() << statement.toStdString() << ": " << query.lastError().text().toStdString();
                return;
            }
        }
    });
}

QVariant admin_value(const PostgresServer& server, const QString& database, const QString& sql)
{
    QVariant value;
    with_admin(server, database, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (query.exec(sql) && query.next())
            value = query.value(0);
        else
            ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
    });
    return value;
}

AdminSession::AdminSession(const PostgresServer& server, const QString& database)
    : name_("zelvor_test_session_" + QString::number(++connection_counter))
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name_);
    db.setConnectOptions("host=" + server.host + ";port=" + QString::number(server.port) + ";user=" +
                         server.admin_role + ";dbname=" + database + ";sslmode=verify-full;connect_timeout=10");
    if (!db.open())
        ADD_FAILURE() << "admin session: " << db.lastError().text().toStdString();
}

AdminSession::~AdminSession()
{
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
}

bool AdminSession::exec(const QString& sql)
{
    QSqlQuery query(QSqlDatabase::database(name_, false));
    if (query.exec(sql))
        return true;
    ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
    return false;
}

QString AdminSession::attempt(const QString& sql)
{
    QSqlQuery query(QSqlDatabase::database(name_, false));
    return query.exec(sql) ? QString() : query.lastError().text();
}

QVariant AdminSession::value(const QString& sql)
{
    QSqlQuery query(QSqlDatabase::database(name_, false));
    if (query.exec(sql) && query.next())
        return query.value(0);
    ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
    return {};
}

ServerDatabase::ServerDatabase(const PostgresServer& server)
    : server_(server), name_("t_" + QString::number(QRandomGenerator::system()->generate64(), 16))
{
    run_admin_sql(server_, "postgres", {"CREATE DATABASE " + name_});
    // As the README prepares a plant's database: the stations get rows, the owner makes the tables.
    run_as_admin({"REVOKE ALL ON DATABASE " + name_ + " FROM PUBLIC",
                  "GRANT CONNECT ON DATABASE " + name_ + " TO " + server_.station_role,
                  "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO " +
                      server_.station_role,
                  "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT USAGE ON SEQUENCES TO " + server_.station_role});
}

ServerDatabase::~ServerDatabase()
{
    run_admin_sql(server_, "postgres", {"DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)"});
}

QString ServerDatabase::station_uri(const QString& query) const
{
    return server_uri(server_, server_.station_role, name_, query);
}

QString ServerDatabase::admin_uri(const QString& query) const
{
    return server_uri(server_, server_.admin_role, name_, query);
}

}  // namespace zelvor::test
