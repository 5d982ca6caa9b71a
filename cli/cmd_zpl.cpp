// zpl --recipient NAME [--field KEY=VALUE]... [--dpi N] [--label-mm WxH]
// [--copies N] [--output FILE.zpl]: the labels of the recipient's batch as
// "Generuj" makes them, written as ZPL II formats for a thermal label printer.

#include "app/batch_generation.h"
#include "app/zpl_file_output.h"
#include "cli/commands.h"
#include "cli/zpl_options.h"
#include "core/user_error.h"
#include "render/company_logo.h"

namespace zelvor::cli {

int run_zpl_command(CliSession& session, ArgumentReader& args)
{
    const BatchOptions options =
        read_batch_options(args, "zpl", {"--output", "--printer", "--dpi", "--label-mm", "--copies"});
    if (!options.recipient || options.recipient->isEmpty())
        throw UsageError("zpl wymaga --recipient NAZWA");
    if (options.value("--printer"))
        throw UserError("Wysyłanie formatów ZPL do drukarki (--printer) nie jest jeszcze dostępne w tej wersji. "
                        "Zapisz je do pliku opcją --output PLIK.zpl.");
    const std::optional<QString> output = options.value("--output");
    if (!output || output->isEmpty())
        throw UsageError("zpl wymaga --output PLIK.zpl");
    const ZplLabelSettings settings = read_zpl_label_options(options);
    prepare_batch_form(session, options);
    // "Generuj" first, so that the file holds this batch and not labels of an earlier run.
    generate_labels_from_form(session.state);
    const QString path =
        write_zpl_file(session.state, load_logo(session.state.paths.base_dir), settings, *output);
    write_stdout(path.toStdString() + "\n");
    return 0;
}

}  // namespace zelvor::cli
