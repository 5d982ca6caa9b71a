// The "labels" and "barcode" commands: the label listing of one batch, and one
// GS1-128 symbol written as a PNG file.

#include "app/batch_generation.h"
#include "cli/commands.h"
#include "core/form_values.h"
#include "core/gs1_core.h"
#include "core/user_error.h"
#include "render/barcode_image.h"
#include "storage/json_file.h"

#include <QFileInfo>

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

}  // namespace

int run_labels_command(CliSession& session, ArgumentReader& args)
{
    // Without a recipient the form keeps the twelve defaults, as the window starts.
    prepare_batch_form(session, read_batch_options(args, "labels", {}));
    generate_labels_from_form(session.state);
    write_stdout(labels_to_json(session.state.last_generated_labels)
                     .dump(2, ' ', false, Json::error_handler_t::replace) +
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

    const QImage image = make_gs1_barcode_image(data->toStdString(), scale, bar_height, quiet_zone);
    if (image.isNull())
        throw UserError("Kod kreskowy nie ma ani jednego piksela (skala lub wysokość 0), więc nie zapisano pliku „" +
                        display_path(QFileInfo(*output).absoluteFilePath()).toStdString() + "”.");
    write_png_file(image, *output);
    return 0;
}

}  // namespace zelvor::cli
