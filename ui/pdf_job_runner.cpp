#include "ui/pdf_job_runner.h"

#include "render/print/print_job.h"

namespace zelvor {

void PdfJobRunner::start(PdfRunSnapshot snapshot, int worker_count)
{
    JobThread::start([this, snapshot = std::move(snapshot), worker_count] {
        PrintJobOptions options;
        options.worker_count = worker_count;
        options.cancelled = [this] { return cancel_requested_.load(); };
        options.progress = [this](int done, int total) { report_progress(done, total); };
        try {
            const QString path = write_pdf_run(snapshot, options);
            finish([this, path] { emit finished(path); });
        } catch (const PrintJobCancelled&) {
            finish([this] { emit cancelled(); });
        } catch (const std::exception& error) {
            finish([this, message = QString::fromUtf8(error.what())] { emit failed(message); });
        }
    });
}

}  // namespace zelvor
