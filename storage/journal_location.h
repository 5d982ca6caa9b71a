#pragma once
// Where the SSCC register is: the file journal.sqlite of the data directory
// (the default, nothing to set up), or a PostgreSQL server that several
// stations share, named by a libpq connection URI. register.json in the data
// directory says which: {"server": "postgresql://host:5432/dbname"}; a file
// that is absent, or a server that is empty, means the local file.
//
// A register's location is one text: a file's path, or the server's URI.

#include <QString>

#include <string>

namespace zelvor {

inline constexpr const char* REGISTER_SETTINGS_FILE_NAME = "register.json";

// True for a PostgreSQL connection URI ("postgresql://..." or "postgres://...").
bool is_server_location(const QString& location);

// register.json's "server", trimmed; empty when the file is absent or names no
// server. UserError naming the file when it can't be read, isn't a JSON object,
// or its "server" is no text: such a file is never taken for the local register.
std::string read_register_server(const QString& settings_path);

// Writes register.json whole with this server (empty: the local register).
void write_register_server(const QString& settings_path, const std::string& server);

}  // namespace zelvor
