#include "app/pdf_system_print.h"

#include "app/batch_generation.h"
#include "core/form_values.h"
#include "core/gs1_core.h"
#include "storage/template_names.h"

#include <QDir>
#include <QFileInfo>

namespace zelvor {

QString _print_labels_system_pdf(AppState& state, const QImage& logo, const SystemPdfRequest& request)
{
    if (state.last_generated_labels.empty()) {
        if (request.generate)
            request.generate(state);
        else
            generate_labels_from_form(state);
    }
    if (state.last_generated_labels.empty())
        throw NoLabelsToPrint();

    const QString path = QFileInfo(request.output_path.isEmpty() ? default_print_pdf_path() : request.output_path)
                             .absoluteFilePath();
    // A copy: the labels must not change under the workers while the window runs events.
    const std::vector<GeneratedLabel> labels = state.last_generated_labels;
    auto tally = std::make_shared<SymbolReadBackTally>();
    write_print_pdf(labels,
                    make_read_back_label_renderer(make_print_context(state, logo), labels.front().pallet_no, tally,
                                                  request.paint),
                    path, request.job);
    if (request.symbols_read)
        request.symbols_read(tally->symbols.load());
    return QDir::toNativeSeparators(path);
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
