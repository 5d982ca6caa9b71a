#pragma once
// A "System / PDF" run split in two, so that the window can write the file on
// a worker thread: the snapshot is taken on the GUI thread when the button is
// pressed, and writing it reads nothing of the run-time state.

#include "app/pdf_system_print.h"
#include "app/sscc_register.h"
#include "render/print/read_back_label_renderer.h"
#include "storage/app_state.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace zelvor {

struct PdfRunSnapshot {
    std::vector<GeneratedLabel> labels;  // the current labels at press time
    PrintLabelRenderer render_label;     // bound to the print context at press time; reads symbols back
    std::shared_ptr<SymbolReadBackTally> read_back = std::make_shared<SymbolReadBackTally>();
    QString path;                        // absolute
    // The run's reservation in the SSCC register; write_pdf_run records its end.
    std::shared_ptr<RegisteredJob> job;
};

// Labels on demand (`generate` when there are none yet), then the labels, the
// recipient, its layout and the form values of this moment, and the labels'
// SSCCs reserved in the register before anything is written (`start`: how;
// nullopt: the check's own way, start_choice_for(check_print_range(...)), which
// refuses a typed start that is taken). NoLabelsToPrint when there is still
// nothing to print; SsccRangeTaken, BatchPastPrefixEnd, JournalError.
PdfRunSnapshot snapshot_pdf_run(AppState& state, const QImage& logo, const std::function<void(AppState&)>& generate,
                                const QString& output_path = {}, const LabelDrawingPainter& paint = {},
                                std::optional<StartChoice> start = std::nullopt);

// Writes the snapshot's pages (the labels as reserved); returns the path in the
// system's notation. Records "wydrukowana" once the file is in place, and
// releases the reservation when the run is cancelled or fails; any thread.
// UserError as write_print_pdf, PrintJobCancelled when cancelled.
QString write_pdf_run(const PdfRunSnapshot& snapshot, const PrintJobOptions& options);

}  // namespace zelvor
