// zelvor-gs1-cli: the headless face of the label printer. Every command runs
// the same start-up sequence as the window before it does its job.

#include "app/allocator_policy.h"
#include "app/app_version.h"
#include "app/startup.h"
#include "cli/commands.h"
#include "core/user_error.h"
#include "platform/console_output.h"
#include "platform/process_end.h"
#include "render/system_fonts.h"
#include "storage/data_dir.h"
#include "storage/program_files.h"

#include <QDir>
#include <QGuiApplication>

#include <exception>
#include <optional>
#include <new>
#include <string>
#include <string_view>

namespace {

struct CommandEntry {
    const char* name;
    int (*run)(zelvor::cli::CliSession&, zelvor::cli::ArgumentReader&);
    const char* arguments;  // the synopsis after the name; lines after the first are indented by the usage
    const char* summary;    // what `COMMAND --help` says it does
};

const CommandEntry COMMANDS[] = {
    {"labels", zelvor::cli::run_labels_command, "[--recipient NAZWA] [--field KLUCZ=WARTOŚĆ]...",
     "Etykiety partii jako tablica JSON (pallet_no, code_1_hri, code_2_hri, sscc_hri, sscc_raw)."},
    {"barcode", zelvor::cli::run_barcode_command,
     "--data CIĄG_ELEMENTÓW [--scale N] [--bar-height N] [--quiet-zone N] --output PLIK.png",
     "Jeden symbol GS1-128 jako PNG; znak ñ w ciągu elementów oznacza FNC1."},
    {"recipients", zelvor::cli::run_recipients_command, "", "Nazwy odbiorców w kolejności z recipients.json."},
    {"layout", zelvor::cli::run_layout_command, "--recipient NAZWA",
     "Pełny układ etykiety, którego używa odbiorca, jako JSON."},
    {"import", zelvor::cli::run_import_command, "PLIK",
     "Wgrywa plik profilu odbiorcy, tak jak przycisk „Wgraj profil JSON” w oknie."},
    {"render", zelvor::cli::run_render_command,
     "--recipient NAZWA [--field KLUCZ=WARTOŚĆ]... [--pallet N] --output PLIK.png",
     "Raster wydruku jednej etykiety partii (1594 × 2240 pikseli) jako PNG; --pallet to numer palety od 1."},
    {"pdf", zelvor::cli::run_pdf_command,
     "--recipient NAZWA [--field KLUCZ=WARTOŚĆ]... [--output PLIK.pdf] [--reissue]",
     "PDF partii, taki jak z „Generuj” i „Generuj PDF” w oknie; bez --output w katalogu tymczasowym. Numery SSCC "
     "partii są najpierw rezerwowane w rejestrze journal.sqlite: bez --field sscc_start od następnego wolnego numeru "
     "seryjnego prefiksu; z nim numery już wydane kończą polecenie statusem 1 (fakty na standardowym wyjściu błędów, "
     "nic nie zostaje zapisane), chyba że podano --reissue (wydruk tych samych SSCC, zapisany jako „wymuszona”)."},
    {"preview", zelvor::cli::run_preview_command,
     "--recipient NAZWA [--field KLUCZ=WARTOŚĆ]... [--width PIKSELE] [--pages PIERWSZA-OSTATNIA]\n"
     "--output PLIK.png",
     "Podgląd partii jako PNG, tak jak go rysuje okno, o szerokości płótna PIKSELE (980); --pages (od 1) "
     "zapisuje tylko pas tych stron."},
    {"check", zelvor::cli::run_check_command,
     "--recipient NAZWA [--field KLUCZ=WARTOŚĆ]... [--dpi N [--label-mm SZERxWYS] [--margin-mm N]]",
     "Sprawdza dane partii z regułami GS1 (AI, powiązania na etykiecie), potem rozmiary symboli GS1 w układzie "
     "odbiorcy; dane łamiące reguły kończą się statusem 1, ostrzeżenia nie są błędem. Z --dpi: rozmiary na "
     "etykiecie drukarki termicznej o tej rozdzielczości."},
    {"zpl", zelvor::cli::run_zpl_command,
     "--recipient NAZWA [--field KLUCZ=WARTOŚĆ]... [--printer ADRES | --queue NAZWA] [--dpi N]\n"
     "[--label-mm SZERxWYS] [--margin-mm N] [--copies N] [--no-status-check] [--output PLIK.zpl] [--reissue]\n"
     "| --list-queues",
     "Etykiety partii w języku ZPL II dla drukarki termicznej, po jednym formacie na paletę: wysłane do drukarki "
     "(--printer albo adres z printer.json), do kolejki wydruku systemu (--queue albo kolejka z printer.json) albo "
     "zapisane do pliku (--output); brakujące opcje z printer.json. --list-queues wypisuje kolejki systemu. "
     "Numery SSCC rezerwowane w rejestrze jak w poleceniu pdf (również --reissue)."},
    {"journal", zelvor::cli::run_journal_command,
     "[--since RRRR-MM-DD] [--until RRRR-MM-DD] [--recipient NAZWA] [--sscc SSCC]\n[--csv PLIK]",
     "Dziennik wydruków z rejestru SSCC: jeden wiersz na zadanie, od najnowszego (czas, odbiorca, tryb, palety, "
     "pierwszy i ostatni SSCC, rodzaje, stany, wyjście, numer zadania); z --sscc historia tego numeru; z --csv "
     "plik CSV dla Excela (UTF-8 z BOM, średniki, CRLF), jeden wiersz na paletę i zadanie."},
    {"register", zelvor::cli::run_register_command,
     "[status] | use --server ADRES | use --local | migrate --to ADRES | init [--server ADRES]",
     "Rejestr SSCC stanowiska: status mówi, którego rejestru używa stanowisko, i sprawdza połączenie z serwerem "
     "(status 1, gdy go brak); use zapisuje wybór w register.json (serwer PostgreSQL albo lokalny plik "
     "journal.sqlite); migrate kopiuje historię lokalnego pliku na serwer w jednej transakcji, a przy numerach SSCC "
     "wydanych w obu rejestrach nie kopiuje nic, wypisuje je i kończy statusem 1 (plik lokalny zostaje bez zmian; "
     "po udanym przeniesieniu stanowisko używa serwera); init tworzy albo uaktualnia schemat rejestru na serwerze "
     "rolą, która może (właściciela bazy). Adres bez hasła: hasło w pliku haseł PostgreSQL (~/.pgpass, na Windows "
     "%APPDATA%\\postgresql\\pgpass.conf) albo w pliku usług."},
    {"reprint", zelvor::cli::run_reprint_command, "--job NUMER [--pallets N-M] [--output PLIK] [--printer ADRES]",
     "Ponowny wydruk palet zadania z dziennika w jego trybie (PDF, Zebra, plik ZPL), z tymi samymi SSCC, "
     "z zapisanych wartości formularza i bieżącego układu odbiorcy; zapisany jako „ponowna”. Odmawia, gdy etykiety "
     "nie niosłyby już tych samych kodów, i mówi, co się różni."},
};

constexpr const char* PROGRAM_USAGE = "Użycie: zelvor-gs1-cli [--data-dir KATALOG] [--register ADRES] ";
constexpr const char* FIELD_KEYS =
    "Klucze pól: product, size, ean, batch, serial, weight, order, qty, date, prefix, sscc_start, pallets.\n";
constexpr const char* DATA_DIR_NOTE =
    "Katalog danych: --data-dir, inaczej zmienna ZELVOR_GS1_DATA_DIR, inaczej katalog użytkownika.\n"
    "Bez --field sscc_start SSCC start to następny wolny numer seryjny prefiksu z rejestru SSCC.\n"
    "Rejestr SSCC: serwer PostgreSQL z pliku register.json w katalogu danych ({\"server\": \"postgresql://...\"}),\n"
    "inaczej plik journal.sqlite; --register ADRES (postgresql://rola@serwer:5432/baza) na to jedno uruchomienie.\n";

const CommandEntry* find_command(const QString& name)
{
    for (const CommandEntry& entry : COMMANDS) {
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

// "name arguments" starting at column `indent`, continuation lines under the first argument.
std::string synopsis(const CommandEntry& entry, std::size_t indent)
{
    std::string text = entry.name;
    const std::string pad(indent + text.size() + 1, ' ');
    if (*entry.arguments != '\0')
        text.append(" ").append(entry.arguments);
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        text.insert(at + 1, pad);
    return text;
}

std::string usage_text()
{
    std::string text = std::string(PROGRAM_USAGE).append("POLECENIE ...\n"
                                                         "        zelvor-gs1-cli --help | --version\n"
                                                         "        zelvor-gs1-cli POLECENIE --help\n\nPolecenia:\n");
    for (const CommandEntry& entry : COMMANDS)
        text.append("  ").append(synopsis(entry, 2)).append("\n");
    return text.append("\n").append(FIELD_KEYS).append(DATA_DIR_NOTE);
}

std::string command_usage_text(const CommandEntry& entry)
{
    // The column counts letters, not UTF-8 bytes.
    const auto column = static_cast<std::size_t>(QString::fromUtf8(PROGRAM_USAGE).size());
    std::string text = std::string(PROGRAM_USAGE);
    text.append(synopsis(entry, column))
        .append("\n\n")
        .append(entry.summary)
        .append("\n");
    if (std::string_view(entry.arguments).find("--field") != std::string_view::npos)
        text.append("\n").append(FIELD_KEYS);
    return text;
}

bool is_help_option(const QString& word)
{
    return word == "--help" || word == "-h";
}

// Standard error carries the program's own messages only; the toolkit's
// warnings (such as a missing XDG runtime folder) would bury them. A font
// database that finds no fonts is the exception: texts would come out as boxes.
void drop_toolkit_chatter(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg || message.startsWith(QLatin1String("QFontDatabase:")))
        zelvor::cli::write_stderr(message.toStdString() + "\n");
}

}  // namespace

namespace {

int run_command_line(int argc, char** argv)
{
    // Fonts and rasters need a GUI application object, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    zelvor::prepare_screenless_fonts();
    qInstallMessageHandler(drop_toolkit_chatter);
    QGuiApplication app(argc, argv);
    zelvor::register_user_fonts();
    zelvor::install_font_fallbacks();

    using namespace zelvor;
    using namespace zelvor::cli;
    QStringList words = QGuiApplication::arguments();
    words.removeFirst();
    ArgumentReader args(words);
    try {
        QString data_dir_override;
        std::optional<QString> register_override;
        // The program's own options, in either order, before the command.
        while (args.peek() == "--data-dir" || args.peek() == "--register") {
            const QString option = args.take();
            if (option == "--data-dir")
                data_dir_override = args.take_value(option);
            else
                register_override = args.take_value(option);
        }
        // Help and the version touch no data directory.
        if (is_help_option(args.peek())) {
            write_stdout(usage_text());
            return 0;
        }
        if (args.peek() == "--version") {
            write_stdout(std::string("zelvor-gs1-cli ") + APP_VERSION + "\n");
            return 0;
        }
        if (args.at_end())
            throw UsageError("brak polecenia");
        const QString command_name = args.take();
        const CommandEntry* command = find_command(command_name);
        if (command == nullptr)
            throw UsageError("nieznane polecenie: " + command_name.toStdString());
        if (args.help_requested()) {
            write_stdout(command_usage_text(*command));
            return 0;
        }

        const QString data_dir = data_dir_override.isEmpty() ? get_user_data_dir()
                                                             : QDir(data_dir_override).absolutePath();
        const QString files_dir = program_files_dir(QGuiApplication::applicationDirPath());
        CliSession session;
        session.state.register_override = register_override;
        start_up_session(session, make_data_paths(data_dir, files_dir));
        return command->run(session, args);
    } catch (const UsageError& error) {
        write_stderr(std::string(error.what()) + "\n\n" + usage_text());
        return 2;
    } catch (const UserError& error) {
        write_stderr(std::string(error.what()) + "\n");
        return 1;
    } catch (const std::bad_alloc&) {
        write_stderr("Zabrakło pamięci operacyjnej; polecenie przerwano.\n");
        return 1;
    } catch (const std::exception& error) {
        write_stderr(std::string("Błąd: ") + error.what() + "\n");
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // A short run that may write a long PDF: rasters stay in the heap.
    zelvor::keep_page_rasters_in_heap();
    zelvor::prepare_console_output();
    // The application object is gone before the process ends.
    return zelvor::end_process(run_command_line(argc, argv));
}
