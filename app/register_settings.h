#pragma once
// Which SSCC register the station uses: its own file journal.sqlite (the
// default, nothing to set up), or a PostgreSQL server that several stations
// share, as register.json of the data directory says (or the command line's
// --register for one run). A register that can't be had is an error that
// stops printing: the station never falls back from a server to its own file,
// which would hand out SSCCs the other stations hand out too.
//
// The window's register settings and the command line's register command are
// two faces on these.

#include "storage/app_state.h"
#include "storage/journal_copy.h"

#include <QString>

#include <string>

namespace zelvor {

// register.json of the data directory.
QString register_settings_path(const DataPaths& paths);

// Where the state's register is: the run's override, else register.json's
// server, else journal.sqlite of the data directory. JournalError (printing
// stops) when register.json can't be read or its server is no
// postgresql:// address.
QString register_location(const AppState& state);

struct RegisterChoice {
    std::string server;  // a libpq URI; empty: the local file
    bool uses_server() const { return !server.empty(); }
};

// register.json as the settings show it; UserError naming the file when it can't be read.
RegisterChoice read_register_choice(const DataPaths& paths);
// Writes register.json (a server's address checked first: a password in it is
// refused) and closes the state's register, so that the next use opens the
// chosen one. UserError (JournalError for the address) when it can't be written.
void save_register_choice(AppState& state, const RegisterChoice& choice);

// "Rejestr SSCC: plik „…/journal.sqlite”." or "Rejestr SSCC: serwer „host:5432/baza”."
std::string register_description(const AppState& state);

// "Sprawdź połączenie": what the server answered, in Polish; nothing is written.
struct ServerAnswer {
    bool connected = false;
    bool ready_to_print = false;
    std::string text;
};
ServerAnswer check_register_server(const std::string& uri);

// The local file holds at least one job: the window offers to move it when a server is first chosen.
bool local_register_has_history(const DataPaths& paths);

// Moves the station to the server: the local file's history copied there in
// one transaction (the file is only read), and on success register.json names
// the server. `message` says what was copied, or lists the SSCCs that both
// registers hold, in which case nothing was copied and nothing changed.
struct RegisterMove {
    HistoryCopy copy;
    std::string message;
};
RegisterMove move_register_to_server(AppState& state, const std::string& uri);

// The register's schema on the server made, or brought to this program's
// version (by a role that may); the answer in Polish. JournalError when it can't be.
std::string prepare_server_register(const std::string& uri);

}  // namespace zelvor
