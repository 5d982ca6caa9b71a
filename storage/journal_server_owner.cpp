#include "storage/journal_server_owner.h"

#include "storage/journal_server_address.h"
#include "storage/journal_server_connect.h"
#include "storage/journal_server_watch.h"

#include <QRandomGenerator>

#include <map>
#include <mutex>

namespace zelvor::journal_server {

namespace {

constexpr const char* NAME_START = "pg-";

struct PgClear {
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, PgClear>;

// One value of a one-row query, empty when it failed; a late answer cuts the connection.
std::optional<std::string> single_value(PGconn* connection, const std::string& sql)
{
    const AnswerWatch watch(connection, answer_timeout_ms(Journal::DEFAULT_BUSY_TIMEOUT_MS));
    const PgResult result(PQexec(connection, sql.c_str()));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1)
        return std::nullopt;
    return std::string(PQgetvalue(result.get(), 0, 0));
}

// The probes' connections, one per server, kept for the process's later sweeps.
struct Probes {
    std::mutex mutex;
    std::map<QString, PgConnection> connections;
};

Probes& probes()
{
    static Probes* all = new Probes();  // never destroyed: a sweep may run on any thread at exit
    return *all;
}

}  // namespace

class OwnerSession {
public:
    PgConnection connection;
    std::int64_t key = 0;
    QString name;
    std::mutex mutex;  // the session's connection is used from the threads of its jobs
};

void OwnerSessionEnd::operator()(OwnerSession* session) const
{
    delete session;  // the connection's end releases the lock
}

OwnerSessionHandle take_owner_session(const QString& uri)
{
    const ServerAddress address = parse_server_address(uri, Journal::DEFAULT_BUSY_TIMEOUT_MS);
    ConnectFailure failure;
    PgConnection connection = connect_directly(address, failure);
    if (!connection)
        throw_connect_failure(address, failure);
    OwnerSessionHandle session(new OwnerSession());
    // A positive 63-bit key: the sessions of all stations never meet.
    session->key = static_cast<std::int64_t>(QRandomGenerator::system()->generate64() >> 1);
    session->name = NAME_START + QString::number(session->key, 16);
    if (single_value(connection.get(), "SELECT pg_try_advisory_lock(" + std::to_string(session->key) + ")") != "t")
        throw JournalError(JournalError::Kind::failed,
                           "Rejestr SSCC na serwerze „" + address.shown +
                               "”: nie udało się zapisać znacznika zadania.");
    session->connection = std::move(connection);
    return session;
}

const QString& owner_session_name(const OwnerSession& session)
{
    return session.name;
}

bool owner_session_alive(OwnerSession& session)
{
    // A connection that still answers holds its lock: only its end (or the server's restart) lets it go.
    const std::lock_guard guard(session.mutex);
    return PQstatus(session.connection.get()) == CONNECTION_OK &&
           single_value(session.connection.get(), "SELECT 1").has_value();
}

bool server_owner_gone(const QString& uri, const QString& name)
{
    if (!name.startsWith(NAME_START))
        return true;
    bool ok = false;
    const qlonglong key = name.mid(3).toLongLong(&ok, 16);
    if (!ok)
        return true;
    Probes& all = probes();
    const std::lock_guard guard(all.mutex);
    PgConnection& connection = all.connections[uri];
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connection || PQstatus(connection.get()) != CONNECTION_OK) {
            ConnectFailure failure;
            connection = connect_directly(parse_server_address(uri, Journal::DEFAULT_BUSY_TIMEOUT_MS), failure);
            if (!connection)
                return false;  // no answer: the owner may well live
        }
        const std::optional<std::string> taken =
            single_value(connection.get(), "SELECT pg_try_advisory_lock(" + std::to_string(key) + ")");
        if (!taken) {
            connection.reset();  // broken (a restarted server): once more on a new connection
            continue;
        }
        if (*taken != "t")
            return false;
        single_value(connection.get(), "SELECT pg_advisory_unlock(" + std::to_string(key) + ")");
        return true;
    }
    return false;
}

}  // namespace zelvor::journal_server
