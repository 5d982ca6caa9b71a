#include "ui/job_thread.h"

#include <QMetaObject>

namespace zelvor {

JobThread::~JobThread()
{
    cancel_and_wait();
}

void JobThread::join()
{
    if (thread_) {
        thread_->wait();
        thread_.reset();
    }
}

void JobThread::cancel_and_wait()
{
    cancel_requested_ = true;
    join();
}

void JobThread::start(std::function<void()> work)
{
    join();
    cancel_requested_ = false;
    thread_.reset(QThread::create(std::move(work)));
    thread_->start();
}

void JobThread::report_progress(int done, int total)
{
    // Queued to the GUI thread; once the runner is gone it is dropped.
    QMetaObject::invokeMethod(this, [this, done, total] { emit progress(done, total); }, Qt::QueuedConnection);
}

void JobThread::finish(std::function<void()> outcome)
{
    QMetaObject::invokeMethod(
        this,
        [this, outcome = std::move(outcome)] {
            join();
            outcome();
        },
        Qt::QueuedConnection);
}

}  // namespace zelvor
