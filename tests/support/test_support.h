#pragma once
// Helpers shared by every test executable: symbol read-back, temporary data
// directories, fixtures and running the command-line program.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QLockFile>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

namespace zelvor::test {

struct DecodedSymbol {
    bool found = false;
    std::string symbology_identifier;  // "]C1" for GS1-128
    std::string text;                  // FNC1 separators come back as GS (0x1D)
};

// Reads one linear symbol with rotation and downscaling off; the image must
// hold a single symbol in its pixel rows (zxing-cpp 1.4 aborts otherwise).
DecodedSymbol decode_symbol(const QImage& image);
DecodedSymbol decode_symbol(const QImage& image, const QRect& region);

// The element string as a reader reports it: every ñ becomes GS.
std::string with_group_separators(const std::string& element_string);

// Receives the path of every file the program replaces (through the storage's
// file_replaced seam, which this test program defines); empty turns it off.
void set_write_listener(std::function<void(const QString& path)> listener);

// A fresh, empty data directory that disappears with the object.
class TempDataDir {
public:
    TempDataDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Absolute path of a file in tests/fixtures (found through ZELVOR_TEST_FIXTURES).
QString fixture_path(const QString& name);
std::string read_file_bytes(const QString& path);
void write_file_bytes(const QString& path, const std::string& bytes);

struct CliResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs zelvor-gs1-cli (found through ZELVOR_CLI) with the given arguments.
CliResult run_cli(const QStringList& args, const QStringList& extra_environment = {});
// Runs a program of the build (such as the window program, found through
// ZELVOR_WINDOW) as run_cli runs the command line; `variable` names its path.
CliResult run_program(const char* variable, const QStringList& args, const QStringList& extra_environment = {});
// Runs `program` (a path, or a name found on PATH) as run_cli runs the command line.
CliResult run_executable(const QString& program, const QStringList& args, const QStringList& extra_environment = {});

struct ToolRun {
    int exit_code = -1;
    std::string out;  // standard output and error together
};

// Whether the tests' own CUPS daemon runs (CUPS_SERVER names its socket, as
// tests/support/cups_daemon.sh starts it); the host's path under Wine too.
bool tests_cups_daemon_running();
// The daemon's raw queue `number` (1 to 9, each test its own, so that tests run side by side):
// "zelvor_test_N". Wine sees only queues that exist when its session starts, so tests don't add their own.
QString tests_print_queue(int number);
// Held by a test while it uses the system's printing. Under Wine, which has no
// spooler service, printing processes side by side clash over their spool
// files (each process numbers its jobs from 1): they take turns. Elsewhere it does nothing.
class SystemPrintingTurn {
public:
    SystemPrintingTurn();
    ~SystemPrintingTurn();
    SystemPrintingTurn(const SystemPrintingTurn&) = delete;
    SystemPrintingTurn& operator=(const SystemPrintingTurn&) = delete;

private:
    std::unique_ptr<QLockFile> lock_;
};

// Empties the queue, points it at the printer on 127.0.0.1:`port` and lets it print and take jobs.
ToolRun point_tests_print_queue(int number, quint16 port);

// An environment variable set for a scope; the old value (or its absence) comes back after.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const QByteArray& value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// Runs a host tool (qpdf, pdfinfo, pdfimages). Under Wine, where a Windows
// process cannot start a Linux program, it goes through the bridge folder that
// ZELVOR_HOST_TOOLS names (tests/support/host_tools_bridge.sh).
ToolRun run_tool(const QString& program, const QStringList& args);

}  // namespace zelvor::test
