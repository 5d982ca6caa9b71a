#pragma once
// "Sprawdź połączenie": connects to a register's server as a print would, and
// says in Polish what the server answered: who the station is there, the
// server's version, the encryption, the register's schema and what the role
// may do; or why there is no connection. Nothing is written.

#include <QString>

#include <string>

namespace zelvor::journal_server {

struct ServerCheck {
    bool connected = false;
    bool ready_to_print = false;  // the schema of this program's version is there and the role may write its rows
    std::string text;             // the server's answer, or why there is none
};

ServerCheck check_server_register(const QString& uri);

}  // namespace zelvor::journal_server
