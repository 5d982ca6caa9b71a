#pragma once
// Connections to a register's PostgreSQL server made with libpq directly:
// each step of the connection watched, so that a failure says in Polish where
// it failed (no answer, connection refused, TLS, password, turned away by the
// server) whatever language libpq speaks; and the error that names the server.

#include "storage/journal.h"
#include "storage/journal_server_address.h"

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <string>

namespace zelvor::journal_server {

struct PgFinish {
    void operator()(PGconn* connection) const { PQfinish(connection); }
};
using PgConnection = std::unique_ptr<PGconn, PgFinish>;

struct ConnectFailure {
    JournalError::Kind kind = JournalError::Kind::failed;
    std::string reason;  // Polish, lower case, without the server's name
};

// A connection with the address's settings, or nullptr and why.
PgConnection connect_directly(const ServerAddress& address, ConnectFailure& failure);

// Why a connection failed, from libpq's message alone (when its steps were not watched).
ConnectFailure failure_from_message(const ServerAddress& address, const std::string& message, bool timed_out);

// The server's own words in libpq's message ("FATAL:  ..."), or the whole message simplified.
std::string server_words(const std::string& message);

// "Rejestr SSCC na serwerze „host:5432/db”: nie można się połączyć: <reason>. Drukowanie jest wstrzymane ..."
[[noreturn]] void throw_connect_failure(const ServerAddress& address, const ConnectFailure& failure);

// The CA certificate that TLS needs is missing: the failure that says which file and how to give it.
std::optional<ConnectFailure> missing_root_certificate(const ServerAddress& address);

}  // namespace zelvor::journal_server
