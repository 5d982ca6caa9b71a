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

// How long a writer waits for another one before it gives up.
inline constexpr int BUSY_TIMEOUT_MS = 5000;

// A new connection named `connection_name` to the register at `path`, open.
// Read-only access never creates the file. JournalError naming the file.
QSqlDatabase open_connection(const QString& connection_name, const QString& path, Journal::Access access);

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
[[noreturn]] void fail(const QSqlError& error, const QString& path, const std::string& doing);

}  // namespace zelvor::journal_engine
