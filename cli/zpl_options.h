#pragma once
// The thermal printer options of the command line: --dpi N, --label-mm WxH,
// --margin-mm N, --copies N.

#include "cli/cli_support.h"
#include "render/zpl/zpl_label_settings.h"

namespace zelvor::cli {

// The options' settings over `defaults` (the printer settings of the data
// directory); UsageError for a value that is no number. Ranges are checked where
// the formats are made.
ZplLabelSettings read_zpl_label_options(const BatchOptions& options, const ZplLabelSettings& defaults = {});

}  // namespace zelvor::cli
