#include "render/print/print_job.h"

#include "platform/user_temp_dir.h"
#include "render/ordered_work.h"
#include "render/print/pdf_output_file.h"
#include "render/print/pdf_writer.h"

#include <QDir>

#include <future>
#include <memory>
#include <optional>

namespace zelvor {

namespace {

constexpr const char* PAGE_IMAGE_FILTER = "[/FlateDecode /RunLengthDecode]";

// The batch's first page as its static page, handed from the worker that
// renders it to the others. Later pages wait for it (made while they render
// their own) so that every run of the same labels gives the same file.
class StaticPageHandOff {
public:
    StaticPageHandOff() : reference_(promise_.get_future().share()) {}
    // Once, by the worker of the first page; null when that page failed.
    void publish(std::shared_ptr<const PdfBatchReference> reference) { promise_.set_value(std::move(reference)); }
    std::shared_ptr<const PdfBatchReference> wait() const { return reference_.get(); }

private:
    std::promise<std::shared_ptr<const PdfBatchReference>> promise_;
    std::shared_future<std::shared_ptr<const PdfBatchReference>> reference_;
};

// Page `index` rendered and encoded on a worker.
PdfEncodedPage encode_page(int index, const std::vector<GeneratedLabel>& labels, const PrintLabelRenderer& render_label,
                           PdfPageEncoder& encoder, StaticPageHandOff& static_page)
{
    if (index > 0) {
        const PrintPage page(render_label(labels[static_cast<std::size_t>(index)]));
        const std::shared_ptr<const PdfBatchReference> reference = static_page.wait();
        return reference ? encoder.encode(page, *reference) : encoder.encode(page);
    }
    // The first page becomes the static page, made by the worker that renders
    // it so that its memory is that worker's and not the writer's; whatever
    // fails, the other workers get their answer.
    std::shared_ptr<const PdfBatchReference> reference;
    try {
        const PrintPage page(render_label(labels.front()));
        reference = std::make_shared<const PdfBatchReference>(page);
        static_page.publish(reference);
        return encoder.encode(page, *reference);
    } catch (...) {
        if (!reference)
            static_page.publish(nullptr);  // no static page: every page on its own
        throw;
    }
}

std::string page_failure_message(int page, int total, const std::string& reason)
{
    return "Nie udało się przygotować strony " + std::to_string(page) + " z " + std::to_string(total) + ": " + reason;
}

}  // namespace

QString default_print_pdf_path()
{
    return QDir(user_temp_dir()).filePath(PRINT_PDF_FILE_NAME);
}

void write_print_pdf(const std::vector<GeneratedLabel>& labels, const PrintLabelRenderer& render_label,
                     const QString& target_path, const PrintJobOptions& options)
{
    if (labels.empty())
        throw NoLabelsToPrint();
    const int total = static_cast<int>(labels.size());

    PdfOutputFile output(target_path);
    PdfWriter writer([&output](const char* data, std::size_t size) { output.write(data, size); },
                     PdfImagePageFormat{PRINT_PAGE_WIDTH, PRINT_PAGE_HEIGHT, PRINT_PAGE_DPI, PAGE_IMAGE_FILTER});
    {
        StaticPageHandOff static_page;
        OrderedWork<PdfEncodedPage> pages(total, options.worker_count, [&] {
            // Each worker keeps its own encoder, with its compressor and buffers.
            return [&, encoder = std::make_shared<PdfPageEncoder>(options.compression_level)](int index) {
                return encode_page(index, labels, render_label, *encoder, static_page);
            };
        });
        for (int index = 0; index < total; ++index) {
            if (options.cancelled && options.cancelled())
                throw PrintJobCancelled();
            const OrderedItem<PdfEncodedPage> page = pages.take_next();
            if (page.error)
                throw UserError(page_failure_message(index + 1, total, *page.error));
            writer.add_page(page.result.data, page.result.colour_space);
            if (options.progress)
                options.progress(index + 1, total);
        }
    }
    writer.finish("Etykiety GS1", "Zelvor GS1");
    output.commit();
}

}  // namespace zelvor
