#include "app/pdf_run_snapshot.h"

#include "app/allocator_policy.h"
#include "app/batch_generation.h"
#include "app/current_print_context.h"
#include "app/print_outcome.h"
#include "render/print/read_back_label_renderer.h"
#include "storage/recipients.h"

#include <QDir>
#include <QFileInfo>

namespace zelvor {

PdfRunSnapshot snapshot_pdf_run(AppState& state, const QImage& logo, const std::function<void(AppState&)>& generate,
                                const QString& output_path, const LabelDrawingPainter& paint,
                                std::optional<StartChoice> start)
{
    RecipientStoreReading reading(state);  // the generation on demand and the print context share it
    ensure_labels_for_printing(state, generate);
    PdfRunSnapshot snapshot;
    snapshot.path = QFileInfo(output_path.isEmpty() ? default_print_pdf_path() : output_path).absoluteFilePath();
    PrintContext context = make_print_context(state, logo);
    const std::vector<GeneratedLabel>& labels = state.last_generated_labels;
    // Reserved before anything is written: the labels are the ones the register gave.
    snapshot.job = reserve_print(state, labels, context,
                                 {JobMode::pdf, QDir::toNativeSeparators(snapshot.path).toStdString()},
                                 start ? *start : default_start_choice(state, labels));
    snapshot.labels = snapshot.job->labels();
    snapshot.render_label = make_read_back_label_renderer(std::move(context), snapshot.labels, snapshot.read_back, paint);
    return snapshot;
}

QString write_pdf_run(const PdfRunSnapshot& snapshot, const PrintJobOptions& options)
{
    release_freed_heap();
    try {
        write_print_pdf(snapshot.labels, snapshot.render_label, snapshot.path, options);
    } catch (...) {
        // Nothing was written: the file is replaced whole or not at all.
        release_reservation_after_failure(snapshot.job.get());
        release_freed_heap();
        throw;
    }
    release_freed_heap();
    const QString path = QDir::toNativeSeparators(snapshot.path);
    record_output_complete(snapshot.job.get(), "PDF został zapisany w pliku „" + path.toStdString() + "”");
    return path;
}

}  // namespace zelvor
