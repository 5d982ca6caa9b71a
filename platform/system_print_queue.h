#pragma once
// The system's print queues: a label printer on USB or shared by another
// machine is reached through its queue (a Windows print queue, a CUPS queue)
// rather than a socket. Labels go to it as raw data, one spooler job per
// program job; the queue gives no printer replies, only its own state.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <string>

namespace zelvor {

// Why the system's printing refused a step; the reason is Polish, with the system's own words where it gives some.
class PrintQueueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PrintQueueState {
    bool found = false;      // the system has a queue of this name
    bool paused = false;     // held by an operator: jobs wait in it
    bool offline = false;    // the queue's device is not reached, or set to work offline
    bool accepting = true;   // the queue takes new jobs
    bool error = false;      // the system reports a fault of the device (paper, jam, ...)
    std::string reasons;     // the system's own words for what it reports, when it says more than "ready"
    int jobs_waiting = 0;    // jobs in the queue, printing ones included
};

// The names of the system's printers, as Qt's print support lists them.
QStringList list_system_print_queues();

// The state of queue `name`; PrintQueueError when the system's printing can't be asked at all.
PrintQueueState system_print_queue_state(const QString& name);

// One raw job in a queue: bytes passed on as they are, without a driver.
class SystemPrintQueueJob {
public:
    // Opens the job, named `job_name` in the queue's list; PrintQueueError when the queue refuses it.
    SystemPrintQueueJob(const QString& queue, const QString& job_name);
    // An unfinished job is cancelled.
    ~SystemPrintQueueJob();
    SystemPrintQueueJob(const SystemPrintQueueJob&) = delete;
    SystemPrintQueueJob& operator=(const SystemPrintQueueJob&) = delete;

    void write(const QByteArray& bytes);
    // Hands the whole job to the queue, which prints it; PrintQueueError when it refuses.
    void finish();
    // Removes the unfinished job; true when nothing of it can have reached the
    // printer (a queue that prints only whole jobs), false when the queue may
    // already have passed some of it on.
    bool cancel();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zelvor
