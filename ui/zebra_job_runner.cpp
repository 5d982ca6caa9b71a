#include "ui/zebra_job_runner.h"

#include <QMetaObject>

namespace zelvor {

ZebraJobRunner::~ZebraJobRunner()
{
    cancel_and_wait();
}

void ZebraJobRunner::join()
{
    if (thread_) {
        thread_->wait();
        thread_.reset();
    }
}

void ZebraJobRunner::cancel_and_wait()
{
    cancel_requested_ = true;
    join();
}

void ZebraJobRunner::start(std::function<void()> work)
{
    join();
    cancel_requested_ = false;
    thread_.reset(QThread::create(std::move(work)));
    thread_->start();
}

void ZebraJobRunner::start_job(ZebraRunSnapshot snapshot, ZebraTimeouts timeouts)
{
    start([this, snapshot = std::move(snapshot), timeouts] {
        // Signals are queued to the GUI thread; once the runner is gone they are dropped.
        auto post = [this](auto emit_it) {
            QMetaObject::invokeMethod(this, [this, emit_it] { emit_it(this); }, Qt::QueuedConnection);
        };
        ZebraJobOptions options;
        options.timeouts = timeouts;
        options.cancelled = [this] { return cancel_requested_.load(); };
        options.progress = [post](int done, int total) {
            post([done, total](ZebraJobRunner* runner) { emit runner->progress(done, total); });
        };
        ZebraJobReport report;
        try {
            report = send_zebra_run(snapshot, options);
        } catch (const std::exception& error) {
            report.end = ZebraJobReport::End::failed;
            report.message = error.what();
        }
        const int end = static_cast<int>(report.end);
        const QString message = QString::fromStdString(report.message);
        post([end, message](ZebraJobRunner* runner) {
            runner->join();
            emit runner->job_ended(end, message);
        });
    });
}

void ZebraJobRunner::start_check(PrinterAddress address, ZebraTimeouts timeouts, bool status_check)
{
    start([this, address = std::move(address), timeouts, status_check] {
        const QString words = QString::fromStdString(check_printer(address, timeouts, status_check).words);
        QMetaObject::invokeMethod(
            this,
            [this, words] {
                join();
                emit check_ended(words);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace zelvor
