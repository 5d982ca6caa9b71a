#include "storage/journal_server_check.h"

#include "storage/journal.h"
#include "storage/journal_server_address.h"
#include "storage/journal_server_connect.h"
#include "storage/journal_server_watch.h"

#include <optional>

namespace zelvor::journal_server {

namespace {

struct PgClear {
    void operator()(PGresult* result) const { PQclear(result); }
};

std::optional<std::string> value_of(PGconn* connection, const char* sql)
{
    const AnswerWatch watch(connection, answer_timeout_ms(Journal::DEFAULT_BUSY_TIMEOUT_MS));
    const std::unique_ptr<PGresult, PgClear> result(PQexec(connection, sql));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) < 1 || PQgetisnull(result.get(), 0, 0))
        return std::nullopt;
    return std::string(PQgetvalue(result.get(), 0, 0));
}

std::string server_version_text(int version)
{
    // 150018 reads 15.18; before 10, 90624 reads 9.6.24.
    if (version >= 100000)
        return std::to_string(version / 10000) + "." + std::to_string(version % 10000);
    return std::to_string(version / 10000) + "." + std::to_string(version / 100 % 100) + "." +
           std::to_string(version % 100);
}

}  // namespace

ServerCheck check_server_register(const QString& uri)
{
    ServerCheck check;
    ServerAddress address;
    try {
        address = parse_server_address(uri, Journal::DEFAULT_BUSY_TIMEOUT_MS, true);
    } catch (const JournalError& error) {
        check.text = error.what();
        return check;
    }
    ConnectFailure failure;
    const PgConnection connection = connect_directly(address, failure);
    if (!connection) {
        check.text = "Brak połączenia z serwerem „" + address.shown + "”: " + failure.reason + ".";
        return check;
    }
    check.connected = true;
    PGconn* pg = connection.get();
    const std::string role = value_of(pg, "SELECT current_user").value_or("?");
    std::string text = "Połączono z serwerem „" + address.shown + "” jako rola „" + role + "”: PostgreSQL " +
                       server_version_text(PQserverVersion(pg));
    if (PQsslInUse(pg)) {
        const char* protocol = PQsslAttribute(pg, "protocol");
        text += ", połączenie szyfrowane (" + std::string(protocol != nullptr ? protocol : "TLS") + ")";
        if (address.sslmode == "verify-full")
            text += ", certyfikat serwera sprawdzony wraz z nazwą";
        else if (address.sslmode == "verify-ca")
            text += ", certyfikat serwera sprawdzony bez nazwy";
        else
            text += ", certyfikat serwera niesprawdzany (sslmode=" + address.sslmode + ")";
    } else {
        text += ", połączenie NIESZYFROWANE";
    }
    text += ". ";
    const bool has_schema = value_of(pg, "SELECT to_regclass('register_schema') IS NOT NULL") == "t";
    const bool may_read = has_schema && value_of(pg, "SELECT has_table_privilege('register_schema', 'SELECT')") == "t";
    const int version = may_read ? std::stoi(value_of(pg, "SELECT COALESCE(MAX(version), 0) FROM register_schema")
                                                 .value_or("0"))
                                 : 0;
    const bool may_create = value_of(pg, "SELECT has_schema_privilege(current_schema(), 'CREATE')") == "t";
    if (has_schema && !may_read) {
        text += "Rejestr SSCC w tej bazie jest, ale ta rola nie ma prawa go czytać ani zapisywać: uprawnienia nadaje "
                "administrator serwera (GRANT i ALTER DEFAULT PRIVILEGES, zob. README).";
    } else if (version == 0) {
        text += may_create ? "Rejestru SSCC w tej bazie jeszcze nie ma; ta rola może go utworzyć i zrobi to pierwszy "
                             "wydruk (albo polecenie register init)."
                           : "Rejestru SSCC w tej bazie jeszcze nie ma, a ta rola nie może go utworzyć: utworzy go "
                             "raz rola właściciela bazy (polecenie register init, zob. README).";
    } else if (version > JOURNAL_SCHEMA_VERSION) {
        text += "Rejestr SSCC ma schemat " + std::to_string(version) + ", nowszy niż zna ten program (" +
                std::to_string(JOURNAL_SCHEMA_VERSION) + "): drukowanie będzie wstrzymane do aktualizacji programu.";
    } else {
        const bool may_write = value_of(pg, "SELECT has_table_privilege('pallets', 'INSERT') AND "
                                            "has_table_privilege('jobs', 'INSERT') AND "
                                            "has_table_privilege('sscc_counters', 'UPDATE')") == "t";
        const std::string jobs = value_of(pg, "SELECT COUNT(*) FROM jobs").value_or("?");
        const std::string pallets = value_of(pg, "SELECT COUNT(*) FROM pallets").value_or("?");
        text += "Rejestr SSCC: schemat " + std::to_string(version) + ", zadań " + jobs + ", palet " + pallets + ". ";
        if (version < JOURNAL_SCHEMA_VERSION && !may_create)
            text += "Schemat jest starszy niż ten program (" + std::to_string(JOURNAL_SCHEMA_VERSION) +
                    "), a ta rola nie może go uaktualnić: zrobi to rola właściciela bazy (polecenie register init).";
        else if (!may_write)
            text += "Ta rola nie może zapisywać w rejestrze (brak uprawnień do tabel, zob. README).";
        else {
            text += "Można drukować.";
            check.ready_to_print = true;
        }
    }
    check.text = text;
    return check;
}

}  // namespace zelvor::journal_server
