#pragma once
// The commands of zelvor-gs1-cli; each returns the exit status.

#include "cli/cli_support.h"

namespace zelvor::cli {

int run_labels_command(CliSession& session, ArgumentReader& args);
int run_barcode_command(CliSession& session, ArgumentReader& args);
int run_recipients_command(CliSession& session, ArgumentReader& args);
int run_layout_command(CliSession& session, ArgumentReader& args);
int run_import_command(CliSession& session, ArgumentReader& args);
int run_render_command(CliSession& session, ArgumentReader& args);
int run_pdf_command(CliSession& session, ArgumentReader& args);
int run_preview_command(CliSession& session, ArgumentReader& args);
int run_check_command(CliSession& session, ArgumentReader& args);
int run_zpl_command(CliSession& session, ArgumentReader& args);
int run_journal_command(CliSession& session, ArgumentReader& args);
int run_reprint_command(CliSession& session, ArgumentReader& args);
int run_register_command(CliSession& session, ArgumentReader& args);

}  // namespace zelvor::cli
