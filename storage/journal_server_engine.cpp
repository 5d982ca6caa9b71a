/*
 * Opens the QPSQL connection, keeps the schema version and the job id sequence in the database,
 * and turns server errors into JournalError. Statements go through run(), which holds an
 * AnswerWatch while the query executes and hands a failure to fail(); still_answers() sets its own
 * watch and returns a bool instead. fail() picks the error kind from the SQLSTATE or, when there
 * is none, from the calling thread's innermost watch, so it must be called while the failed
 * statement's watch is still alive. lock_schema() has to run inside the migration's transaction,
 * because the lock ends with it.
 */
#include "storage/journal_server_engine.h"

#include "storage/journal_server_address.h"
#include "storage/journal_server_connect.h"
#include "storage/journal_server_watch.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QVariant>

namespace zelvor::journal_server {

namespace {

// The key of the advisory lock that one station at a time holds while it migrates the schema.
constexpr int SCHEMA_LOCK_CLASS = 0x5A47;
// Second half of the two-integer lock key. Stations exclude one another only while they all use
// the same pair.
constexpr int SCHEMA_LOCK_ID = 1;
// What the migration's transaction does, as the journal's messages say it.
constexpr const char* SCHEMA_DOING = "utworzyć schematu";

// libpq's keyword=value list as Qt's driver passes it on: values quoted, pairs split by ';'.
QString connect_options(const ServerAddress& address)
{
    QStringList pairs;
    for (const auto& [keyword, value] : address.parameters) {
        QString quoted = QString::fromStdString(value);
        // Backslashes are doubled before quotes are escaped: it's becomes it\'s. The other way
        // round, the backslash added for the quote would be doubled too and the quote would end
        // the value early.
        quoted.replace("\\", "\\\\").replace("'", "\\'");
        pairs << QString::fromStdString(keyword) + "='" + quoted + "'";
    }
    return pairs.join(';');
}

// Leaves the read-only choice at its default, which is enough here: callers use only the address's
// shown name and user.
ServerAddress address_of(const QString& uri, int busy_timeout_ms)
{
    return parse_server_address(uri, busy_timeout_ms);
}

// Completes a sentence after the word "rola", so an address without a user still reads correctly
// ("rola tej stacji").
std::string role_text(const ServerAddress& address)
{
    return address.user.empty() ? "tej stacji" : "„" + address.user + "”";
}

// The reason is passed without a final full stop, which is added here. Only a lost or stalled
// connection gets the extra sentence about printing, since it speaks of the server answering
// again.
[[noreturn]] void throw_error(JournalError::Kind kind, const ServerAddress& address, const std::string& doing,
                              const std::string& reason)
{
    std::string message = "Rejestr SSCC na serwerze „" + address.shown + "”: nie udało się " + doing + ": " + reason + ".";
    if (kind == JournalError::Kind::connection_lost || kind == JournalError::Kind::stalled)
        message += " Program nie drukuje z pominięciem serwera; spróbuj ponownie, gdy serwer znów odpowiada.";
    throw JournalError(kind, message);
}

QSqlQuery run(QSqlDatabase& db, const QString& uri, const QString& sql, const std::string& doing, int busy)
{
    // Must outlive the call to fail() below, which asks AnswerWatch::current() whether this watch
    // cut the connection.
    const AnswerWatch watch(db, answer_timeout_ms(busy));
    QSqlQuery query(db);
    if (!query.exec(sql))
        fail(query.lastError(), uri, doing, busy);
    return query;
}

std::string seconds_text(int milliseconds)
{
    // Rounds to the nearest tenth and drops a zero tenth: 1234 ms gives 12 and "1,2 s", 1960 ms
    // gives 20 and "2 s".
    const int tenths = (milliseconds + 50) / 100;
    return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "," + std::to_string(tenths % 10) : std::string()) + " s";
}

}  // namespace

// An address that can't be parsed gives the name without a host instead of an exception, so
// wording a message doesn't fail with a JournalError of its own.
std::string register_named(const QString& uri)
{
    try {
        return "na serwerze „" + address_of(uri, Journal::DEFAULT_BUSY_TIMEOUT_MS).shown + "”";
    } catch (const JournalError&) {
        return "na serwerze";
    }
}

QSqlDatabase open_connection(const QString& connection_name, const QString& uri, Journal::Access access,
                             int busy_timeout_ms)
{
    const ServerAddress address = parse_server_address(uri, busy_timeout_ms, access == Journal::Access::read_only);
    // Checked before any connection attempt, so the user reads which file is missing and not a
    // general TLS failure.
    if (const std::optional<ConnectFailure> missing = missing_root_certificate(address))
        throw_connect_failure(address, *missing);
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", connection_name);
    if (!db.isValid())
        throw JournalError(JournalError::Kind::failed,
                           "Rejestr SSCC na serwerze „" + address.shown +
                               "”: nie można się połączyć: brak sterownika bazy danych PostgreSQL (wtyczka qsqlpsql) "
                               "obok programu.");
    db.setConnectOptions(connect_options(address));
    QElapsedTimer elapsed;
    elapsed.start();
    if (db.open())
        return db;
    // Saved before the second attempt below, as it describes the first one and may be the only
    // explanation left.
    const std::string message = db.lastError().databaseText().toStdString();
    // The 250 ms margin counts an attempt that ended just short of the limit as timed out: with a
    // limit of 5 s, anything from 4750 ms on.
    const bool timed_out = elapsed.elapsed() >= connect_timeout_s(address) * 1000 - 250;
    // Watched step by step, the attempt says where it failed, in any language libpq speaks.
    ConnectFailure failure;
    // After a timeout the second attempt is skipped, so the user doesn't wait the whole limit
    // twice. If the second attempt connects, it has no failure to report, so the reason is taken
    // from the first attempt's message.
    if (timed_out || connect_directly(address, failure))
        failure = failure_from_message(address, message, timed_out);
    throw_connect_failure(address, failure);
}

// Returns 0 both when the version table doesn't exist and when it is empty. to_regclass gives NULL
// for a missing table where a plain SELECT would raise an error, and an error inside a transaction
// would abort that transaction.
int schema_version(QSqlDatabase& db, const QString& uri, int busy)
{
    const std::string doing = "odczytać wersji schematu";
    QSqlQuery exists = run(db, uri, "SELECT to_regclass('register_schema') IS NOT NULL", doing, busy);
    if (!exists.next() || !exists.value(0).toBool())
        return 0;
    QSqlQuery version = run(db, uri, "SELECT COALESCE(MAX(version), 0) FROM register_schema", doing, busy);
    return version.next() ? version.value(0).toInt() : 0;
}

// Keeps a single row by deleting and inserting. Run it in the transaction of the migration it
// records: otherwise a station reading between the two statements would see version 0, and a
// failure there would leave the table empty.
void set_schema_version(QSqlDatabase& db, const QString& uri, int version, int busy)
{
    const std::string doing = "zapisać wersji schematu";
    run(db, uri, "CREATE TABLE IF NOT EXISTS register_schema (version INTEGER NOT NULL)", doing, busy);
    run(db, uri, "DELETE FROM register_schema", doing, busy);
    run(db, uri, "INSERT INTO register_schema (version) VALUES (" + QString::number(version) + ")", doing, busy);
}

// The lock is released by the commit or rollback, so there is no unlock call; outside a
// transaction it would be gone as soon as the statement ended. The wording of the step equals
// SCHEMA_DOING, which fail() compares by content to explain a missing privilege.
void lock_schema(QSqlDatabase& db, const QString& uri, int busy)
{
    run(db, uri,
        "SELECT pg_advisory_xact_lock(" + QString::number(SCHEMA_LOCK_CLASS) + ", " + QString::number(SCHEMA_LOCK_ID) +
            ")",
        "utworzyć schematu", busy);
}

std::vector<QString> own_migration_statements(int to_version)
{
    // The order matters, as setval needs the sequence. With false as its last argument, the next
    // nextval returns the given number itself: a highest id of 41 gives 42, an empty table gives
    // 1.
    if (to_version == 2)
        return {"CREATE SEQUENCE jobs_id_seq OWNED BY jobs.id",
                "SELECT setval('jobs_id_seq', COALESCE((SELECT MAX(id) FROM jobs), 0) + 1, false)"};
    return {};
}

// Needs the sequence made by the migration to version 2. nextval isn't undone by a rollback, so
// ids may have gaps, but two stations don't draw the same one.
QString next_job_id_statement()
{
    return "SELECT nextval('jobs_id_seq')";
}

bool still_answers(QSqlDatabase& db, int busy)
{
    // PQstatus only tells what libpq noticed last and may still say OK after the network has
    // dropped, hence the real round trip below, limited by a watch.
    PGconn* connection = connection_of(db);
    if (connection == nullptr || PQstatus(connection) != CONNECTION_OK)
        return false;
    const AnswerWatch watch(connection, answer_timeout_ms(busy));
    QSqlQuery query(db);
    return query.exec("SELECT 1") && query.next();
}

void fail(const QSqlError& error, const QString& uri, const std::string& doing, int busy)
{
    const ServerAddress address = address_of(uri, busy);
    const std::string state = error.nativeErrorCode().toStdString();
    const std::string words = server_words(error.databaseText().toStdString());
    using Kind = JournalError::Kind;
    // An SQLSTATE comes from the server, so an empty one leaves only the local side to ask: the
    // watch separates a server that was too slow from a connection that broke by itself.
    if (state.empty()) {
        // No answer from the server at all: the watch cut it, or the connection is gone.
        const AnswerWatch* watch = AnswerWatch::current();
        if (watch != nullptr && watch->fired())
            throw_error(Kind::stalled, address, doing,
                        "serwer przestał odpowiadać (brak odpowiedzi przez " + seconds_text(watch->timeout_ms()) + ")");
        throw_error(Kind::connection_lost, address, doing,
                    "połączenie z serwerem zostało przerwane (serwer zatrzymany albo sieć niedostępna)");
    }
    // Lock not available, serialization failure and deadlock: the same work may succeed when
    // repeated, so all three are reported as busy.
    if (state == "55P03" || state == "40001" || state == "40P01")
        throw_error(Kind::busy, address, doing,
                    "rejestr jest zajęty przez inne stanowisko dłużej niż " + seconds_text(busy) +
                        "; spróbuj ponownie za chwilę");
    // The server cancelled the statement itself, so the message quotes the statement timeout and
    // not the watch's limit.
    if (state == "57014")
        throw_error(Kind::stalled, address, doing,
                    "serwer nie wykonał polecenia w ciągu " + seconds_text(statement_timeout_ms(busy)));
    if (state == "23505")
        throw_error(Kind::failed, address, doing,
                    "numer SSCC z tej partii wydało w tej chwili inne stanowisko (rejestr nie przyjmuje go drugi "
                    "raz); spróbuj ponownie");
    // Must come before the general 42501 case below, which would advise granting table rights when
    // the schema needs its owner's role.
    if (state == "42501" && doing == SCHEMA_DOING)
        throw_error(Kind::no_privilege, address, doing,
                    "rola " + role_text(address) +
                        " może tylko czytać i zapisywać wiersze, a schemat rejestru trzeba utworzyć albo uaktualnić "
                        "do wersji tego programu; zrobi to raz rola właściciela bazy (zob. README: polecenie "
                        "register init)");
    if (state == "42501")
        throw_error(Kind::no_privilege, address, doing,
                    "rola " + role_text(address) +
                        " nie ma uprawnień do tabel rejestru (uprawnienia nadaje administrator serwera, zob. README: "
                        "GRANT i ALTER DEFAULT PRIVILEGES); odpowiedź serwera: „" + words + "”");
    if (state == "25006")
        throw_error(Kind::read_only, address, doing, "serwer przyjmuje teraz tylko odczyt (serwer zapasowy?)");
    if (state == "53100")
        throw_error(Kind::disk_full, address, doing, "na serwerze brak miejsca na dysku");
    if (state == "42P01" || state == "42703")
        throw_error(Kind::failed, address, doing,
                    "w bazie brak tabel rejestru w oczekiwanym kształcie; odpowiedź serwera: „" + words + "”");
    // rfind with position 0 is a prefix test: it takes the whole connection class, such as 08006,
    // and shutdown codes such as 57P01, but not 57014.
    if (state.rfind("08", 0) == 0 || state.rfind("57P", 0) == 0)
        throw_error(Kind::connection_lost, address, doing,
                    "połączenie z serwerem zostało przerwane; odpowiedź serwera: „" + words + "”");
    throw_error(Kind::failed, address, doing, "błąd serwera (SQLSTATE " + state + "): „" + words + "”");
}

}  // namespace zelvor::journal_server
