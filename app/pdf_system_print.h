#pragma once
// The "System / PDF" print mode without its window: labels on demand, then the
// PDF of the current labels in the temporary directory (or where asked).

#include "app/batch_generation.h"
#include "app/current_print_context.h"
#include "app/sscc_register.h"
#include "render/print/print_job.h"
#include "render/print/print_label_renderer.h"
#include "render/print/read_back_label_renderer.h"
#include "storage/app_state.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace zelvor {

struct SystemPdfRequest {
    QString output_path;  // empty: default_print_pdf_path()
    PrintJobOptions job;
    // Runs when there are no labels yet. The window passes its own action (which
    // reports its failures itself); empty: generate_labels_from_form, which throws.
    std::function<void(AppState&)> generate;
    // Told, after the file is in place, how many symbols were read back from the print rasters.
    std::function<void(int)> symbols_read;
    // Paints each label's print raster; empty: the normal painter (tests spoil a symbol here).
    LabelDrawingPainter paint;
    // How the SSCC register takes the labels' range; nullopt: the check's own
    // way (a typed start that is taken is refused with SsccRangeTaken).
    std::optional<StartChoice> start;
    // Told the reservation before the file is written (its job, its labels as reserved).
    std::function<void(const RegisteredJob&)> reserved;
};

// Labels on demand, the print context taken now, the SSCCs reserved, every
// page written, the pallets recorded; returns the PDF's full path in the system's notation. Every label's symbols are read
// back from its raster first. UserError as write_print_pdf, also for a symbol
// that doesn't read back as its data (the previous file left as it was).
QString _print_labels_system_pdf(AppState& state, const QImage& logo, const SystemPdfRequest& request = {});

// "PDF został wygenerowany tutaj:\n" + path (where the file is not opened).
QString pdf_written_message(const QString& path);
// "PDF został wygenerowany i otwarty.\nPlik: " + path (Windows, after opening it).
QString pdf_written_and_opened_message(const QString& path);

}  // namespace zelvor
