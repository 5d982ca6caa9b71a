#pragma once
// A Zebra job, or the printer check, on a thread of its own: the window keeps
// painting while the printer is asked and the formats go out; progress and
// the outcome come back on the GUI thread as signals.

#include "app/zebra_print.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace zelvor {

class ZebraJobRunner : public QObject {
    Q_OBJECT
public:
    explicit ZebraJobRunner(QObject* parent = nullptr) : QObject(parent) {}
    // Cancels and waits: the format on its way is finished, the printer cleared.
    ~ZebraJobRunner() override;

    bool running() const { return thread_ != nullptr; }
    // One job or check at a time.
    void start_job(ZebraRunSnapshot snapshot, ZebraTimeouts timeouts);
    void start_check(PrinterAddress address, ZebraTimeouts timeouts, bool status_check = true);
    // Asks the job to stop after the format on its way.
    void cancel() { cancel_requested_ = true; }
    void cancel_and_wait();

signals:
    void progress(int done, int total);
    // `end` is a ZebraJobReport::End.
    void job_ended(int end, const QString& message);
    void check_ended(const QString& words);

private:
    void start(std::function<void()> work);
    void join();

    // A QThread, not a std::thread, as for the PDF run: its event dispatcher
    // also serves the socket's waiting, and Qt's per-thread data ends with it.
    std::unique_ptr<QThread> thread_;
    std::atomic<bool> cancel_requested_ = false;
};

}  // namespace zelvor
