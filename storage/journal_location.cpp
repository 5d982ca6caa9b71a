/*
 * Tells a server address from a file path and keeps the chosen server in a JSON settings file.
 * Reading and writing share one key and trim the text alike, and an empty string stands for no
 * server set.
 */
#include "storage/journal_location.h"

#include "core/user_error.h"
#include "storage/json_file.h"

#include <QFileInfo>

namespace zelvor {

namespace {

constexpr const char* SERVER_KEY = "server";

std::string trimmed(const std::string& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

}  // namespace

bool is_server_location(const QString& location)
{
    const QString start = location.trimmed().left(16).toLower();
    return start.startsWith("postgresql://") || start.startsWith("postgres://");
}

std::string read_register_server(const QString& settings_path)
{
    if (!QFileInfo::exists(settings_path))
        return {};
    const Json settings = read_json_file(settings_path);
    const std::string shown = display_path(settings_path).toStdString();
    if (!settings.is_object())
        throw UserError("Plik ustawień rejestru SSCC „" + shown +
                        "” nie zawiera obiektu JSON; oczekiwano np. {\"server\": \"postgresql://serwer:5432/baza\"}.");
    const auto found = settings.find(SERVER_KEY);
    // A missing file, a missing key and null all mean no server. Any other value that isn't text,
    // such as 5432, is an error, so a mistyped setting isn't silently taken for none.
    if (found == settings.end() || found->is_null())
        return {};
    if (!found->is_string())
        throw UserError("W pliku ustawień rejestru SSCC „" + shown + "” pole „server” musi być tekstem (adresem serwera).");
    return trimmed(found->get<std::string>());
}

void write_register_server(const QString& settings_path, const std::string& server)
{
    // Built anew, not from the file's present content, so the object holds this one key.
    Json settings = Json::object();
    settings[SERVER_KEY] = trimmed(server);
    write_json_file(settings_path, settings);
}

}  // namespace zelvor
