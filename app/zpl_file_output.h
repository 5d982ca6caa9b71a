#pragma once
// The current labels as ZPL II formats written to a file (one format per
// pallet, in pallet order), the way a printer share or a later copy takes them.

#include "app/sscc_register.h"
#include "render/zpl/zpl_formats.h"
#include "render/zpl/zpl_label_settings.h"
#include "storage/app_state.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace zelvor {

// Writes the formats of the current labels for the selected recipient's layout
// and the form as it is now; the file replaces `path` only once complete.
// The labels' SSCCs are reserved first (`start` as for snapshot_pdf_run) and
// recorded "wydrukowana" once the file is in place, released when it isn't.
// Returns the path in the system's notation. NoLabelsToPrint without labels;
// UserError for settings out of range, a label that can't be made, or a file
// that can't be written or replaced (the previous file left as it was);
// SsccRangeTaken, BatchPastPrefixEnd, JournalError.
QString write_zpl_file(AppState& state, const QImage& logo, const ZplLabelSettings& settings, const QString& path,
                       int worker_count = 0, std::optional<StartChoice> start = std::nullopt,
                       const std::function<void(const RegisteredJob&)>& reserved = {});

// The formats of `labels` written to `path` (replaced once complete); the job's
// pallets recorded "wydrukowana" once the file is in place, the reservation
// released when it isn't. Returns the path in the system's notation.
QString write_zpl_formats_file(const std::vector<GeneratedLabel>& labels, const ZplFormatMaker& make,
                              const QString& path, RegisteredJob* job, int worker_count = 0);

}  // namespace zelvor
