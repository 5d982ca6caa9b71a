// register [status] | use --server URI | use --local | migrate --to URI | init [--server URI]:
// the station's SSCC register: which one it uses and whether the server
// answers, the choice in register.json, the move of the local history to a
// server, and the server's schema made by a role that may.

#include "app/register_settings.h"
#include "cli/commands.h"
#include "storage/journal_location.h"

#include <optional>
#include <string>

namespace zelvor::cli {

namespace {

int run_status(CliSession& session)
{
    AppState& state = session.state;
    std::string text = register_description(state) + "\n";
    const QString location = register_location(state);
    if (!is_server_location(location)) {
        write_stdout(text);
        return 0;
    }
    const ServerAnswer answer = check_register_server(location.toStdString());
    write_stdout(text + answer.text + "\n");
    return answer.connected ? 0 : 1;
}

int run_use(CliSession& session, ArgumentReader& args)
{
    std::optional<std::string> server;
    bool local = false;
    while (!args.at_end()) {
        const QString option = args.take();
        if (option == "--server")
            server = args.take_value(option).toStdString();
        else if (option == "--local")
            local = true;
        else
            throw UsageError("nieznana opcja polecenia register use: " + option.toStdString());
    }
    if (local == server.has_value())
        throw UsageError("register use wymaga --server ADRES albo --local");
    save_register_choice(session.state, {server.value_or(std::string())});
    write_stdout(register_description(session.state) + "\n");
    return 0;
}

std::string server_option(ArgumentReader& args, const QString& option, const std::string& command)
{
    std::optional<std::string> server;
    while (!args.at_end()) {
        const QString word = args.take();
        if (word != option)
            throw UsageError("nieznana opcja polecenia register " + command + ": " + word.toStdString());
        server = args.take_value(word).toStdString();
    }
    return server.value_or(std::string());
}

int run_migrate(CliSession& session, ArgumentReader& args)
{
    const std::string server = server_option(args, "--to", "migrate");
    if (server.empty())
        throw UsageError("register migrate wymaga --to ADRES (serwer PostgreSQL, np. postgresql://rola@serwer/baza)");
    const RegisterMove move = move_register_to_server(session.state, server);
    if (!move.copy.copied()) {
        write_stderr(move.message + "\n");
        return 1;
    }
    write_stdout(move.message + "\n");
    return 0;
}

int run_init(CliSession& session, ArgumentReader& args)
{
    std::string server = server_option(args, "--server", "init");
    if (server.empty()) {
        const QString location = register_location(session.state);
        if (!is_server_location(location))
            throw UsageError("register init wymaga --server ADRES: stanowisko używa lokalnego pliku, który tworzy się sam");
        server = location.toStdString();
    }
    write_stdout(prepare_server_register(server) + "\n");
    return 0;
}

}  // namespace

int run_register_command(CliSession& session, ArgumentReader& args)
{
    const QString action = args.at_end() ? QString("status") : args.take();
    if (action == "status") {
        if (!args.at_end())
            throw UsageError("register status nie przyjmuje opcji");
        return run_status(session);
    }
    if (action == "use")
        return run_use(session, args);
    if (action == "migrate")
        return run_migrate(session, args);
    if (action == "init")
        return run_init(session, args);
    throw UsageError("nieznane polecenie register: " + action.toStdString() + " (status, use, migrate, init)");
}

}  // namespace zelvor::cli
