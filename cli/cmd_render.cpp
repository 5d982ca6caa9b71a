// render --recipient NAME [--field KEY=VALUE]... [--pallet N] --output FILE.png:
// the print raster of one label of the recipient's batch, as the PDF would carry it.

#include "app/batch_generation.h"
#include "cli/commands.h"
#include "core/gs1_core.h"
#include "core/user_error.h"
#include "render/company_logo.h"
#include "render/print/label_renderer.h"
#include "app/current_print_context.h"
#include "render/print/print_pages.h"

#include <optional>
#include <string>

namespace zelvor::cli {

int run_render_command(CliSession& session, ArgumentReader& args)
{
    const BatchOptions options = read_batch_options(args, "render", {"--pallet", "--output"});
    if (!options.recipient || options.recipient->isEmpty())
        throw UsageError("polecenie render wymaga --recipient NAZWA");
    const std::optional<QString> output = options.value("--output");
    if (!output || output->isEmpty())
        throw UsageError("polecenie render wymaga --output PLIK.png");
    int pallet = 1;
    if (const std::optional<QString> text = options.value("--pallet")) {
        bool ok = false;
        pallet = text->toInt(&ok);
        if (!ok)
            throw UsageError("--pallet wymaga liczby całkowitej");
    }

    prepare_batch_form(session, options);
    AppState& state = session.state;
    // The batch is checked whole, but only the label drawn is made.
    const LabelBatch batch = label_batch_from_form(state);

    const auto count = static_cast<long long>(batch.size());
    if (pallet < 1 || pallet > count)
        throw UserError("Nie ma palety nr " + std::to_string(pallet) + " w tej partii: numery palet to 1–" +
                        std::to_string(count) + ".");
    const GeneratedLabel label = batch.label(pallet - 1);
    const PrintContext context = make_print_context(state, load_logo(state.paths.base_dir));
    const QImage image =
        _render_single_label_for_print(context, label, PRINT_LABEL_AREA_WIDTH, PRINT_LABEL_AREA_HEIGHT);
    write_png_file(image, *output);
    return 0;
}

}  // namespace zelvor::cli
