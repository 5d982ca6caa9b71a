// render --recipient NAME [--field KEY=VALUE]... [--pallet N] --output FILE.png:
// the print raster of one label of the recipient's batch, as the PDF would carry it.

#include "cli/commands.h"
#include "core/form_values.h"
#include "core/gs1_core.h"
#include "core/user_error.h"
#include "render/company_logo.h"
#include "render/print/label_renderer.h"
#include "render/print/print_context.h"
#include "render/print/print_pages.h"
#include "storage/template_names.h"

#include <QFileInfo>
#include <QSaveFile>

#include <optional>
#include <string>

namespace zelvor::cli {

namespace {

// Rendered first, then written beside the target and renamed over it: a
// failure at any step leaves no new file and the old one untouched.
void write_label_png(const QImage& image, const QString& path)
{
    const std::string shown = QFileInfo(path).absoluteFilePath().toStdString();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw UserError("Nie można zapisać pliku „" + shown + "”: " + file.errorString().toStdString());
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        throw UserError("Nie można zapisać obrazu PNG do pliku „" + shown + "”.");
    }
    if (!file.commit())
        throw UserError("Nie można zapisać pliku „" + shown + "”: " + file.errorString().toStdString());
}

}  // namespace

int run_render_command(CliSession& session, ArgumentReader& args)
{
    QString recipient;
    QStringList fields;
    std::optional<QString> output;
    int pallet = 1;
    while (!args.at_end()) {
        const QString option = args.take();
        if (option == "--recipient")
            recipient = args.take_value(option);
        else if (option == "--field")
            fields.append(args.take_value(option));
        else if (option == "--pallet")
            pallet = args.take_int(option);
        else if (option == "--output")
            output = args.take_value(option);
        else
            throw UsageError("nieznana opcja polecenia render: " + option.toStdString());
    }
    if (recipient.isEmpty())
        throw UsageError("polecenie render wymaga --recipient NAZWA");
    if (!output || output->isEmpty())
        throw UsageError("polecenie render wymaga --output PLIK.png");

    select_recipient(session, recipient);
    AppState& state = session.state;
    for (const QString& field : fields)
        apply_field_override(state.form, field);
    state.last_generated_labels =
        generate_labels(build_label_input_from_form(state.form, _is_ruvo_template_context(state, nullptr)));

    const auto count = static_cast<long long>(state.last_generated_labels.size());
    if (pallet < 1 || pallet > count)
        throw UserError("Nie ma palety nr " + std::to_string(pallet) + " w tej partii: numery palet to 1–" +
                        std::to_string(count) + ".");
    const GeneratedLabel& label = state.last_generated_labels[static_cast<std::size_t>(pallet - 1)];
    const PrintContext context = make_print_context(state, load_logo(state.paths.base_dir));
    const QImage image =
        _render_single_label_for_print(context, label, PRINT_LABEL_AREA_WIDTH, PRINT_LABEL_AREA_HEIGHT);
    write_label_png(image, *output);
    return 0;
}

}  // namespace zelvor::cli
