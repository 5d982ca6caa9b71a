// The conventions both programs keep: --help, COMMAND --help and --version
// answer on standard output with status 0 and touch no data directory; a wrong
// call prints the same usage on standard error with status 2.

#include "app/app_version.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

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
        {"check", "check --recipient NAZWA [--field KLUCZ=WARTOŚĆ]... [--dpi N [--label-mm SZERxWYS]]\n"},
        {"zpl", "zpl --recipient NAZWA [--field KLUCZ=WARTOŚĆ]... [--printer ADRES] [--dpi N]"},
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

}  // namespace
}  // namespace zelvor
