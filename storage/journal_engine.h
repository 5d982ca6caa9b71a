#pragma once
// What the register's SQL engine does its own way, in one place: opening a
// connection with its busy timeout, the pragmas (write-ahead log, full sync),
// the write transaction that locks out other writers at once, the schema
// version, the integrity check, and the engine's error codes in Polish.
// Everything else the journal says is plain SQL.

#include "storage/journal.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <string>

namespace zelvor::journal_engine {

// A new connection named `connection_name` to the register at `path`, open,
// whose writes wait `busy_timeout_ms` for another writer before they give up.
// Read-only access never creates the file. JournalError naming the file.
QSqlDatabase open_connection(const QString& connection_name, const QString& path, Journal::Access access,
                             int busy_timeout_ms);

// Per connection: full sync of every commit; and, for read-write, the write-ahead log.
void configure(QSqlDatabase& db, const QString& path, Journal::Access access);

// The statement that starts a write transaction holding the write lock from its start.
QString begin_write_statement();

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
