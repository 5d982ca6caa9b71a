#pragma once
// What the register's SQL engine does its own way, in one place: opening a
// connection with its busy timeout, the pragmas (write-ahead log, full sync),
// the write transaction that locks out other writers at once, the schema
// version, the integrity check, and the engine's error codes in Polish.
// Everything else the journal says is plain SQL.
//
// Two engines: SQLite for a register file (the default), PostgreSQL for a
// register on a server (the location is its URI: journal_location.h). The
// server's own parts are in journal_server_engine.h; each function here
// serves both.

#include "storage/journal.h"
#include "storage/journal_schema.h"
#include "storage/journal_server_watch.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace zelvor::journal_engine {

// A new connection named `connection_name` to the register at `path`, open,
// whose writes wait `busy_timeout_ms` for another writer before they give up.
// Read-only access never creates the file. JournalError naming the file.
QSqlDatabase open_connection(const QString& connection_name, const QString& path, Journal::Access access,
                             int busy_timeout_ms);

// Per connection: full sync of every commit; and, for read-write, the write-ahead log.
void configure(QSqlDatabase& db, const QString& path, Journal::Access access);

// The statement that starts a write transaction: on SQLite holding the write
// lock from its start; on a server the rows a transaction writes are locked
// (the prefix's counter first, see the reservation).
QString begin_write_statement(const QSqlDatabase& db);

// Inside the migration's transaction, before the version is read again: one migrating station at a time.
void lock_schema(QSqlDatabase& db, const QString& path, int busy_timeout_ms);
// A migration's statements on this engine: its own, then the engine's extra ones.
std::vector<QString> migration_statements(const QSqlDatabase& db, const JournalMigration& migration);
// The query that gives the next job's id, inside the write transaction.
QString next_job_id_statement(const QSqlDatabase& db);

// How messages name the register: "„C:\...\journal.sqlite”" or "na serwerze „host:5432/db”".
std::string register_named(const QString& path);
// The register is still where the connection works on it: the file at its
// path, or the server answering on this connection.
bool still_in_place(QSqlDatabase& db, const QString& path, int busy_timeout_ms);

// Watches a whole call of the journal on a server connection
// (journal_server_watch.h), so that nothing in it waits for ever: neither a
// statement nor what lies between them (a rollback, the end of a prepared
// statement, the next row). Each statement starts its limit again. Nothing on SQLite.
class CallWatch {
public:
    CallWatch(const QSqlDatabase& db, int busy_timeout_ms);

private:
    journal_server::AnswerWatch watch_;
};

// One statement: the call's watch started again, or a watch of its own outside a call.
class StatementWatch {
public:
    StatementWatch(const QSqlDatabase& db, int busy_timeout_ms);

private:
    std::optional<journal_server::AnswerWatch> watch_;
};

int schema_version(QSqlDatabase& db, const QString& path);
// Inside the migration's transaction.
void set_schema_version(QSqlDatabase& db, const QString& path, int version);

// The engine's own check of the whole file; JournalError (damaged) naming the file.
void check_integrity(QSqlDatabase& db, const QString& path);

// The error of a failed statement as the operator reads it: what failed
// (`doing`, e.g. "zapis rezerwacji"), the file, and why.
// `busy_timeout_ms` is the connection's, for the message of a register that stayed locked.
[[noreturn]] void fail(const QSqlError& error, const QString& path, const std::string& doing,
                       int busy_timeout_ms = Journal::DEFAULT_BUSY_TIMEOUT_MS);

}  // namespace zelvor::journal_engine
