// check --recipient NAME [--field KEY=VALUE]... [--dpi N [--label-mm WxH] [--margin-mm N]]:
// the GS1 rule check of the batch "Generuj" would make for the recipient (its
// values, the layout's symbols, their associations), then the GS1 size check
// of the layout's symbols, as the PDF prints them or, with --dpi, as a thermal
// printer does. Warnings don't fail; a batch GS1's rules refuse lists every
// finding and ends with status 1, as generation would.

#include "app/gs1_rule_check.h"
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
    const Gs1RuleCheck rules = gs1_rule_check(session.state);
    std::string text;
    for (const std::string& line : rules.lines)
        text += line + "\n";
    if (!rules.faults.empty()) {
        write_stdout(text);
        throw Gs1RuleError(rules.faults.front());
    }
    generate_labels_from_form(session.state);
    // With --dpi the symbols as a thermal printer draws them from the ZPL formats.
    const std::vector<std::string> lines =
        options.value("--dpi") ? zpl_size_check_lines(session.state, read_zpl_label_options(options))
                               : gs1_size_check_lines(session.state);
    for (const std::string& line : lines)
        text += line + "\n";
    write_stdout(text);
    return 0;
}

}  // namespace zelvor::cli
