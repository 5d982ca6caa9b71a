#include "storage/journal_engine.h"

#include "platform/system_errors.h"
#include "storage/data_dir.h"
#include "storage/journal_location.h"
#include "storage/journal_server_address.h"
#include "storage/journal_server_engine.h"
#include "storage/json_file.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

namespace zelvor::journal_engine {

namespace {

// SQLite's primary result codes, as Qt's driver reports them.
enum SqliteCode {
    SQLITE_BUSY_CODE = 5,
    SQLITE_LOCKED_CODE = 6,
    SQLITE_READONLY_CODE = 8,
    SQLITE_IOERR_CODE = 10,
    SQLITE_CORRUPT_CODE = 11,
    SQLITE_FULL_CODE = 13,
    SQLITE_CANTOPEN_CODE = 14,
    SQLITE_NOTADB_CODE = 26,
};

std::string shown(const QString& path)
{
    return display_path(path).toStdString();
}

// Why printing waits, for the faults that no retry mends.
constexpr const char* PRINTING_STOPPED =
    " Drukowanie jest wstrzymane, bo bez rejestru numery SSCC mogłyby się powtórzyć; generowanie, podgląd i "
    "polecenie labels działają dalej. Przywróć plik z kopii zapasowej.";

// Builds one sentence from its parts, for example "Rejestr SSCC „…”: nie udało się otworzyć pliku:
// brak miejsca na dysku." So `doing` is an infinitive phrase and `reason` has no full stop. Only
// the two kinds that mean an unusable file get the notice about stopped printing.
[[noreturn]] void throw_error(JournalError::Kind kind, const QString& path, const std::string& doing,
                              const std::string& reason)
{
    std::string message = "Rejestr SSCC „" + shown(path) + "”: nie udało się " + doing + ": " + reason + ".";
    if (kind == JournalError::Kind::not_a_database || kind == JournalError::Kind::damaged)
        message += PRINTING_STOPPED;
    throw JournalError(kind, message);
}

// The folder matters as well as the file, because SQLite creates its log files next to the
// database.
bool folder_writable(const QString& path)
{
    return QFileInfo(QFileInfo(path).absolutePath()).isWritable();
}

// "5 s", "0,2 s".
std::string seconds_text(int milliseconds)
{
    // Rounds to the nearest tenth in whole numbers: 250 ms gives 300 / 100 = 3 tenths, "0,3 s";
    // 5000 ms gives 50 tenths, and the zero is left out, "5 s".
    const int tenths = (milliseconds + 50) / 100;
    return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "," + std::to_string(tenths % 10) : std::string()) + " s";
}

// "błąd", "błędy", "błędów", as Polish counts them.
std::string problems_word(int count)
{
    if (count == 1)
        return "błąd";
    // Numbers ending in 2 to 4 take "błędy", except those ending in 12 to 14: 3 and 22 give
    // "błędy", while 5, 12 and 112 give "błędów".
    const int last = count % 10;
    const int last_two = count % 100;
    return last >= 2 && last <= 4 && (last_two < 12 || last_two > 14) ? "błędy" : "błędów";
}

QSqlQuery run(QSqlDatabase& db, const QString& path, const QString& sql, const std::string& doing)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        fail(query.lastError(), path, doing);
    return query;
}

}  // namespace

void fail(const QSqlError& error, const QString& path, const std::string& doing, int busy_timeout_ms)
{
    // The codes below are SQLite's, so server errors branch off before any of them is read.
    if (is_server_location(path))
        journal_server::fail(error, path, doing, busy_timeout_ms);
    // Right after the failing call: errno still says why the disk refused.
    const std::string system_reason = last_system_error_reason();
    const std::string with_system = system_reason.empty() ? "" : " (" + system_reason + ")";
    bool ok = false;
    // Qt hands the code over as text. 778 is 3 * 256 + 10, so its low byte is 10, an I/O error.
    // Text that isn't a number becomes -1 and falls to the default branch.
    const int code = error.nativeErrorCode().toInt(&ok);
    // Extended codes (778, a failed write) carry their primary code in the low byte.
    switch (ok ? code & 0xff : -1) {
    // Both codes mean that someone else holds a lock, so they share the one message that advises
    // trying again.
    case SQLITE_BUSY_CODE:
    case SQLITE_LOCKED_CODE:
        throw_error(JournalError::Kind::busy, path, doing,
                    "rejestr jest zajęty przez inny program dłużej niż " + seconds_text(busy_timeout_ms) +
                        "; spróbuj ponownie za chwilę");
    case SQLITE_READONLY_CODE:
        throw_error(JournalError::Kind::read_only, path, doing, "plik albo jego folder jest tylko do odczytu");
    case SQLITE_FULL_CODE:
        throw_error(JournalError::Kind::disk_full, path, doing, "brak miejsca na dysku");
    case SQLITE_IOERR_CODE:
        throw_error(JournalError::Kind::failed, path, doing, "błąd zapisu albo odczytu dysku" + with_system);
    case SQLITE_CORRUPT_CODE:
        throw_error(JournalError::Kind::damaged, path, doing, "plik jest uszkodzony");
    case SQLITE_NOTADB_CODE:
        throw_error(JournalError::Kind::not_a_database, path, doing, "plik nie jest bazą danych SQLite");
    case SQLITE_CANTOPEN_CODE:
        // SQLite reports the same code for several causes of a failed opening. The folder's
        // permissions single out the read-only case; the rest keep the system's reason.
        if (!folder_writable(path))
            throw_error(JournalError::Kind::read_only, path, doing, "folder rejestru jest tylko do odczytu");
        throw_error(JournalError::Kind::failed, path, doing, "nie można otworzyć pliku" + with_system);
    default:
        break;
    }
    // Names the full code, not the low byte, so that the extended part isn't lost.
    throw_error(JournalError::Kind::failed, path, doing,
                "błąd bazy danych" + (ok ? " nr " + std::to_string(code) : std::string()) + with_system);
}

QSqlDatabase open_connection(const QString& connection_name, const QString& path, Journal::Access access,
                             int busy_timeout_ms)
{
    if (is_server_location(path))
        return journal_server::open_connection(connection_name, path, access, busy_timeout_ms);
    // SQLite can create a missing file but not its folder. A reader creates neither, and a missing
    // file gets a message of its own instead of a general opening error.
    if (access == Journal::Access::read_write)
        make_folder(QFileInfo(path).absolutePath());
    else if (!QFileInfo::exists(path))
        throw JournalError(JournalError::Kind::failed, "Rejestr SSCC „" + shown(path) + "” jeszcze nie istnieje.");
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection_name);
    // An invalid handle here means that Qt found no driver of that name, which has nothing to do
    // with the file.
    if (!db.isValid())
        throw JournalError(JournalError::Kind::failed,
                           "Nie można otworzyć rejestru SSCC „" + shown(path) +
                               "”: brak sterownika bazy danych SQLite (wtyczka qsqlite) obok programu.");
    db.setDatabaseName(path);
    // Connect options count only when set before open(). The timeout is in milliseconds.
    QString options = "QSQLITE_BUSY_TIMEOUT=" + QString::number(busy_timeout_ms);
    if (access == Journal::Access::read_only)
        options += ";QSQLITE_OPEN_READONLY";
    db.setConnectOptions(options);
    if (!db.open()) {
        const QSqlError error = db.lastError();
        // The name stays registered with Qt after this throw, so the caller has to remove it, as
        // the copy's Connection does.
        fail(error, path, "otworzyć pliku", busy_timeout_ms);
    }
    return db;
}

void configure(QSqlDatabase& db, const QString& path, Journal::Access access)
{
    if (is_server_location(path))
        return;  // the server's settings come with the connection (journal_server_address.h)
    if (access == Journal::Access::read_write) {
        // Readers never wait for the writer, and a kill or power cut loses no committed reservation.
        QSqlQuery mode = run(db, path, "PRAGMA journal_mode=WAL", "przełączyć dziennika zapisu");
        if (mode.next() && mode.value(0).toString().toLower() != "wal")
            throw_error(JournalError::Kind::failed, path, "przełączyć dziennika zapisu",
                        "baza nie przyjęła trybu WAL");
    }
    // Unlike WAL, which the file remembers, this setting belongs to the connection and must be
    // made each time it is opened.
    run(db, path, "PRAGMA synchronous=FULL", "ustawić zapisu na dysk");
}

QString begin_write_statement(const QSqlDatabase& db)
{
    // A plain BEGIN on SQLite takes no lock until the first access, so two writers could both read
    // and one then fail on writing. IMMEDIATE makes the second wait at the start. PostgreSQL
    // doesn't know that word.
    return db.driverName() == "QPSQL" ? "BEGIN" : "BEGIN IMMEDIATE";
}

void lock_schema(QSqlDatabase& db, const QString& path, int busy_timeout_ms)
{
    if (is_server_location(path))
        journal_server::lock_schema(db, path, busy_timeout_ms);
    // SQLite: the write transaction holds the whole file already.
}

// The shared statements come first, so the server's extra ones can build on the tables they make.
std::vector<QString> migration_statements(const QSqlDatabase& db, const JournalMigration& migration)
{
    std::vector<QString> statements;
    for (const char* statement : migration.statements)
        statements.push_back(QString::fromUtf8(statement));
    if (db.driverName() == "QPSQL") {
        for (const QString& statement : journal_server::own_migration_statements(migration.to_version))
            statements.push_back(statement);
    }
    return statements;
}

// On an empty SQLite table MAX gives NULL, which COALESCE turns into 0, so the first id is 1. The
// result holds only within the write transaction that asked.
QString next_job_id_statement(const QSqlDatabase& db)
{
    // SQLite's writers take turns, so the highest id is safe to follow; servers' stations don't.
    return db.driverName() == "QPSQL" ? journal_server::next_job_id_statement()
                                      : "SELECT COALESCE(MAX(id), 0) + 1 FROM jobs";
}

std::string register_named(const QString& path)
{
    return is_server_location(path) ? journal_server::register_named(path) : "„" + shown(path) + "”";
}

bool still_in_place(QSqlDatabase& db, const QString& path, int busy_timeout_ms)
{
    if (is_server_location(path))
        return journal_server::still_answers(db, busy_timeout_ms);
    // Asks the file system, not the connection: on some systems an open connection goes on working
    // after its file was deleted or moved.
    return QFileInfo::exists(path);
}

CallWatch::CallWatch(const QSqlDatabase& db, int busy_timeout_ms)
    : watch_(db, journal_server::answer_timeout_ms(busy_timeout_ms))
{
}

// Inside a watched call on the same connection, the running watch is extended and watch_ stays
// empty. Otherwise, including when the current watch belongs to another connection, the statement
// gets its own, which ends with this object.
StatementWatch::StatementWatch(const QSqlDatabase& db, int busy_timeout_ms)
{
    const journal_server::AnswerWatch* call = journal_server::AnswerWatch::current();
    // The null test matters because two missing connections would otherwise compare as equal.
    if (call != nullptr && call->connection() != nullptr && call->connection() == journal_server::connection_of(db))
        call->extend();
    else
        watch_.emplace(db, journal_server::answer_timeout_ms(busy_timeout_ms));
}

int schema_version(QSqlDatabase& db, const QString& path)
{
    if (is_server_location(path))
        return journal_server::schema_version(db, path, Journal::DEFAULT_BUSY_TIMEOUT_MS);
    QSqlQuery query = run(db, path, "PRAGMA user_version", "odczytać wersji schematu");
    // A new SQLite file reports 0, so 0 stands for a register without a schema.
    return query.next() ? query.value(0).toInt() : 0;
}

void set_schema_version(QSqlDatabase& db, const QString& path, int version)
{
    if (is_server_location(path)) {
        journal_server::set_schema_version(db, path, version, Journal::DEFAULT_BUSY_TIMEOUT_MS);
        return;
    }
    run(db, path, "PRAGMA user_version=" + QString::number(version), "zapisać wersji schematu");
}

void check_integrity(QSqlDatabase& db, const QString& path)
{
    if (is_server_location(path))
        return;  // the server keeps its own files sound
    QSqlQuery query = run(db, path, "PRAGMA integrity_check", "sprawdzić spójności pliku");
    // The engine's lines are English; the operator gets their count.
    int problems = 0;
    // A sound file gives the single row "ok"; otherwise there is a row per problem, up to the
    // engine's own limit. Three such rows read "3 błędy".
    while (query.next()) {
        if (query.value(0).toString() != "ok")
            ++problems;
    }
    if (problems > 0)
        throw_error(JournalError::Kind::damaged, path, "sprawdzić spójności pliku",
                    "plik jest uszkodzony (kontrola spójności znalazła " + std::to_string(problems) + " " +
                        problems_word(problems) + ")");
}

}  // namespace zelvor::journal_engine
