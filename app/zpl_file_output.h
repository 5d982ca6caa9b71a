#pragma once
// The current labels as ZPL II formats written to a file (one format per
// pallet, in pallet order), the way a printer share or a later copy takes them.

#include "render/zpl/zpl_label_settings.h"
#include "storage/app_state.h"

#include <QImage>
#include <QString>

namespace zelvor {

// Writes the formats of the current labels for the selected recipient's layout
// and the form as it is now; the file replaces `path` only once complete.
// Returns the path in the system's notation. NoLabelsToPrint without labels;
// UserError for settings out of range, a label that can't be made, or a file
// that can't be written or replaced (the previous file left as it was).
QString write_zpl_file(AppState& state, const QImage& logo, const ZplLabelSettings& settings, const QString& path,
                       int worker_count = 0);

}  // namespace zelvor
