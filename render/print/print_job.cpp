#include "render/print/print_job.h"

#include "platform/user_temp_dir.h"
#include "render/print/pdf_output_file.h"
#include "render/print/pdf_writer.h"

#include <QDir>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace zelvor {

namespace {

constexpr const char* PAGE_IMAGE_FILTER = "[/FlateDecode /RunLengthDecode]";

struct EncodedPage {
    PdfEncodedPage encoded;
    std::optional<std::string> error;  // the failure's message instead of data
};

// Workers claim pages in order, at most `window` ahead of the writer, and leave
// the encoded pages for the writer to take in order.
class PagePipeline {
public:
    PagePipeline(const std::vector<GeneratedLabel>& labels, const PrintLabelRenderer& render_label, int window,
                 int compression_level)
        : labels_(labels), render_label_(render_label), window_(window), compression_level_(compression_level)
    {
    }

    ~PagePipeline()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        page_claimable_.notify_all();
        reference_made_.notify_all();
        for (const std::unique_ptr<QThread>& worker : workers_)
            worker->wait();
    }

    // Workers are QThreads: Qt frees a thread's font data on that thread as it
    // ends. A thread Qt did not start has it freed later, on Qt's watcher
    // thread, after the thread is gone; on Windows that crashed in FreeType.
    void start(int worker_count)
    {
        for (int i = 0; i < worker_count; ++i) {
            workers_.emplace_back(QThread::create([this] { work(); }));
            workers_.back()->start();
        }
    }

    // Waits for page `index` (the next one in order) and frees its place in the window.
    EncodedPage take(int index)
    {
        std::unique_lock lock(mutex_);
        page_finished_.wait(lock, [&] { return finished_.contains(index); });
        EncodedPage page = std::move(finished_.at(index));
        finished_.erase(index);
        taken_ = index + 1;
        lock.unlock();
        page_claimable_.notify_all();
        return page;
    }

private:
    void work()
    {
        std::unique_ptr<PdfPageEncoder> encoder;
        const int total = static_cast<int>(labels_.size());
        for (;;) {
            int index = 0;
            {
                std::unique_lock lock(mutex_);
                page_claimable_.wait(lock, [&] { return stopping_ || next_ >= total || next_ < taken_ + window_; });
                if (stopping_ || next_ >= total)
                    return;
                index = next_++;
            }
            EncodedPage page;
            try {
                if (!encoder)
                    encoder = std::make_unique<PdfPageEncoder>(compression_level_);
                const PrintPage print_page(render_label_(labels_[static_cast<std::size_t>(index)]));
                const std::shared_ptr<const PdfBatchReference> reference =
                    index == 0 ? publish_reference(print_page) : wait_for_reference();
                page.encoded = reference ? encoder->encode(print_page, *reference) : encoder->encode(print_page);
            } catch (const std::exception& error) {
                page.error = error.what();
            } catch (...) {
                page.error = "nieznany błąd";
            }
            if (index == 0)
                publish_reference(std::nullopt);  // no static page if the first one failed
            {
                const std::lock_guard lock(mutex_);
                finished_.emplace(index, std::move(page));
            }
            page_finished_.notify_all();
        }
    }

    // The first page becomes the batch's static page; made by the worker that
    // renders it, so that its memory is that worker's and not the writer's.
    std::shared_ptr<const PdfBatchReference> publish_reference(const std::optional<PrintPage>& page)
    {
        std::shared_ptr<const PdfBatchReference> made;
        if (page)
            made = std::make_shared<const PdfBatchReference>(*page);
        {
            const std::lock_guard lock(mutex_);
            if (reference_ready_)
                return reference_;
            reference_ = made;
            reference_ready_ = true;
        }
        reference_made_.notify_all();
        return made;
    }

    // Later pages wait for the static page (made while they render their own)
    // so that every run of the same labels gives the same file.
    std::shared_ptr<const PdfBatchReference> wait_for_reference()
    {
        std::unique_lock lock(mutex_);
        reference_made_.wait(lock, [&] { return reference_ready_ || stopping_; });
        return reference_;
    }

    const std::vector<GeneratedLabel>& labels_;
    const PrintLabelRenderer& render_label_;
    const int window_;
    const int compression_level_;

    std::mutex mutex_;
    std::condition_variable page_claimable_;
    std::condition_variable page_finished_;
    std::condition_variable reference_made_;
    std::shared_ptr<const PdfBatchReference> reference_;
    bool reference_ready_ = false;
    int next_ = 0;   // the next page a worker will claim
    int taken_ = 0;  // pages the writer has taken
    bool stopping_ = false;
    std::map<int, EncodedPage> finished_;
    std::vector<std::unique_ptr<QThread>> workers_;
};

std::string page_failure_message(int page, int total, const std::string& reason)
{
    return "Nie udało się przygotować strony " + std::to_string(page) + " z " + std::to_string(total) + ": " + reason;
}

}  // namespace

QString default_print_pdf_path()
{
    return QDir(user_temp_dir()).filePath(PRINT_PDF_FILE_NAME);
}

int print_job_worker_count(int requested, int page_count)
{
    const int wanted = requested > 0 ? requested : QThread::idealThreadCount();
    return std::clamp(wanted, 1, std::max(1, page_count));
}

void write_print_pdf(const std::vector<GeneratedLabel>& labels, const PrintLabelRenderer& render_label,
                     const QString& target_path, const PrintJobOptions& options)
{
    if (labels.empty())
        throw NoLabelsToPrint();
    const int total = static_cast<int>(labels.size());
    const int worker_count = print_job_worker_count(options.worker_count, total);

    PdfOutputFile output(target_path);
    PdfWriter writer([&output](const char* data, std::size_t size) { output.write(data, size); },
                     PdfImagePageFormat{PRINT_PAGE_WIDTH, PRINT_PAGE_HEIGHT, PRINT_PAGE_DPI, PAGE_IMAGE_FILTER});
    {
        // Two pages per worker in flight keep every worker busy while the writer
        // waits for the slowest; a finished page is only its compressed stream.
        PagePipeline pipeline(labels, render_label, 2 * worker_count, options.compression_level);
        pipeline.start(worker_count);
        for (int index = 0; index < total; ++index) {
            if (options.cancelled && options.cancelled())
                throw PrintJobCancelled();
            EncodedPage page = pipeline.take(index);
            if (page.error)
                throw UserError(page_failure_message(index + 1, total, *page.error));
            writer.add_page(page.encoded.data, page.encoded.colour_space);
            if (options.progress)
                options.progress(index + 1, total);
        }
    }
    writer.finish("Etykiety GS1", "Zelvor GS1");
    output.commit();
}

}  // namespace zelvor
