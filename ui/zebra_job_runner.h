#pragma once
// A Zebra job, or the printer check, on a thread of its own (ui/job_thread.h):
// the window keeps painting while the printer is asked and the formats go out;
// progress and the outcome come back on the GUI thread as signals.

#include "app/zebra_print.h"
#include "ui/job_thread.h"

#include <QString>

namespace zelvor {

class ZebraJobRunner : public JobThread {
    Q_OBJECT
public:
    // Destroyed, it cancels and waits: the format on its way is finished, the printer cleared.
    explicit ZebraJobRunner(QObject* parent = nullptr) : JobThread(parent) {}

    // One job or check at a time.
    void start_job(ZebraRunSnapshot snapshot, ZebraTimeouts timeouts);
    void start_check(PrinterAddress address, ZebraTimeouts timeouts, bool status_check = true);
    // Asks the job to stop after the format on its way.
    using JobThread::cancel;

signals:
    // `end` is a ZebraJobReport::End.
    void job_ended(int end, const QString& message);
    void check_ended(const QString& words);
};

}  // namespace zelvor
