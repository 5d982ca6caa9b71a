// zelvor-gs1-cli: the headless face of the label printer. Every command runs
// the same start-up sequence as the window before it does its job.

#include "app/allocator_policy.h"
#include "app/startup.h"
#include "cli/commands.h"
#include "core/user_error.h"
#include "platform/console_output.h"
#include "platform/process_end.h"
#include "storage/data_dir.h"

#include <QDir>
#include <QGuiApplication>

#include <exception>
#include <new>

namespace {

constexpr const char* USAGE =
    "Użycie: zelvor-gs1-cli [--data-dir KATALOG] POLECENIE ...\n"
    "\n"
    "Polecenia:\n"
    "  labels [--recipient NAZWA] [--field KLUCZ=WARTOŚĆ]...\n"
    "  barcode --data CIĄG_ELEMENTÓW [--scale N] [--bar-height N] [--quiet-zone N] --output PLIK.png\n"
    "  recipients\n"
    "  layout --recipient NAZWA\n"
    "  import PLIK\n"
    "  render --recipient NAZWA [--field KLUCZ=WARTOŚĆ]... [--pallet N] --output PLIK.png\n"
    "  pdf --recipient NAZWA [--field KLUCZ=WARTOŚĆ]... [--output PLIK.pdf]\n"
    "  preview --recipient NAZWA [--field KLUCZ=WARTOŚĆ]... [--width PIKSELE] [--pages PIERWSZA-OSTATNIA]\n"
    "          --output PLIK.png\n"
    "  check --recipient NAZWA [--field KLUCZ=WARTOŚĆ]... [--dpi N [--label-mm SZERxWYS]]\n"
    "  zpl --recipient NAZWA [--field KLUCZ=WARTOŚĆ]... [--dpi N] [--label-mm SZERxWYS] [--copies N]\n"
    "      --output PLIK.zpl\n"
    "\n"
    "Klucze pól: product, size, ean, batch, serial, weight, order, qty, date, prefix, sscc_start, pallets.\n"
    "Katalog danych: --data-dir, inaczej zmienna ZELVOR_GS1_DATA_DIR, inaczej katalog użytkownika.\n";

using Command = int (*)(zelvor::cli::CliSession&, zelvor::cli::ArgumentReader&);

Command find_command(const QString& name)
{
    using namespace zelvor::cli;
    if (name == "labels") return run_labels_command;
    if (name == "barcode") return run_barcode_command;
    if (name == "recipients") return run_recipients_command;
    if (name == "layout") return run_layout_command;
    if (name == "import") return run_import_command;
    if (name == "render") return run_render_command;
    if (name == "pdf") return run_pdf_command;
    if (name == "preview") return run_preview_command;
    if (name == "check") return run_check_command;
    if (name == "zpl") return run_zpl_command;
    return nullptr;
}

// Standard error carries the program's own messages only; the toolkit's
// warnings (such as a missing XDG runtime folder) would bury them.
void drop_toolkit_chatter(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        zelvor::cli::write_stderr(message.toStdString() + "\n");
}

}  // namespace

namespace {

int run_command_line(int argc, char** argv)
{
    // Fonts and rasters need a GUI application object, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(drop_toolkit_chatter);
    QGuiApplication app(argc, argv);

    using namespace zelvor;
    using namespace zelvor::cli;
    QStringList words = QGuiApplication::arguments();
    words.removeFirst();
    ArgumentReader args(words);
    try {
        QString data_dir_override;
        if (args.peek() == "--data-dir")
            data_dir_override = args.take_value(args.take());
        if (args.at_end())
            throw UsageError("brak polecenia");
        const QString command_name = args.take();
        const Command command = find_command(command_name);
        if (command == nullptr)
            throw UsageError("nieznane polecenie: " + command_name.toStdString());

        const QString data_dir = data_dir_override.isEmpty() ? get_user_data_dir()
                                                             : QDir(data_dir_override).absolutePath();
        CliSession session{start_up(make_data_paths(data_dir, QGuiApplication::applicationDirPath()))};
        return command(session, args);
    } catch (const UsageError& error) {
        write_stderr(std::string(error.what()) + "\n\n" + USAGE);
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
