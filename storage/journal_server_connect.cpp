#include "storage/journal_server_connect.h"

#include "platform/native_socket.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QString>

#include <chrono>
#include <vector>

namespace zelvor::journal_server {

namespace {

using Clock = std::chrono::steady_clock;

// How far a connection attempt came before it failed.
enum class Step { tcp, tls, login, after_login };

Step step_of(ConnStatusType status, Step before)
{
    switch (status) {
    case CONNECTION_SSL_STARTUP:
    case CONNECTION_GSS_STARTUP:
        return Step::tls;
    case CONNECTION_AWAITING_RESPONSE:
        return Step::login;
    case CONNECTION_AUTH_OK:
    case CONNECTION_SETENV:
    case CONNECTION_CHECK_WRITABLE:
    case CONNECTION_CONSUME:
    case CONNECTION_CHECK_TARGET:
    case CONNECTION_CHECK_STANDBY:
        return Step::after_login;
    case CONNECTION_STARTED:
    case CONNECTION_MADE:
    case CONNECTION_NEEDED:
        return Step::tcp;
    default:
        return before;
    }
}

bool contains(const std::string& text, const char* words)
{
    return QString::fromStdString(text).contains(QString::fromUtf8(words), Qt::CaseInsensitive);
}

std::string host_of(const ServerAddress& address)
{
    const std::string* host = address.parameter("host");
    return host != nullptr ? *host : std::string("localhost");
}

std::string port_of(const ServerAddress& address)
{
    const std::string* port = address.parameter("port");
    return port != nullptr ? *port : std::string("5432");
}

std::string role_of(const ServerAddress& address)
{
    return address.user.empty() ? "(nazwa użytkownika systemu)" : "„" + address.user + "”";
}

std::string no_answer_reason(int seconds, bool after_tcp)
{
    return after_tcp ? "serwer przyjął połączenie, ale nie odpowiada (brak odpowiedzi w ciągu " +
                           std::to_string(seconds) + " s)"
                     : "serwer nie odpowiada (brak odpowiedzi w ciągu " + std::to_string(seconds) +
                           " s); sprawdź, czy działa i czy sieć do niego dochodzi";
}

ConnectFailure tcp_failure(const ServerAddress& address, const std::string& message)
{
    if (contains(message, "translate host name") || contains(message, "nazwy hosta"))
        return {JournalError::Kind::unreachable,
                "nie znaleziono komputera „" + host_of(address) + "” (jego nazwa nie daje się zamienić na adres)"};
    if (contains(message, "refused") || contains(message, "odrzucon") || contains(message, "10061"))
        return {JournalError::Kind::refused,
                "serwer odrzucił połączenie na porcie " + port_of(address) +
                    " (PostgreSQL tam nie działa albo nasłuchuje na innym porcie)"};
    return {JournalError::Kind::unreachable,
            "nie można nawiązać połączenia z serwerem (" + server_words(message) + ")"};
}

ConnectFailure tls_failure(const ServerAddress& address, const std::string& message)
{
    if (contains(message, "server closed the connection"))
        return {JournalError::Kind::refused, "serwer zamknął połączenie przed jego nawiązaniem"};
    std::string detail;
    if (contains(message, "does not support SSL"))
        detail = "serwer nie obsługuje szyfrowania TLS, a połączenie go wymaga (sslmode=" + address.sslmode + ")";
    else if (contains(message, "does not match host name") || contains(message, "nazwą hosta"))
        detail = "certyfikat serwera jest wystawiony na inną nazwę niż „" + host_of(address) + "”";
    else if (contains(message, "certificate verify failed"))
        detail = "certyfikat serwera nie pochodzi od zaufanego urzędu certyfikacji (certyfikat CA z pliku „" +
                 root_certificate_file(address).toStdString() + "”)";
    else
        detail = "szyfrowane połączenie TLS nie powiodło się (" + server_words(message) + ")";
    return {JournalError::Kind::tls, detail};
}

// The server's words on a failed login name the password in its own language.
bool about_password(const std::string& words)
{
    for (const char* word : {"password", "hasł", "passwort", "mot de passe", "contraseña", "wachtwoord"}) {
        if (contains(words, word))
            return true;
    }
    return false;
}

ConnectFailure login_failure(const ServerAddress& address, PGconn* connection, const std::string& message)
{
    // libpq says the server asked for a password; whether it had one to give, and what the server said of it.
    if (connection != nullptr && PQconnectionNeedsPassword(connection))
        return {JournalError::Kind::authentication,
                "serwer wymaga hasła roli " + role_of(address) + ", a nie ma go dla tego serwera w: " +
                    password_file_hint()};
    const std::string words = server_words(message);
    if (connection != nullptr && PQconnectionUsedPassword(connection) && about_password(words))
        return {JournalError::Kind::authentication,
                "serwer nie przyjął hasła roli " + role_of(address) + " (hasło z pliku haseł jest złe albo nie ma "
                "takiej roli); popraw je tam, gdzie je zapisano: " + password_file_hint()};
    return {JournalError::Kind::refused, "serwer odmówił połączenia: „" + words + "”"};
}

}  // namespace

std::string server_words(const std::string& message)
{
    QString text = QString::fromStdString(message);
    for (const char* mark : {"FATAL:", "BŁĄD KRYTYCZNY:", "ERROR:"}) {
        const qsizetype at = text.indexOf(QString::fromUtf8(mark));
        if (at >= 0) {
            text = text.mid(at + QString::fromUtf8(mark).size());
            break;
        }
    }
    text = text.simplified();
    // Qt's driver adds the SQLSTATE in brackets; the messages name it themselves where it matters.
    text.remove(QRegularExpression("\\s*\\([0-9A-Z]{5}\\)$"));
    while (text.endsWith('.'))
        text.chop(1);
    return text.toStdString();
}

std::optional<ConnectFailure> missing_root_certificate(const ServerAddress& address)
{
    const QString file = root_certificate_file(address);
    if (file.isEmpty() || QFileInfo::exists(file))
        return std::nullopt;
    return ConnectFailure{JournalError::Kind::tls,
                          "brak pliku z certyfikatem urzędu certyfikacji (CA) serwera „" + file.toStdString() +
                              "”, bez którego nie da się sprawdzić certyfikatu serwera (sslmode=" + address.sslmode +
                              "); wskaż plik w zmiennej PGSSLROOTCERT albo w adresie (?sslrootcert=ścieżka)"};
}

ConnectFailure failure_from_message(const ServerAddress& address, const std::string& message, bool timed_out)
{
    if (timed_out)
        return {JournalError::Kind::unreachable, no_answer_reason(connect_timeout_s(address), false)};
    if (contains(message, "SSL") || contains(message, "certificate"))
        return tls_failure(address, message);
    if (contains(message, "password authentication failed") || contains(message, "no password supplied"))
        return {JournalError::Kind::authentication, "serwer nie przyjął hasła roli " + role_of(address)};
    if (contains(message, "FATAL"))
        return {JournalError::Kind::refused, "serwer odmówił połączenia: „" + server_words(message) + "”"};
    return tcp_failure(address, message);
}

PgConnection connect_directly(const ServerAddress& address, ConnectFailure& failure)
{
    if (const std::optional<ConnectFailure> missing = missing_root_certificate(address)) {
        failure = *missing;
        return nullptr;
    }
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const auto& [keyword, value] : address.parameters) {
        keywords.push_back(keyword.c_str());
        values.push_back(value.c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PgConnection connection(PQconnectStartParams(keywords.data(), values.data(), 0));
    if (!connection) {
        failure = {JournalError::Kind::failed, "brak pamięci na połączenie"};
        return nullptr;
    }
    const int seconds = connect_timeout_s(address);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
    Step step = Step::tcp;
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (PQstatus(connection.get()) != CONNECTION_BAD && polling != PGRES_POLLING_OK &&
           polling != PGRES_POLLING_FAILED) {
        step = step_of(PQstatus(connection.get()), step);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const SocketWait wait =
            left <= 0 ? SocketWait::timed_out
                      : wait_for_socket(PQsocket(connection.get()), polling == PGRES_POLLING_WRITING,
                                        static_cast<int>(left));
        if (wait == SocketWait::timed_out) {
            failure = {step == Step::tcp ? JournalError::Kind::unreachable : JournalError::Kind::stalled,
                       no_answer_reason(seconds, step != Step::tcp)};
            return nullptr;
        }
        polling = PQconnectPoll(connection.get());
    }
    if (PQstatus(connection.get()) == CONNECTION_OK)
        return connection;
    const std::string message = PQerrorMessage(connection.get());
    switch (step) {
    case Step::tcp: failure = tcp_failure(address, message); break;
    case Step::tls: failure = tls_failure(address, message); break;
    case Step::login:
    case Step::after_login: failure = login_failure(address, connection.get(), message); break;
    }
    return nullptr;
}

void throw_connect_failure(const ServerAddress& address, const ConnectFailure& failure)
{
    throw JournalError(failure.kind,
                       "Rejestr SSCC na serwerze „" + address.shown + "”: nie można się połączyć: " + failure.reason +
                           ". Drukowanie jest wstrzymane, bo bez rejestru numery SSCC mogłyby się powtórzyć; program "
                           "nie drukuje z pominięciem serwera. Generowanie, podgląd i polecenie labels działają dalej.");
}

}  // namespace zelvor::journal_server
