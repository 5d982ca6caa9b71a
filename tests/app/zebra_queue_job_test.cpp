// A Zebra job through a system print queue: a raw queue of the tests' own CUPS
// daemon (CUPS_SERVER) whose device is the stand-in printer. "Sprawdź
// drukarkę" shows the queue's own state; a cancelled or failed job is removed
// from the queue before anything of it prints.

#include "app/zebra_job.h"
#include "app_test_support.h"
#include "support/stand_in_printer.h"

#include <gtest/gtest.h>

#include <map>
#include <QFileInfo>
#include <QThread>

#ifndef _WIN32
#include <cups/cups.h>
#endif

namespace zelvor {
namespace {

std::vector<GeneratedLabel> pallets(int count)
{
    std::vector<GeneratedLabel> labels;
    for (int i = 1; i <= count; ++i) {
        GeneratedLabel label;
        label.pallet_no = i;
        label.sscc_raw = "05901111222200001" + std::to_string(i);
        labels.push_back(label);
    }
    return labels;
}

std::string small_format(const GeneratedLabel& label)
{
    return "^XA^FDpaleta " + std::to_string(label.pallet_no) + "^FS^XZ";
}

class ZebraQueueJob : public testing::Test {
protected:
    void SetUp() override
    {
        test::ensure_app_test_application();
        if (!test::tests_cups_daemon_running())
            GTEST_SKIP() << "no CUPS daemon of the tests (tests/support/cups_daemon.sh, CUPS_SERVER)";
        // Each test its own of the queues 4 to 7.
        static const std::map<std::string, int> numbers = {{"CheckingShowsTheQueuesOwnState", 4},
                                                           {"EveryPalletIsHandedOnUnconfirmedInOneJob", 5},
                                                           {"ACancelledJobLeavesTheQueueAndNothingOfItPrints", 6},
                                                           {"ACancelledJobIsAbortedAndWhatWasWrittenMayHavePrinted", 6},
                                                           {"AFormatThatCannotBeMadeRemovesTheJob", 7}};
        const int number = numbers.at(testing::UnitTest::GetInstance()->current_test_info()->name());
        queue = test::tests_print_queue(number);
        const test::ToolRun run = test::point_tests_print_queue(number, printer.port());
        ASSERT_EQ(run.exit_code, 0) << run.out;
        target.kind = PrinterAddress::Kind::queue;
        target.queue = queue;
    }

    test::StandInPrinter printer;
    test::SystemPrintingTurn turn;  // under Wine, one test at a time uses the printing
    QString queue;
    PrinterAddress target;
};

TEST_F(ZebraQueueJob, CheckingShowsTheQueuesOwnState)
{
    EXPECT_EQ(check_printer(target, {}).words, "kolejka systemowa gotowa");
    EXPECT_FALSE(check_printer(target, {}).answered);
    PrinterAddress missing = target;
    missing.queue = "brak_takiej_kolejki";
    EXPECT_EQ(check_printer(missing, {}).words, "w systemie nie ma kolejki „brak_takiej_kolejki”");
#ifndef _WIN32
    // Wine's spooler reports no state of a CUPS queue: it stays "gotowa" there.
    ASSERT_EQ(test::run_tool("cupsdisable", {queue}).exit_code, 0);
    // A held job waits in the paused queue.
    test::TempDataDir folder;
    test::write_file_bytes(folder.file("job.zpl"), "^XA^XZ");
    ASSERT_EQ(test::run_tool("lp", {"-d", queue, "-H", "hold", "-o", "raw", folder.file("job.zpl")}).exit_code, 0);
    EXPECT_EQ(check_printer(target, {}).words, "kolejka systemowa wstrzymana, system podaje: paused, zadań w kolejce: 1");
#endif
    EXPECT_EQ(printer.connections(), 0);
}

TEST_F(ZebraQueueJob, EveryPalletIsHandedOnUnconfirmedInOneJob)
{
    const std::vector<GeneratedLabel> labels = pallets(3);
    ZebraJobOptions options;
    options.job_name = "Partia 7, palety 1–3";
    std::vector<std::pair<int, int>> progress;
    options.progress = [&progress](int done, int total) { progress.emplace_back(done, total); };
    const ZebraJobReport report = run_zebra_job(labels, small_format, target, options);
    EXPECT_EQ(report.end, ZebraJobReport::End::completed) << report.message;
    EXPECT_EQ(report.pallets, std::vector<PalletOutcome>(3, PalletOutcome::sent_unconfirmed));
    EXPECT_EQ(progress.back(), std::make_pair(3, 3));
    const QByteArray expected = QByteArray::fromStdString(small_format(labels[0]) + small_format(labels[1]) +
                                                          small_format(labels[2]));
    EXPECT_TRUE(test::eventually([&] { return printer.received() == expected; }, 30000)) << printer.received().toStdString();
}

#ifdef _WIN32
// A Windows spooler may pass a job on while it is still being spooled: what was
// written counts as possibly printed (Wine, whose AbortPrinter does not stop the
// job, prints it), and nothing after it ever reaches the printer.
TEST_F(ZebraQueueJob, ACancelledJobIsAbortedAndWhatWasWrittenMayHavePrinted)
{
    const std::vector<GeneratedLabel> labels = pallets(5);
    ZebraJobOptions options;
    bool cancel = false;
    options.cancelled = [&cancel] { return cancel; };
    options.progress = [&cancel](int done, int) { cancel = cancel || done == 2; };
    const ZebraJobReport report = run_zebra_job(labels, small_format, target, options);
    EXPECT_EQ(report.end, ZebraJobReport::End::cancelled);
    EXPECT_EQ(report.pallets, (std::vector<PalletOutcome>{PalletOutcome::may_have_arrived, PalletOutcome::may_have_arrived,
                                                          PalletOutcome::may_have_arrived, PalletOutcome::not_sent,
                                                          PalletOutcome::not_sent}));
    EXPECT_EQ(report.message, "Wydruk anulowany; zadanie usunięte z kolejki wydruku „" + queue.toStdString() +
                                  "”. Nic nie zostanie wysłane ponownie samo.\nNiepewne (system mógł je już przekazać "
                                  "drukarce; sprawdź, co się wydrukowało): palety 1–3.\nNiewysłane: palety 4–5.");
    QThread::msleep(2000);
    const std::vector<std::string> arrived = printer.formats();
    ASSERT_LE(arrived.size(), 3u);
    for (std::size_t i = 0; i < arrived.size(); ++i)
        EXPECT_EQ(arrived[i], small_format(labels[i]));
}
#else
TEST_F(ZebraQueueJob, ACancelledJobLeavesTheQueueAndNothingOfItPrints)
{
    const std::vector<GeneratedLabel> labels = pallets(5);
    ZebraJobOptions options;
    bool cancel = false;
    options.cancelled = [&cancel] { return cancel; };
    options.progress = [&cancel](int done, int) { cancel = cancel || done == 2; };
    const ZebraJobReport report = run_zebra_job(labels, small_format, target, options);
    EXPECT_EQ(report.end, ZebraJobReport::End::cancelled);
    EXPECT_EQ(report.pallets, std::vector<PalletOutcome>(5, PalletOutcome::not_sent));
    EXPECT_EQ(report.message, "Wydruk anulowany; zadanie usunięte z kolejki wydruku „" + queue.toStdString() +
                                  "”. Nic z niego się nie wydrukuje.\nNiewysłane: palety 1–5.");
    // The daemon has ended the job without printing it.
    const QByteArray name = queue.toUtf8();
    EXPECT_TRUE(test::eventually([&] {
        cups_job_t* jobs = nullptr;
        const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(active, jobs);
        return active == 0;
    }));
    EXPECT_EQ(printer.connections(), 0);
}

TEST_F(ZebraQueueJob, AFormatThatCannotBeMadeRemovesTheJob)
{
    auto maker = [](const GeneratedLabel& label) -> std::string {
        if (label.pallet_no == 2)
            throw UserError("Brak klucza „bar_height_1” w układzie.");
        return small_format(label);
    };
    const ZebraJobReport report = run_zebra_job(pallets(3), maker, target, {});
    EXPECT_EQ(report.end, ZebraJobReport::End::failed);
    EXPECT_EQ(report.message, "Nie udało się przygotować etykiety palety 2: Brak klucza „bar_height_1” w układzie. "
                              "Zadanie usunięte z kolejki wydruku „" + queue.toStdString() +
                                  "”. Nic z niego się nie wydrukuje.\nNiewysłane: palety 1–3.");
    QThread::msleep(300);
    EXPECT_EQ(printer.connections(), 0);
}
#endif

}  // namespace
}  // namespace zelvor
