// Placeholder until the command is written; replaced by its owner.
#include "cli/commands.h"
#include "core/user_error.h"
namespace zelvor::cli {
int run_recipients_command(CliSession&, ArgumentReader&) { throw UserError("PLACEHOLDER recipients"); }
int run_layout_command(CliSession&, ArgumentReader&) { throw UserError("PLACEHOLDER layout"); }
int run_import_command(CliSession&, ArgumentReader&) { throw UserError("PLACEHOLDER import"); }
}
