#pragma once
// One PDF run on a thread of its own (ui/job_thread.h): the window keeps
// painting, progress and the outcome come back on the GUI thread as signals.

#include "app/pdf_run_snapshot.h"
#include "ui/job_thread.h"

#include <QString>

namespace zelvor {

class PdfJobRunner : public JobThread {
    Q_OBJECT
public:
    explicit PdfJobRunner(QObject* parent = nullptr) : JobThread(parent) {}

    // Starts writing; one run at a time. Cancelling stops it before its next page
    // and leaves the previous PDF.
    void start(PdfRunSnapshot snapshot, int worker_count = 0);

signals:
    void finished(const QString& path);
    void failed(const QString& message);
    void cancelled();
};

}  // namespace zelvor
