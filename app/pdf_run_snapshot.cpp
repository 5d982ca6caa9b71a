#include "app/pdf_run_snapshot.h"

#include "app/allocator_policy.h"
#include "app/batch_generation.h"
#include "app/current_print_context.h"
#include "render/print/read_back_label_renderer.h"
#include "storage/recipients.h"

#include <QDir>
#include <QFileInfo>

namespace zelvor {

PdfRunSnapshot snapshot_pdf_run(AppState& state, const QImage& logo, const std::function<void(AppState&)>& generate,
                                const QString& output_path, const LabelDrawingPainter& paint,
                                std::optional<StartChoice> start)
{
    (void)start;
    RecipientStoreReading reading(state);  // the generation on demand and the print context share it
    ensure_labels_for_printing(state, generate);
    PdfRunSnapshot snapshot;
    snapshot.labels = state.last_generated_labels;
    snapshot.render_label =
        make_read_back_label_renderer(make_print_context(state, logo), snapshot.labels, snapshot.read_back, paint);
    snapshot.path = QFileInfo(output_path.isEmpty() ? default_print_pdf_path() : output_path).absoluteFilePath();
    return snapshot;
}

QString write_pdf_run(const PdfRunSnapshot& snapshot, const PrintJobOptions& options)
{
    release_freed_heap();
    write_print_pdf(snapshot.labels, snapshot.render_label, snapshot.path, options);
    release_freed_heap();
    return QDir::toNativeSeparators(snapshot.path);
}

}  // namespace zelvor
