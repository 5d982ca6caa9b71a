#include "app/pdf_system_print.h"

#include "app/pdf_run_snapshot.h"
#include "core/form_values.h"
#include "core/gs1_core.h"
#include "storage/template_names.h"

#include <QDir>
#include <QFileInfo>

namespace zelvor {

QString _print_labels_system_pdf(AppState& state, const QImage& logo, const SystemPdfRequest& request)
{
    // The window runs the same two halves, the second on a thread of its own.
    const PdfRunSnapshot snapshot =
        snapshot_pdf_run(state, logo, request.generate, request.output_path, request.paint, request.start);
    if (request.reserved)
        request.reserved(*snapshot.job);
    const QString path = write_pdf_run(snapshot, request.job);
    if (request.symbols_read)
        request.symbols_read(snapshot.read_back->symbols.load());
    return path;
}

QString pdf_written_message(const QString& path)
{
    return QStringLiteral("PDF został wygenerowany tutaj:\n") + path;
}

QString pdf_written_and_opened_message(const QString& path)
{
    return QStringLiteral("PDF został wygenerowany i otwarty.\nPlik: ") + path;
}

}  // namespace zelvor
