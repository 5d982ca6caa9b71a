#include "storage/journal_server_address.h"

#include "storage/journal.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <libpq-fe.h>

#include <algorithm>
#include <map>
#include <memory>

namespace zelvor::journal_server {

namespace {

struct ConninfoFree {
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

// The URI as a message may show it: a password's characters replaced.
std::string masked(const QString& uri)
{
    QString text = uri.trimmed();
    text.replace(QRegularExpression("//([^/@:?]*):[^@/?]*@"), "//\\1:***@");
    return text.toStdString();
}

[[noreturn]] void refuse(const std::string& message)
{
    throw JournalError(JournalError::Kind::bad_address, message);
}

std::string shown_server(const std::map<std::string, std::string>& given)
{
    const auto value = [&given](const char* key) {
        const auto found = given.find(key);
        return found == given.end() ? std::string() : found->second;
    };
    std::string host = value("host");
    if (host.empty())
        host = value("hostaddr");
    const std::string service = value("service");
    if (host.empty() && !service.empty())
        return "usługa " + service;
    if (host.empty())
        host = "localhost";
    const std::string port = value("port").empty() ? "5432" : value("port");
    std::string database = value("dbname");
    if (database.empty())
        database = value("user");
    return host + ":" + port + (database.empty() ? std::string() : "/" + database);
}

}  // namespace

const std::string* ServerAddress::parameter(const std::string& keyword) const
{
    for (const auto& [key, value] : parameters) {
        if (key == keyword)
            return &value;
    }
    return nullptr;
}

int connect_timeout_s(const ServerAddress& address)
{
    const std::string* given = address.parameter("connect_timeout");
    const int seconds = given != nullptr ? QString::fromStdString(*given).toInt() : 0;
    return seconds > 0 ? std::max(seconds, 2) : CONNECT_TIMEOUT_S;  // libpq's own least
}

std::string password_file_hint()
{
    return "plik haseł PostgreSQL (~/.pgpass, na Windows %APPDATA%\\postgresql\\pgpass.conf, albo wskazany w "
           "PGPASSFILE; wiersz host:port:baza:rola:hasło) albo plik usług pg_service.conf (w adresie ?service=nazwa)";
}

ServerAddress parse_server_address(const QString& uri, int busy_timeout_ms, bool read_only)
{
    const QByteArray text = uri.trimmed().toUtf8();
    char* error = nullptr;
    std::unique_ptr<PQconninfoOption, ConninfoFree> options(PQconninfoParse(text.constData(), &error));
    if (!options) {
        std::string reason = error ? QString::fromUtf8(error).trimmed().toStdString() : "brak pamięci";
        PQfreemem(error);
        refuse("Adres rejestru SSCC „" + masked(uri) +
               "” nie jest poprawnym adresem serwera PostgreSQL (postgresql://serwer:5432/baza): " + reason + ".");
    }
    std::map<std::string, std::string> given;
    std::vector<std::pair<std::string, std::string>> parameters;
    for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
        if (option->val == nullptr)
            continue;
        given[option->keyword] = option->val;
        parameters.emplace_back(option->keyword, option->val);
    }
    ServerAddress address;
    address.uri = uri.trimmed();
    address.shown = shown_server(given);
    if (const auto password = given.find("password"); password != given.end() && !password->second.empty())
        refuse("Adres rejestru SSCC na serwerze „" + address.shown +
               "” zawiera hasło, a hasło nie może stać jawnie w ustawieniach. Usuń je z adresu i zapisz w "
               "pliku, który czyta tylko Twoje konto: " +
               password_file_hint() + ".");
    for (const auto& [key, value] : parameters) {
        if (value.find(';') != std::string::npos)
            refuse("Adres rejestru SSCC na serwerze „" + address.shown + "”: wartość „" + key +
                   "” nie może zawierać średnika.");
    }
    if (const auto user = given.find("user"); user != given.end())
        address.user = user->second;
    if (const auto root = given.find("sslrootcert"); root != given.end())
        address.sslrootcert = root->second;

    auto add_default = [&](const std::string& key, const std::string& value) {
        if (!given.contains(key))
            parameters.emplace_back(key, value);
    };
    // A service file may set the TLS mode itself; elsewhere the certificate is always checked.
    if (const auto mode = given.find("sslmode"); mode != given.end())
        address.sslmode = mode->second;
    else if (!given.contains("service"))
        address.sslmode = "verify-full";
    if (!address.sslmode.empty())
        add_default("sslmode", address.sslmode);
    add_default("connect_timeout", std::to_string(CONNECT_TIMEOUT_S));
    add_default("keepalives", "1");
    add_default("keepalives_idle", "5");
    add_default("keepalives_interval", "2");
    add_default("keepalives_count", "3");
    add_default("tcp_user_timeout", std::to_string(answer_timeout_ms(busy_timeout_ms)));
    add_default("application_name", "zelvor-gs1");
    // The station's limits first: options the URI gives itself come later and win.
    std::string server_options = "-c lock_timeout=" + std::to_string(busy_timeout_ms) +
                                 " -c statement_timeout=" + std::to_string(statement_timeout_ms(busy_timeout_ms)) +
                                 " -c idle_in_transaction_session_timeout=" +
                                 std::to_string(idle_in_transaction_timeout_ms(busy_timeout_ms)) +
                                 " -c client_min_messages=warning";  // libpq would print notices on standard error
    if (read_only)
        server_options += " -c default_transaction_read_only=on";
    bool options_merged = false;
    for (auto& [key, value] : parameters) {
        if (key == "options") {
            value = server_options + " " + value;
            options_merged = true;
        }
    }
    if (!options_merged)
        parameters.emplace_back("options", server_options);
    address.parameters = std::move(parameters);
    return address;
}

QString root_certificate_file(const ServerAddress& address)
{
    if (address.sslmode != "verify-ca" && address.sslmode != "verify-full")
        return {};
    QString file = QString::fromStdString(address.sslrootcert);
    if (file.isEmpty())
        file = qEnvironmentVariable("PGSSLROOTCERT");
    if (file == "system")
        return {};
    if (file.isEmpty()) {
#ifdef _WIN32
        file = QDir(qEnvironmentVariable("APPDATA")).filePath("postgresql/root.crt");
#else
        file = QDir::home().filePath(".postgresql/root.crt");
#endif
    }
    return QDir::toNativeSeparators(file);
}

}  // namespace zelvor::journal_server
