#include "support/test_support.h"

#include "platform/process_end.h"
#include "storage/file_replaced_hook.h"

#include <ZXing/ReadBarcode.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace zelvor {

namespace {

std::function<void(const QString&)>& write_listener()
{
    static std::function<void(const QString&)> listener;
    return listener;
}

}  // namespace

// Replaces the empty definition of the storage library (see storage/file_replaced_hook.h).
void file_replaced(const QString& path)
{
    if (write_listener())
        write_listener()(path);
}

}  // namespace zelvor

namespace zelvor::test {

namespace {

// A test program ends as the programs do (platform/process_end.h), right after
// its own exit handlers, with the status the run gave (0 when it only listed
// its tests).
int exit_status = 0;

class ExitStatusListener : public testing::EmptyTestEventListener {
    void OnTestProgramEnd(const testing::UnitTest& unit_test) override { exit_status = unit_test.Passed() ? 0 : 1; }
};

const bool ends_as_the_programs_do = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ExitStatusListener);
    std::atexit([] { end_process(exit_status); });
    return true;
}();

}  // namespace

void set_write_listener(std::function<void(const QString& path)> listener)
{
    write_listener() = std::move(listener);
}

DecodedSymbol decode_symbol(const QImage& image)
{
    return decode_symbol(image, image.rect());
}

DecodedSymbol decode_symbol(const QImage& image, const QRect& region)
{
    const QImage gray = image.copy(region).convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                          static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    DecodedSymbol symbol;
    symbol.found = result.isValid();
    if (symbol.found) {
        symbol.symbology_identifier = result.symbologyIdentifier();
        // Code 128 carries single bytes; the reader hands them back as Latin-1.
        for (unsigned char byte : result.bytes())
            symbol.text.push_back(static_cast<char>(byte));
    }
    return symbol;
}

std::string with_group_separators(const std::string& element_string)
{
    std::string out;
    for (std::size_t i = 0; i < element_string.size(); ++i) {
        if (element_string.compare(i, 2, "\xC3\xB1") == 0) {
            out.push_back('\x1D');
            ++i;
        } else {
            out.push_back(element_string[i]);
        }
    }
    return out;
}

TempDataDir::TempDataDir()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary directory");
}

QString fixture_path(const QString& name)
{
    const QString root = qEnvironmentVariable("ZELVOR_TEST_FIXTURES");
    if (root.isEmpty())
        throw std::runtime_error("ZELVOR_TEST_FIXTURES is not set");
    return root + "/" + name;
}

std::string read_file_bytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void write_file_bytes(const QString& path, const std::string& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

CliResult run_cli(const QStringList& args, const QStringList& extra_environment)
{
    return run_program("ZELVOR_CLI", args, extra_environment);
}

CliResult run_program(const char* variable, const QStringList& args, const QStringList& extra_environment)
{
    const QString program = qEnvironmentVariable(variable);
    if (program.isEmpty())
        throw std::runtime_error(std::string(variable) + " is not set");
    return run_executable(program, args, extra_environment);
}

CliResult run_executable(const QString& program, const QStringList& args, const QStringList& extra_environment)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : extra_environment) {
        const auto eq = entry.indexOf('=');
        environment.insert(entry.left(eq), entry.mid(eq + 1));
    }
    process.setProcessEnvironment(environment);
    process.start(program, args);
    process.closeWriteChannel();
    // Each way the program can fail to run says so, so that a test never fails
    // without a word about the program it could not run.
    if (!process.waitForStarted(60000))
        throw std::runtime_error(program.toStdString() + " could not be started: " + process.errorString().toStdString());
    if (!process.waitForFinished(600000))
        throw std::runtime_error(program.toStdString() + " did not finish within 10 minutes");
    CliResult result;
    result.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (process.exitStatus() == QProcess::CrashExit)
        std::fprintf(stderr, "%s crashed (%s)\n", qPrintable(program), qPrintable(process.errorString()));
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    result.out.assign(out.constData(), static_cast<std::size_t>(out.size()));
    result.err.assign(err.constData(), static_cast<std::size_t>(err.size()));
    return result;
}

namespace {

ToolRun run_tool_directly(const QString& program, const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    ToolRun run;
    if (!process.waitForStarted(10000)) {
        run.out = (program + " could not be started (qpdf and poppler-utils are needed)").toStdString();
        return run;
    }
    process.waitForFinished(120000);
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAll().toStdString();
    return run;
}

ToolRun run_tool_through_bridge(const QString& folder, const QString& program, const QStringList& args)
{
    ToolRun run;
    if (!QFileInfo::exists(QDir(folder).filePath("bridge.pid"))) {
        run.out = (program + ": the host tools bridge is not running in " + folder).toStdString();
        return run;
    }
    const QString base = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QStringList lines{program};
    for (const QString& arg : args)
        // Paths as Windows names them (the bridge maps their drives); anything else, a device URI say, as it is.
        lines << (QFileInfo(arg).isAbsolute() ? QDir::toNativeSeparators(QFileInfo(arg).absoluteFilePath()) : arg);
    write_file_bytes(base + ".args.part", lines.join('\n').toStdString() + "\n");
    if (!QFile::rename(base + ".args.part", base + ".args"))
        throw std::runtime_error("cannot hand " + program.toStdString() + " to the host tools bridge");
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(base + ".status")) {
        if (waited.elapsed() > 300000) {
            run.out = (program + ": the host tools bridge gave no answer").toStdString();
            return run;
        }
        QThread::msleep(20);
    }
    run.exit_code = std::stoi(read_file_bytes(base + ".status"));
    run.out = read_file_bytes(base + ".out");
    QFile::remove(base + ".status");
    QFile::remove(base + ".out");
    return run;
}

}  // namespace

bool tests_cups_daemon_running()
{
    const QString server = qEnvironmentVariable("CUPS_SERVER");
#ifdef _WIN32
    // The host's own paths lie on drive Z: under Wine, where a socket shows as no file: its daemon's pid file does.
    return server.startsWith('/') && QFileInfo::exists("Z:" + QFileInfo(server).path() + "/cupsd.pid");
#else
    return !server.isEmpty() && QFileInfo::exists(server);
#endif
}

SystemPrintingTurn::SystemPrintingTurn()
{
#ifdef _WIN32
    const QString server = qEnvironmentVariable("CUPS_SERVER");
    if (!server.startsWith('/'))
        return;
    lock_ = std::make_unique<QLockFile>("Z:" + QFileInfo(server).path() + "/wine_printing.lock");
    lock_->setStaleLockTime(0);
    lock_->lock();
#endif
}

SystemPrintingTurn::~SystemPrintingTurn()
{
    if (lock_)
        lock_->unlock();
}

QString tests_print_queue(int number)
{
    return "zelvor_test_" + QString::number(number);
}

ToolRun point_tests_print_queue(int number, quint16 port)
{
    const QString queue = tests_print_queue(number);
    run_tool("cancel", {"-a", queue});
    // The backend does not wait for the printer to close the connection.
    return run_tool("lpadmin",
                    {"-p", queue, "-v", "socket://127.0.0.1:" + QString::number(port) + "/?waiteof=false", "-E"});
}

ToolRun run_tool(const QString& program, const QStringList& args)
{
    const QString bridge = qEnvironmentVariable("ZELVOR_HOST_TOOLS");
    return bridge.isEmpty() ? run_tool_directly(program, args) : run_tool_through_bridge(bridge, program, args);
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const QByteArray& value)
    : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
{
    qputenv(name, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (had_)
        qputenv(name_, old_);
    else
        qunsetenv(name_);
}

}  // namespace zelvor::test
