#include "app/register_settings.h"

#include "app/sscc_register.h"
#include "core/user_error.h"
#include "storage/journal.h"
#include "storage/journal_location.h"
#include "storage/journal_server_address.h"
#include "storage/journal_server_check.h"
#include "storage/json_file.h"

#include <QDir>
#include <QFileInfo>

namespace zelvor {

namespace {

// Clashes a message lists before it says how many more there are.
constexpr std::size_t CLASHES_LISTED = 50;

std::string shown_server(const std::string& uri)
{
    try {
        return journal_server::parse_server_address(QString::fromStdString(uri), Journal::DEFAULT_BUSY_TIMEOUT_MS)
            .shown;
    } catch (const JournalError&) {
        return uri;
    }
}

// A server's address as register.json or the command line give it: a postgresql:// URI.
QString server_location(const std::string& server, const QString& source)
{
    const QString uri = QString::fromStdString(server).trimmed();
    if (!is_server_location(uri))
        throw JournalError(JournalError::Kind::bad_address,
                           "Adres rejestru SSCC „" + server + "” (" + source.toStdString() +
                               ") nie jest adresem serwera PostgreSQL; oczekiwano np. "
                               "postgresql://serwer:5432/baza. Drukowanie jest wstrzymane.");
    try {
        journal_server::parse_server_address(uri, Journal::DEFAULT_BUSY_TIMEOUT_MS);  // refuses a password
    } catch (const JournalError& error) {
        throw JournalError(error.kind(), std::string(error.what()) + " Drukowanie jest wstrzymane.");
    }
    return uri;
}

std::string count_text(std::int64_t count, const char* one, const char* few, const char* many)
{
    const std::int64_t last = count % 10;
    const std::int64_t last_two = count % 100;
    const char* noun = count == 1 ? one : (last >= 2 && last <= 4 && (last_two < 12 || last_two > 14)) ? few : many;
    return std::to_string(count) + " " + noun;
}

}  // namespace

QString register_settings_path(const DataPaths& paths)
{
    return QDir(paths.data_dir).filePath(REGISTER_SETTINGS_FILE_NAME);
}

QString register_location(const AppState& state)
{
    if (state.register_override)
        return server_location(state.register_override->toStdString(), "opcja --register");
    const QString settings = register_settings_path(state.paths);
    std::string server;
    try {
        server = read_register_server(settings);
    } catch (const UserError& error) {
        throw JournalError(JournalError::Kind::failed,
                           std::string(error.what()) + " Drukowanie jest wstrzymane, dopóki ustawienia rejestru "
                                                       "SSCC nie dadzą się odczytać.");
    }
    if (server.empty())
        return journal_path(state.paths);
    return server_location(server, "plik „" + display_path(settings) + "”");
}

RegisterChoice read_register_choice(const DataPaths& paths)
{
    return {read_register_server(register_settings_path(paths))};
}

void save_register_choice(AppState& state, const RegisterChoice& choice)
{
    const std::string server = QString::fromStdString(choice.server).trimmed().toStdString();
    if (!server.empty())
        server_location(server, "ustawienia rejestru");
    write_register_server(register_settings_path(state.paths), server);
    state.journal.reset();
}

std::string register_description(const AppState& state)
{
    if (state.register_override)
        return "Rejestr SSCC: serwer „" + shown_server(state.register_override->toStdString()) + "” (opcja --register).";
    std::string server;
    try {
        server = read_register_server(register_settings_path(state.paths));
    } catch (const UserError& error) {
        return error.what();
    }
    if (server.empty())
        return "Rejestr SSCC: plik „" + display_path(journal_path(state.paths)).toStdString() + "” na tym stanowisku.";
    return "Rejestr SSCC: serwer „" + shown_server(server) + "”, wspólny dla stanowisk.";
}

ServerAnswer check_register_server(const std::string& uri)
{
    const QString location = QString::fromStdString(uri).trimmed();
    if (!is_server_location(location))
        return {false, false,
                "„" + uri + "” nie jest adresem serwera PostgreSQL; oczekiwano np. postgresql://serwer:5432/baza."};
    const journal_server::ServerCheck check = journal_server::check_server_register(location);
    return {check.connected, check.ready_to_print, check.text};
}

bool local_register_has_history(const DataPaths& paths)
{
    const QString file = journal_path(paths);
    if (!QFileInfo::exists(file))
        return false;
    try {
        return !Journal::open(file, Journal::Access::read_only)->jobs().empty();
    } catch (const JournalError&) {
        return true;  // a file that can't be read still holds what it holds: the move says why
    }
}

RegisterMove move_register_to_server(AppState& state, const std::string& uri)
{
    const QString server = server_location(uri, "polecenie przeniesienia");
    const std::string shown = shown_server(uri);
    RegisterMove move;
    const QString file = journal_path(state.paths);
    if (QFileInfo::exists(file))
        move.copy = copy_register_history(file, server);
    else
        Journal::open(server);  // nothing to copy: the server's register made ready all the same
    if (!move.copy.copied()) {
        move.message = "Nie przeniesiono rejestru na serwer „" + shown + "”: " +
                       count_text(static_cast<std::int64_t>(move.copy.clashes.size()), "numer SSCC jest", "numery SSCC są",
                                  "numerów SSCC jest") +
                       " wydanych i w rejestrze tego stanowiska, i na serwerze, więc serwer nie przyjąłby historii bez "
                       "powtórzeń. Nic nie zostało skopiowane, stanowisko dalej używa swojego pliku. Powtórzone numery:";
        for (std::size_t i = 0; i < move.copy.clashes.size() && i < CLASHES_LISTED; ++i)
            move.message += "\n" + move.copy.clashes[i];
        if (move.copy.clashes.size() > CLASHES_LISTED)
            move.message += "\n… i jeszcze " + std::to_string(move.copy.clashes.size() - CLASHES_LISTED);
        return move;
    }
    save_register_choice(state, {uri});
    move.message = "Przeniesiono rejestr SSCC na serwer „" + shown + "”: " +
                   count_text(move.copy.jobs_copied, "zadanie", "zadania", "zadań") + ", " +
                   count_text(move.copy.pallets_copied, "paleta", "palety", "palet") + ".";
    if (move.copy.jobs_there_already > 0) {
        // Appended rather than "literal" + a temporary: g++ 12 at -O3 warns falsely inside that operator.
        move.message.append(" ")
            .append(count_text(move.copy.jobs_there_already, "zadanie było", "zadania były", "zadań było"))
            .append(" już na serwerze z wcześniejszego przeniesienia.");
    }
    move.message += " Stanowisko używa teraz rejestru na serwerze; plik „" + display_path(file).toStdString() +
                    "” pozostał bez zmian.";
    return move;
}

std::string prepare_server_register(const std::string& uri)
{
    const QString server = server_location(uri, "polecenie register init");
    Journal::open(server);
    return "Rejestr SSCC na serwerze „" + shown_server(uri) + "” ma schemat w wersji " +
           std::to_string(JOURNAL_SCHEMA_VERSION) + " i jest gotowy dla stanowisk.";
}

}  // namespace zelvor
