#pragma once
// One PDF run on a thread of its own: the window keeps painting, progress and
// the outcome come back on the GUI thread as signals.

#include "app/pdf_run_snapshot.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

namespace zelvor {

class PdfJobRunner : public QObject {
    Q_OBJECT
public:
    explicit PdfJobRunner(QObject* parent = nullptr) : QObject(parent) {}
    ~PdfJobRunner() override;  // cancels and waits: no half-written file, no thread left

    bool running() const { return thread_ != nullptr; }
    // Starts writing; one run at a time.
    void start(PdfRunSnapshot snapshot, int worker_count = 0);
    // Asks the run to stop before its next page.
    void cancel() { cancel_requested_ = true; }
    // Cancels and waits until the thread has ended (the previous PDF stays).
    void cancel_and_wait();

signals:
    void progress(int done, int total);
    void finished(const QString& path);
    void failed(const QString& message);
    void cancelled();

private:
    void join();

    // A QThread, not a std::thread: on Windows Qt would free the run's font data
    // on another thread after this one ended (see the page workers).
    std::unique_ptr<QThread> thread_;
    std::atomic<bool> cancel_requested_ = false;
};

}  // namespace zelvor
