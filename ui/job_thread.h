#pragma once
// A print run (the PDF run, a Zebra job or the printer check) on a thread of
// its own, the one shape both print modes' runners take: the window keeps
// painting, the run asks whether it is cancelled, and its progress and
// outcome come back on the GUI thread.

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace zelvor {

class JobThread : public QObject {
    Q_OBJECT
public:
    // Cancels and waits: no half-written file, no thread left.
    ~JobThread() override;

    bool running() const { return thread_ != nullptr; }
    // Asks the run to stop at its next step (the next page, the next format).
    void cancel() { cancel_requested_ = true; }
    // Cancels and waits until the thread has ended.
    void cancel_and_wait();

signals:
    void progress(int done, int total);

protected:
    explicit JobThread(QObject* parent) : QObject(parent) {}

    // Runs `work` on a thread of its own; one run at a time.
    void start(std::function<void()> work);
    // Waits for the thread to end.
    void join();
    // Called from the run's thread: `progress` on the GUI thread.
    void report_progress(int done, int total);
    // Called from the run's thread as its last step: `outcome` on the GUI
    // thread once the thread has ended. Dropped when the runner is gone.
    void finish(std::function<void()> outcome);

    std::atomic<bool> cancel_requested_ = false;

private:
    // A QThread, not a std::thread: its event dispatcher also serves the
    // printer socket's waiting, and Qt frees the run's font data on it as it
    // ends (render/ordered_work.h says why that matters).
    std::unique_ptr<QThread> thread_;
};

}  // namespace zelvor
