// The thread both print modes' runners run on: progress and the outcome arrive
// on the GUI thread in the order the run sent them, the outcome once the
// thread has ended, and a runner destroyed mid-run waits and drops the rest.

#include "ui/job_thread.h"
#include "ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace zelvor {
namespace {

// What a run left behind, kept apart from the runner so that it outlives it.
struct RunTrace {
    std::atomic<bool> thread_done = false;  // the run's function has returned
    bool delivered = false;                 // its outcome arrived on the GUI thread
};

// Counts to `total`, asking before each step whether it is cancelled.
class CountingJob : public JobThread {
public:
    std::vector<int> seen;
    std::optional<bool> ended_running;  // running() when the outcome arrived
    std::optional<bool> ended_on_gui_thread;
    int ended_after = -1;

    CountingJob() : JobThread(nullptr) {}

    void start_counting(int total, unsigned long step_us, std::shared_ptr<RunTrace> trace = std::make_shared<RunTrace>())
    {
        connect(this, &JobThread::progress, this, [this](int done, int) { seen.push_back(done); });
        start([this, total, step_us, trace] {
            int done = 0;
            while (done < total && !cancel_requested_) {
                QThread::usleep(step_us);
                report_progress(++done, total);
            }
            finish([this, done, trace] {
                trace->delivered = true;
                ended_running = running();
                ended_on_gui_thread = QThread::currentThread() == thread();
                ended_after = done;
            });
            trace->thread_done = true;
        });
    }
};

TEST(JobThread, ProgressThenTheOutcomeOnTheGuiThreadAfterTheThreadEnded)
{
    CountingJob job;
    job.start_counting(20, 100);
    EXPECT_TRUE(job.running());
    ASSERT_TRUE(test::wait_until([&] { return job.ended_after >= 0; }, 10000));
    EXPECT_EQ(job.ended_after, 20);
    EXPECT_EQ(job.ended_running, false);
    EXPECT_EQ(job.ended_on_gui_thread, true);
    std::vector<int> expected;
    for (int i = 1; i <= 20; ++i)
        expected.push_back(i);
    EXPECT_EQ(job.seen, expected);
    EXPECT_FALSE(job.running());
}

TEST(JobThread, CancelStopsTheRunAtItsNextStepAndTheOutcomeSaysWhere)
{
    CountingJob job;
    job.start_counting(1000000, 200);
    ASSERT_TRUE(test::wait_until([&] { return !job.seen.empty(); }, 10000));
    job.cancel();
    ASSERT_TRUE(test::wait_until([&] { return job.ended_after >= 0; }, 10000));
    EXPECT_LT(job.ended_after, 1000000);
    EXPECT_GE(job.ended_after, job.seen.back());
}

TEST(JobThread, ARunnerDestroyedMidRunWaitsForItsThreadAndDropsWhatIsLeft)
{
    const auto trace = std::make_shared<RunTrace>();
    auto job = std::make_unique<CountingJob>();
    job->start_counting(1000000, 200, trace);
    QThread::msleep(5);
    job.reset();  // cancels and waits
    EXPECT_TRUE(trace->thread_done);
    QCoreApplication::processEvents();
    EXPECT_FALSE(trace->delivered);
}

}  // namespace
}  // namespace zelvor
