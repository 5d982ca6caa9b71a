// zelvor-gs1: the window program. The same start-up as the command-line
// program, then the main window until it is closed.

#include "app/allocator_policy.h"
#include "app/app_version.h"
#include "core/user_error.h"
#include "platform/console_output.h"
#include "platform/process_end.h"
#include "storage/data_dir.h"
#include "storage/program_files.h"
#include "ui/gs1_app.h"
#include "ui/ui_style.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>

#include <string>
#include <string_view>

namespace {

int run_window(int argc, char** argv)
{
#ifdef Q_OS_WIN
    // Labels are drawn with FreeType, as the command line draws them: Windows'
    // own engine gives other glyph pixels, so the PDF would depend on which
    // program printed it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#endif
    QApplication application(argc, argv);
    // The desktop matches the window to its menu entry (and icon) by this name.
    QApplication::setDesktopFileName("pl.zelvor.gs1");
    // A box shown before the window exists (a store that can't be read, a data
    // folder that can't be made) wears the window's theme like every later one.
    application.setStyleSheet(zelvor::build_style_sheet(zelvor::UIColors{}, QString()));
    using namespace zelvor;
    DesktopServices services;
    std::unique_ptr<GS1App> window;
    try {
        const QString files_dir = program_files_dir(QApplication::applicationDirPath());
        const DataPaths paths = make_data_paths(get_user_data_dir(), files_dir);
        window = open_main_window(paths, services);
    } catch (const UserError& error) {
        services.show_error(nullptr, "Błąd", QString::fromUtf8(error.what()));
    }
    if (!window)
        return 1;
    window->fit_to_screen(window->screen()->availableGeometry());
    window->show();
    // "Otwórz za pomocą", a file dragged onto the program's icon or its command
    // line: the first file named is offered for import once the window shows.
    const QStringList arguments = QApplication::arguments().mid(1);
    for (const QString& argument : arguments) {
        if (!argument.startsWith('-') && QFileInfo(argument).isFile()) {
            GS1App* shown = window.get();
            QTimer::singleShot(0, shown, [shown, argument] { shown->offer_profile_import(argument); });
            break;
        }
    }
    return application.exec();
}

constexpr const char* WINDOW_USAGE =
    "Użycie: zelvor-gs1\n"
    "        zelvor-gs1 --help | --version\n"
    "\n"
    "Otwiera okno drukowania etykiet logistycznych GS1 dla palet: dane partii, podgląd,\n"
    "PDF i drukarka Zebra. To samo bez okna robi zelvor-gs1-cli (zelvor-gs1-cli --help).\n"
    "\n"
    "Katalog danych: zmienna ZELVOR_GS1_DATA_DIR, inaczej katalog użytkownika.\n";

bool help_requested(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view word(argv[i]);
        if (word == "--help" || word == "-h")
            return true;
    }
    return false;
}

// Help and the version go to the console the program was started from.
int answer_on_console(const std::string& text)
{
    zelvor::attach_parent_console();
    zelvor::prepare_console_output();
    zelvor::write_console(stdout, text);
    return zelvor::end_process(0);
}

}  // namespace

int main(int argc, char** argv)
{
    // Answered before any window or display is needed.
    if (help_requested(argc, argv))
        return answer_on_console(WINDOW_USAGE);
    if (argc >= 2 && std::string_view(argv[1]) == "--version")
        return answer_on_console(std::string("zelvor-gs1 ") + zelvor::APP_VERSION + "\n");
    // The window writes PDFs all day: page rasters stay in the heap between pages and runs.
    zelvor::keep_page_rasters_in_heap();
    // The window and the application are gone before the process ends.
    return zelvor::end_process(run_window(argc, argv));
}
