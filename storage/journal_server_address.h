#pragma once
// The address of an SSCC register on a PostgreSQL server: a libpq connection
// URI, read with libpq's own parser, never with a password in it (that lives in
// libpq's password file or a service file), and the station's own settings
// added where the URI says nothing: TLS with the server's certificate checked
// (sslmode=verify-full) and timeouts of a few seconds, so that a server that
// stops answering stops a print before anything is output.

#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace zelvor::journal_server {

// Seconds a connection attempt may take, handshake and login included.
inline constexpr int CONNECT_TIMEOUT_S = 5;
// The server gives up on a statement this long after the lock wait (busy timeout) would have.
inline constexpr int STATEMENT_TIMEOUT_MARGIN_MS = 1000;
// The station gives up on an answer this long after the server's statement timeout.
inline constexpr int ANSWER_TIMEOUT_MARGIN_MS = 2000;

inline int statement_timeout_ms(int busy_timeout_ms) { return busy_timeout_ms + STATEMENT_TIMEOUT_MARGIN_MS; }
inline int answer_timeout_ms(int busy_timeout_ms) { return statement_timeout_ms(busy_timeout_ms) + ANSWER_TIMEOUT_MARGIN_MS; }
// The server rolls back the transaction of a station that went silent inside it
// (its network gone), so that the prefix it locked is free again soon: a
// station's own transactions never wait between statements.
inline int idle_in_transaction_timeout_ms(int busy_timeout_ms) { return answer_timeout_ms(busy_timeout_ms); }

struct ServerAddress {
    QString uri;                // as given
    std::string shown;          // how messages name the server: "host:5432/database"
    std::string user;           // the role the URI names; empty: libpq's default (the system user)
    std::string sslmode;        // the URI's, else "verify-full"; empty when a service file decides
    std::string sslrootcert;    // the URI's, else empty
    // libpq keywords and values: the URI's, then the station's defaults.
    std::vector<std::pair<std::string, std::string>> parameters;

    const std::string* parameter(const std::string& keyword) const;
};

// Reads the URI and adds the station's settings; `read_only` makes every
// transaction of the connection read-only. JournalError (bad_address) naming
// the address when libpq can't read it, it holds a password, or a value holds
// a semicolon (which Qt's driver can't pass on).
ServerAddress parse_server_address(const QString& uri, int busy_timeout_ms, bool read_only = false);

// Seconds a connection attempt may take: the URI's connect_timeout, else CONNECT_TIMEOUT_S.
int connect_timeout_s(const ServerAddress& address);

// Where libpq looks for passwords and services on this system, for messages.
std::string password_file_hint();

// The file of the server's CA certificate that libpq will read for this address
// (sslrootcert, PGSSLROOTCERT, else the user's default), or empty when none is
// needed or a service file or the system's store decides.
QString root_certificate_file(const ServerAddress& address);

}  // namespace zelvor::journal_server
