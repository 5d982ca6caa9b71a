#include "ui/pdf_job_runner.h"

#include "render/print/print_job.h"

#include <QMetaObject>

namespace zelvor {

PdfJobRunner::~PdfJobRunner()
{
    cancel_and_wait();
}

void PdfJobRunner::join()
{
    if (thread_) {
        thread_->wait();
        thread_.reset();
    }
}

void PdfJobRunner::cancel_and_wait()
{
    cancel_requested_ = true;
    join();
}

void PdfJobRunner::start(PdfRunSnapshot snapshot, int worker_count)
{
    join();
    cancel_requested_ = false;
    thread_.reset(QThread::create([this, snapshot = std::move(snapshot), worker_count] {
        // Signals are queued to the GUI thread; once the runner is gone they are dropped.
        auto post = [this](auto emit_it) {
            QMetaObject::invokeMethod(this, [this, emit_it] { emit_it(this); }, Qt::QueuedConnection);
        };
        PrintJobOptions options;
        options.worker_count = worker_count;
        options.cancelled = [this] { return cancel_requested_.load(); };
        options.progress = [post](int done, int total) {
            post([done, total](PdfJobRunner* runner) { emit runner->progress(done, total); });
        };
        try {
            const QString path = write_pdf_run(snapshot, options);
            post([path](PdfJobRunner* runner) {
                runner->join();
                emit runner->finished(path);
            });
        } catch (const PrintJobCancelled&) {
            post([](PdfJobRunner* runner) {
                runner->join();
                emit runner->cancelled();
            });
        } catch (const std::exception& error) {
            const QString message = QString::fromUtf8(error.what());
            post([message](PdfJobRunner* runner) {
                runner->join();
                emit runner->failed(message);
            });
        }
    }));
    thread_->start();
}

}  // namespace zelvor
