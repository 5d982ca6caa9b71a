#pragma once
// A "System / PDF" run split in two, so that the window can write the file on
// a worker thread: the snapshot is taken on the GUI thread when the button is
// pressed, and writing it reads nothing of the run-time state.

#include "app/pdf_system_print.h"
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
};

// Labels on demand (`generate` when there are none yet), then the labels, the
// recipient, its layout and the form values of this moment. NoLabelsToPrint
// when there is still nothing to print.
PdfRunSnapshot snapshot_pdf_run(AppState& state, const QImage& logo, const std::function<void(AppState&)>& generate,
                                const QString& output_path = {}, const LabelDrawingPainter& paint = {});

// Writes the snapshot's pages; returns the path in the system's notation.
// UserError as write_print_pdf, PrintJobCancelled when cancelled.
QString write_pdf_run(const PdfRunSnapshot& snapshot, const PrintJobOptions& options);

}  // namespace zelvor
