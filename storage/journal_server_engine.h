#pragma once
// What the register does its own way on a PostgreSQL server, for
// journal_engine.h: the QPSQL connection with the address's settings, the
// schema version in a table of its own, the lock that lets one station at a
// time migrate the schema, job ids from a sequence, and the server's error
// codes (SQLSTATE) in Polish, naming the server.

#include "storage/journal.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <string>
#include <vector>

namespace zelvor::journal_server {

QSqlDatabase open_connection(const QString& connection_name, const QString& uri, Journal::Access access,
                             int busy_timeout_ms);

// "na serwerze „host:5432/db”".
std::string register_named(const QString& uri);

int schema_version(QSqlDatabase& db, const QString& uri, int busy_timeout_ms);
void set_schema_version(QSqlDatabase& db, const QString& uri, int version, int busy_timeout_ms);
// Inside the migration's transaction: other stations wait until it ends.
void lock_schema(QSqlDatabase& db, const QString& uri, int busy_timeout_ms);
// Statements that only the server's schema has, after a migration's own.
std::vector<QString> own_migration_statements(int to_version);
QString next_job_id_statement();

// The connection still answers (a restarted server or a dropped network: it doesn't).
bool still_answers(QSqlDatabase& db, int busy_timeout_ms);

[[noreturn]] void fail(const QSqlError& error, const QString& uri, const std::string& doing, int busy_timeout_ms);

}  // namespace zelvor::journal_server
