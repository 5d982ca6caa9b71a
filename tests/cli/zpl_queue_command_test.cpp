// zpl --queue: the batch through a system print queue, here a raw CUPS queue
// of the tests' own daemon (CUPS_SERVER) whose device is the stand-in printer.
// The bytes that reach the printer are those of zpl --output.

#include "support/stand_in_printer.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <cups/cups.h>
#endif

#include <algorithm>
#include <string>

namespace zelvor {
namespace {

using test::CliResult;

const QStringList KELVARDIN = {"--recipient", "Molkerei Kelvardin eG"};

class ZplQueueCommand : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::tests_cups_daemon_running())
            GTEST_SKIP() << "no CUPS daemon of the tests (tests/support/cups_daemon.sh, CUPS_SERVER)";
    }

    // The tests' raw queue `number`, its device `printer`.
    void use_queue(int number, const test::StandInPrinter& printer)
    {
        queue = test::tests_print_queue(number);
        const test::ToolRun run = test::point_tests_print_queue(number, printer.port());
        ASSERT_EQ(run.exit_code, 0) << run.out;
    }

    CliResult run(const QStringList& options)
    {
        return test::run_cli(QStringList{"--data-dir", data_dir.path(), "zpl"} + options,
                             QStringList{"XDG_RUNTIME_DIR=" + runtime_dir.path()});
    }

    QString queue;
    test::SystemPrintingTurn turn;  // under Wine, one test at a time uses the printing
    test::TempDataDir data_dir;
    test::TempDataDir out_dir;
    test::TempDataDir runtime_dir;
};

TEST_F(ZplQueueCommand, TheQueuesDevicePrintsExactlyTheBytesOfTheOutputFileInOneJobNamedAfterTheBatch)
{
    test::StandInPrinter printer;
    use_queue(1, printer);
    const CliResult listed = run({"--list-queues"});
    EXPECT_EQ(listed.exit_code, 0) << listed.err;
    // Built as a QString: g++ 12 at -O3 warns falsely inside "literal" + std::string.
    const QString lines = "\n" + QString::fromStdString(listed.out);
    EXPECT_TRUE(lines.contains("\n" + queue + "\n")) << listed.out;

    const QString file = out_dir.file("job.zpl");
    const QStringList batch = KELVARDIN + QStringList{"--field", "batch=L-2207", "--field", "pallets=4"};
    ASSERT_EQ(run(batch + QStringList{"--output", file}).exit_code, 0);
    const std::string expected = test::read_file_bytes(file);

#ifndef _WIN32
    const auto jobs_of_queue = [this](cups_job_t** jobs) {
        const QByteArray name = queue.toUtf8();
        return cupsGetJobs2(CUPS_HTTP_DEFAULT, jobs, name.constData(), 0, CUPS_WHICHJOBS_ALL);
    };
    int last_before = 0;
    {
        cups_job_t* jobs = nullptr;
        const int count = jobs_of_queue(&jobs);
        for (int i = 0; i < count; ++i)
            last_before = std::max(last_before, jobs[i].id);
        cupsFreeJobs(count, jobs);
    }
#endif
    // The same SSCCs as the file's, on purpose: the register would move a new print on.
    const CliResult sent = run(batch + QStringList{"--field", "sscc_start=1", "--reissue", "--queue", queue});
    ASSERT_EQ(sent.exit_code, 0) << sent.err;
    EXPECT_EQ(sent.out, "Etykiety przekazane do kolejki wydruku „" + queue.toStdString() +
                            "” jako jedno zadanie „Partia L-2207, palety 1–4”: palety 1–4. Kolejka nie potwierdza "
                            "wydruku: sprawdź, czy wszystkie się wydrukowały.\n");
    EXPECT_TRUE(test::eventually([&] { return printer.received().size() >= qsizetype(expected.size()); }, 30000));
    EXPECT_EQ(printer.received().toStdString(), expected);
    // Raw: no ~HS and nothing else of the program's own, and one connection for the whole job.
    EXPECT_EQ(printer.status_questions(), 0);
    EXPECT_EQ(printer.connections(), 1);
#ifndef _WIN32
    // One job of the spooler for the program's job.
    cups_job_t* jobs = nullptr;
    const int count = jobs_of_queue(&jobs);
    int new_jobs = 0;
    for (int i = 0; i < count; ++i) {
        if (jobs[i].id <= last_before)
            continue;
        ++new_jobs;
        EXPECT_STREQ(jobs[i].title, "Partia L-2207, palety 1–4");
        EXPECT_STREQ(jobs[i].format, "application/vnd.cups-raw");
    }
    cupsFreeJobs(count, jobs);
    EXPECT_EQ(new_jobs, 1);
#endif
}

TEST_F(ZplQueueCommand, APausedQueueIsRefusedAndGetsNoJob)
{
#ifdef _WIN32
    GTEST_SKIP() << "Wine's spooler reports neither a paused nor a rejecting CUPS queue";
#endif
    test::StandInPrinter printer;
    use_queue(2, printer);
    ASSERT_EQ(test::run_tool("cupsdisable", {queue}).exit_code, 0);
    const CliResult refused = run(KELVARDIN + QStringList{"--queue", queue});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err.rfind("Kolejka wydruku „" + queue.toStdString() + "” nie przyjmie etykiet: wstrzymana", 0),
              0u)
        << refused.err;
    EXPECT_TRUE(refused.err.ends_with(". Nic nie zostało wysłane.\n")) << refused.err;
    // A queue that takes no jobs is refused as well.
    ASSERT_EQ(test::run_tool("cupsenable", {queue}).exit_code, 0);
    ASSERT_EQ(test::run_tool("cupsreject", {queue}).exit_code, 0);
    const CliResult rejecting = run(KELVARDIN + QStringList{"--queue", queue});
    EXPECT_EQ(rejecting.exit_code, 1);
    EXPECT_NE(rejecting.err.find("nie przyjmuje zadań"), std::string::npos) << rejecting.err;
    EXPECT_TRUE(printer.received().isEmpty());
}

TEST_F(ZplQueueCommand, AQueueTheSystemDoesNotKnowIsNamed)
{
    const CliResult refused = run(KELVARDIN + QStringList{"--queue", "brak_takiej_kolejki"});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.err, "W systemie nie ma kolejki wydruku „brak_takiej_kolejki” (sprawdź jej nazwę wśród "
                           "drukarek systemu). Nic nie zostało wysłane.\n");
}

TEST_F(ZplQueueCommand, TheQueueOfThePrinterSettingsIsUsedInsteadOfTheAddress)
{
    test::StandInPrinter printer;
    test::StandInPrinter not_this_one;
    use_queue(3, printer);
    test::write_file_bytes(data_dir.file("printer.json"), "{\"address\": \"" + not_this_one.address() +
                                                              "\", \"queue\": \"" + queue.toStdString() +
                                                              "\", \"copies\": 1}");
    const CliResult sent = run(KELVARDIN);
    ASSERT_EQ(sent.exit_code, 0) << sent.err;
    EXPECT_TRUE(test::eventually([&] { return printer.formats().size() == 3u; }, 30000));
    EXPECT_EQ(not_this_one.connections(), 0);
}

}  // namespace
}  // namespace zelvor
