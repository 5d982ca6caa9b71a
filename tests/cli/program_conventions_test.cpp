// The conventions both programs keep: --help, COMMAND --help and --version
// answer on standard output with status 0 and touch no data directory; a wrong
// call prints the same usage on standard error with status 2; a cause of
// failure reads the same in every command.

#include "app/app_version.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace zelvor {
namespace {

const char* const COMMANDS[] = {"labels", "barcode", "recipients", "layout", "import", "render",
                                "pdf",    "preview", "check",      "zpl",    "journal", "reprint"};

class ProgramConventions : public ::testing::Test {
protected:
    QString data() const { return dir_.file("data"); }
    test::CliResult run(const QStringList& args) const
    {
        return test::run_cli(QStringList{"--data-dir", data()} + args, {"XDG_RUNTIME_DIR=" + runtime_.path()});
    }
    test::TempDataDir dir_;
    test::TempDataDir runtime_;
};

bool starts_with(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST_F(ProgramConventions, HelpPrintsTheUsageOnStandardOutput)
{
    const test::CliResult wrong = run({"--nonsense"});
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const test::CliResult help = run({option});
        EXPECT_EQ(help.exit_code, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_TRUE(starts_with(help.out, "Użycie: zelvor-gs1-cli [--data-dir KATALOG] [--register ADRES] POLECENIE")) << help.out;
        for (const char* command : COMMANDS) {
            const std::string line = std::string("\n  ") + command;
            const bool listed = help.out.find(line + " ") != std::string::npos ||
                                help.out.find(line + "\n") != std::string::npos;
            EXPECT_TRUE(listed) << command;
        }
        // The usage a wrong call ends with is this one.
        ASSERT_GE(wrong.err.size(), help.out.size());
        EXPECT_EQ(wrong.err.substr(wrong.err.size() - help.out.size()), help.out);
    }
    EXPECT_FALSE(QFileInfo::exists(data()));
}

TEST_F(ProgramConventions, EachCommandsHelpNamesItsOwnOptions)
{
    const std::pair<const char*, const char*> cases[] = {
        {"labels", "labels [--recipient NAZWA] [--field KLUCZ=WARTOŚĆ]..."},
        {"barcode", "barcode --data CIĄG_ELEMENTÓW [--scale N]"},
        {"recipients", "recipients\n"},
        {"layout", "layout --recipient NAZWA\n"},
        {"import", "import PLIK\n"},
        {"render", "render --recipient NAZWA [--field KLUCZ=WARTOŚĆ]... [--pallet N] --output PLIK.png\n"},
        {"pdf", "pdf --recipient NAZWA [--field KLUCZ=WARTOŚĆ]... [--output PLIK.pdf] [--reissue]\n"},
        {"preview", "preview --recipient NAZWA [--field KLUCZ=WARTOŚĆ]... [--width PIKSELE]"},
        {"check", "check --recipient NAZWA [--field KLUCZ=WARTOŚĆ]... [--dpi N [--label-mm SZERxWYS] [--margin-mm N]]\n"},
        {"zpl", "zpl --recipient NAZWA [--field KLUCZ=WARTOŚĆ]... [--printer ADRES | --queue NAZWA] [--dpi N]"},
        {"journal", "journal [--since RRRR-MM-DD] [--until RRRR-MM-DD] [--recipient NAZWA] [--sscc SSCC]"},
        {"reprint", "reprint --job NUMER [--pallets N-M] [--output PLIK] [--printer ADRES]\n"},
    };
    for (const auto& [command, synopsis] : cases) {
        for (const char* option : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(command) + " " + option);
            const test::CliResult help = run({command, option});
            EXPECT_EQ(help.exit_code, 0) << help.err;
            EXPECT_EQ(help.err, "");
            EXPECT_TRUE(starts_with(help.out, std::string("Użycie: zelvor-gs1-cli [--data-dir KATALOG] [--register ADRES] ") + synopsis))
                << help.out;
            // One command's usage, not the list of all of them.
            EXPECT_EQ(help.out.find("Polecenia:"), std::string::npos);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(data()));
}

TEST_F(ProgramConventions, HelpAfterOtherOptionsShowsTheCommandsHelp)
{
    const std::vector<std::pair<QStringList, std::string>> cases = {
        {{"pdf", "--recipient", "ruvo", "--help"}, "pdf --recipient NAZWA"},
        {{"render", "--field", "pallets=2", "--output", "x.png", "-h"}, "render --recipient NAZWA"},
        {{"zpl", "--recipient", "ruvo", "--dpi", "300", "--help", "--nonsense"}, "zpl --recipient NAZWA"},
        {{"import", "profile.json", "--help"}, "import PLIK\n"},
    };
    for (const auto& [args, synopsis] : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const test::CliResult help = run(args);
        EXPECT_EQ(help.exit_code, 0) << help.err;
        EXPECT_EQ(help.err, "");
        EXPECT_EQ(help.out, run({args.first(), "--help"}).out);
        EXPECT_TRUE(starts_with(help.out, std::string("Użycie: zelvor-gs1-cli [--data-dir KATALOG] [--register ADRES] ") + synopsis))
            << help.out;
    }
    // The value of an option is never taken for help.
    const test::CliResult value = run({"labels", "--recipient", "--help"});
    EXPECT_EQ(value.exit_code, 1) << value.err;
    EXPECT_EQ(value.out, "");
    EXPECT_EQ(value.err, "Nie ma odbiorcy o nazwie „--help” w recipients.json.\n");
}

TEST_F(ProgramConventions, TheWindowProgramsHelpOpensNoWindow)
{
    const std::vector<std::pair<const char*, QStringList>> cases = {
        {"no display", {"QT_QPA_PLATFORM=xcb", "DISPLAY=", "WAYLAND_DISPLAY="}},
        {"a display it could open a window on", {"QT_QPA_PLATFORM=offscreen"}},
    };
    for (const auto& [name, environment] : cases) {
        for (const QStringList& args : {QStringList{"--help"}, QStringList{"-h"}, QStringList{"-style", "fusion", "--help"}}) {
            SCOPED_TRACE(std::string(name) + ": " + args.join(' ').toStdString());
            const test::CliResult help =
                test::run_program("ZELVOR_WINDOW", args, environment + QStringList{"ZELVOR_GS1_DATA_DIR=" + data()});
            EXPECT_EQ(help.exit_code, 0) << help.err;
            EXPECT_TRUE(starts_with(help.out, "Użycie: zelvor-gs1\n        zelvor-gs1 --help | --version\n")) << help.out;
            EXPECT_NE(help.out.find("zelvor-gs1-cli --help"), std::string::npos);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(data()));
}

TEST_F(ProgramConventions, VersionOfBothPrograms)
{
    const std::string version = APP_VERSION;
    ASSERT_FALSE(version.empty());
    const test::CliResult cli = run({"--version"});
    EXPECT_EQ(cli.exit_code, 0);
    EXPECT_EQ(cli.out, "zelvor-gs1-cli " + version + "\n");
    EXPECT_EQ(cli.err, "");
    EXPECT_FALSE(QFileInfo::exists(data()));

    // The window program answers without a window: with no display to reach,
    // opening one would end it with an error instead.
    const test::CliResult window =
        test::run_program("ZELVOR_WINDOW", {"--version"}, {"QT_QPA_PLATFORM=xcb", "DISPLAY=", "WAYLAND_DISPLAY=",
                                                           "ZELVOR_GS1_DATA_DIR=" + data()});
    EXPECT_EQ(window.exit_code, 0) << window.err;
    EXPECT_EQ(window.out, "zelvor-gs1 " + version + "\n");
    EXPECT_FALSE(QFileInfo::exists(data()));
}

TEST_F(ProgramConventions, WrongCallsPrintTheUsageOnStandardErrorWithStatus2)
{
    const std::vector<QStringList> cases = {
        {},
        {"--nonsense"},
        {"drukuj"},
        {"--Help"},
        {"render", "--recipient"},
        {"labels", "--recipient", "ruvo", "--version"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const test::CliResult result = run(args);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("\n\nUżycie: zelvor-gs1-cli"), std::string::npos) << result.err;
    }
}

bool ends_with(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST_F(ProgramConventions, AnOutputThatCannotBeAFileSaysWhyInOneWording)
{
    const QString folder = dir_.file("a folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList batch = {"--recipient", "Molkerei Kelvardin eG"};
    const std::vector<QStringList> commands = {
        {"barcode", "--data", "10AB"}, QStringList{"render"} + batch, QStringList{"preview"} + batch,
        QStringList{"pdf"} + batch, QStringList{"zpl"} + batch};
    const struct {
        QString output;
        const char* reason;
    } outputs[] = {{folder, "to jest katalog, a nie plik"}, {dir_.file("no such folder/out"), "katalog nie istnieje"}};
    for (const QStringList& command : commands) {
        for (const auto& output : outputs) {
            SCOPED_TRACE((command.first() + " --output " + output.output).toStdString());
            const test::CliResult result = run(command + QStringList{"--output", output.output});
            EXPECT_EQ(result.exit_code, 1);
            EXPECT_TRUE(ends_with(result.err, "„" + QDir::toNativeSeparators(output.output).toStdString() + "”: " +
                                                  output.reason + ".\n"))
                << result.err;
        }
    }
}

TEST_F(ProgramConventions, ADataDirectoryThatCannotBeMadeSaysWhy)
{
    test::write_file_bytes(dir_.file("plain"), "x");
    const QString data_dir = dir_.file("plain/data");
    const test::CliResult result = test::run_cli({"--data-dir", data_dir, "recipients"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "Nie udało się utworzyć katalogu „" + QDir::toNativeSeparators(data_dir).toStdString() +
                              "”: część ścieżki nie jest katalogiem.\n");
}

}  // namespace
}  // namespace zelvor
