// Placeholder until the command is written; replaced by its owner.
#include "cli/commands.h"
#include "core/user_error.h"
namespace zelvor::cli {
int run_render_command(CliSession&, ArgumentReader&) { throw UserError("PLACEHOLDER render"); }
}
