#pragma once
// The test run's PostgreSQL server (tests/support/postgres_server.sh, started
// by ctest's fixture; its state folder named by ZELVOR_TEST_POSTGRES), and a
// database of a test's own on it, set up as the README sets up a plant's:
// owned by the role that creates the register's schema, the station role
// given rows only.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <string>

namespace zelvor::test {

struct PostgresServer {
    QString state_dir;
    QString host;  // 127.0.0.1
    int port = 0;
    QString admin_role;    // may create databases and the register's schema
    QString station_role;  // reads and writes rows
    QString blocked_role;  // turned away by pg_hba.conf
    QString passfile;      // the right passwords
    QString wrong_passfile;
    QString ca;            // the run's certificate authority
    QString other_ca;      // one that did not sign the server's certificate
    QString script;        // postgres_server.sh, on the host
};

// The run's server, with PGPASSFILE and PGSSLROOTCERT set for this process and
// the programs it starts; nullptr and why when there is none.
const PostgresServer* postgres_server(std::string& why);
// True when the run promised a server (ZELVOR_TEST_POSTGRES set): its absence is then a failure.
bool postgres_server_expected();

// Gives `name` the run's server, or ends the test: skipped outside ctest, failed when the fixture could not start it.
#define ZELVOR_NEED_POSTGRES(name)                                                                   \
    std::string name##_missing;                                                                      \
    const ::zelvor::test::PostgresServer* name = ::zelvor::test::postgres_server(name##_missing);    \
    if (name == nullptr) {                                                                           \
        if (::zelvor::test::postgres_server_expected())                                              \
            FAIL() << name##_missing;                                                                \
        GTEST_SKIP() << name##_missing;                                                              \
    }

// "postgresql://ROLE@127.0.0.1:PORT/DATABASE" plus `query` ("?..." or empty).
QString server_uri(const PostgresServer& server, const QString& role, const QString& database,
                   const QString& query = {}, int port = 0);

// Runs statements on a database of the server as the admin role; the first
// failure is a test failure (and ends the run of the list).
void run_admin_sql(const PostgresServer& server, const QString& database, const QStringList& statements);
// The first value of the query's first row, as the admin role; invalid when it failed.
QVariant admin_value(const PostgresServer& server, const QString& database, const QString& sql);

// A connection of the admin role to a database that stays open, as another
// station's session does: a test holds locks with it while a station waits.
class AdminSession {
public:
    AdminSession(const PostgresServer& server, const QString& database);
    ~AdminSession();
    AdminSession(const AdminSession&) = delete;
    AdminSession& operator=(const AdminSession&) = delete;

    // Runs one statement; a failure is a test failure.
    bool exec(const QString& sql);
    // The first value of the first row; invalid when it failed.
    QVariant value(const QString& sql);
    // Runs one statement that may fail: the server's error, or empty.
    QString attempt(const QString& sql);

private:
    QString name_;
};

// A fresh database of the test's own, dropped with the object.
class ServerDatabase {
public:
    explicit ServerDatabase(const PostgresServer& server);
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    const QString& name() const { return name_; }
    QString station_uri(const QString& query = {}) const;
    QString admin_uri(const QString& query = {}) const;
    void run_as_admin(const QStringList& statements) const { run_admin_sql(server_, name_, statements); }
    QVariant admin_value(const QString& sql) const { return test::admin_value(server_, name_, sql); }

private:
    const PostgresServer& server_;
    QString name_;
};

}  // namespace zelvor::test
