// The "labels" and "barcode" commands: the label listing of one batch, and one
// GS1-128 symbol written as a PNG file.

#include "cli/commands.h"
#include "core/form_values.h"
#include "core/gs1_core.h"
#include "core/user_error.h"
#include "render/barcode_image.h"
#include "storage/template_names.h"

#include <QFileInfo>
#include <QSaveFile>

#include <optional>
#include <vector>

namespace zelvor::cli {

namespace {

Json labels_to_json(const std::vector<GeneratedLabel>& labels)
{
    Json list = Json::array();
    for (const GeneratedLabel& label : labels) {
        Json item = Json::object();
        item["pallet_no"] = label.pallet_no;
        item["code_1_hri"] = label.code_1_hri;
        item["code_2_hri"] = label.code_2_hri;
        item["sscc_hri"] = label.sscc_hri;
        item["sscc_raw"] = label.sscc_raw;
        list.push_back(std::move(item));
    }
    return list;
}

// Written beside the target and renamed over it, so a failure leaves no file behind.
void write_png(const QImage& image, const QString& path)
{
    const std::string shown = QFileInfo(path).absoluteFilePath().toStdString();
    if (image.isNull())
        throw UserError("Kod kreskowy nie ma ani jednego piksela (skala lub wysokość 0), więc nie zapisano pliku „" +
                        shown + "”.");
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

int run_labels_command(CliSession& session, ArgumentReader& args)
{
    std::optional<QString> recipient;
    QStringList overrides;
    while (!args.at_end()) {
        const QString option = args.take();
        if (option == "--recipient")
            recipient = args.take_value(option);
        else if (option == "--field")
            overrides.append(args.take_value(option));
        else
            throw UsageError("nieznana opcja polecenia labels: " + option.toStdString());
    }

    AppState& state = session.state;
    FormValues form = default_form_values();
    if (recipient) {
        select_recipient(session, *recipient);
        form = state.form;
    }
    for (const QString& assignment : overrides)
        apply_field_override(form, assignment);
    state.form = form;

    const bool ruvo = _is_ruvo_template_context(state, nullptr);
    state.last_generated_labels = generate_labels(build_label_input_from_form(form, ruvo));
    write_stdout(labels_to_json(state.last_generated_labels).dump(2, ' ', false, Json::error_handler_t::replace) +
                 "\n");
    return 0;
}

int run_barcode_command(CliSession&, ArgumentReader& args)
{
    std::optional<QString> data;
    std::optional<QString> output;
    int scale = 2;
    int bar_height = 90;
    int quiet_zone = 10;
    while (!args.at_end()) {
        const QString option = args.take();
        if (option == "--data")
            data = args.take_value(option);
        else if (option == "--output")
            output = args.take_value(option);
        else if (option == "--scale")
            scale = args.take_int(option);
        else if (option == "--bar-height")
            bar_height = args.take_int(option);
        else if (option == "--quiet-zone")
            quiet_zone = args.take_int(option);
        else
            throw UsageError("nieznana opcja polecenia barcode: " + option.toStdString());
    }
    if (!data)
        throw UsageError("polecenie barcode wymaga --data CIĄG_ELEMENTÓW");
    if (!output || output->isEmpty())
        throw UsageError("polecenie barcode wymaga --output PLIK.png");

    write_png(make_gs1_barcode_image(data->toStdString(), scale, bar_height, quiet_zone), *output);
    return 0;
}

}  // namespace zelvor::cli
