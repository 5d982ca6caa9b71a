// check --recipient NAME [--field KEY=VALUE]... [--dpi N [--label-mm WxH] [--margin-mm N]]: the
// GS1 size check of the recipient's layout for the batch "Generuj" would make,
// as the PDF prints it or, with --dpi, as a thermal printer does. Warnings don't fail.

#include "app/gs1_size_check.h"
#include "app/batch_generation.h"
#include "app/zpl_size_check.h"
#include "cli/commands.h"
#include "cli/zpl_options.h"

#include <string>

namespace zelvor::cli {

int run_check_command(CliSession& session, ArgumentReader& args)
{
    const BatchOptions options = read_batch_options(args, "check", {"--dpi", "--label-mm", "--margin-mm"});
    if (!options.recipient || options.recipient->isEmpty())
        throw UsageError("polecenie check wymaga --recipient NAZWA");
    prepare_batch_form(session, options);
    generate_labels_from_form(session.state);
    // With --dpi the symbols as a thermal printer draws them from the ZPL formats.
    const std::vector<std::string> lines =
        options.value("--dpi") ? zpl_size_check_lines(session.state, read_zpl_label_options(options))
                               : gs1_size_check_lines(session.state);
    if (lines.empty()) {
        write_stdout("Brak etykiet do sprawdzenia.\n");
        return 0;
    }
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    write_stdout(text);
    return 0;
}

}  // namespace zelvor::cli
