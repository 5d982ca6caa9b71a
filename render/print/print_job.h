#pragma once
// Writing a batch's print pages as one PDF: a few workers render and encode
// pages in parallel, the calling thread appends them strictly in page order
// (render/ordered_work.h), so memory stays flat however long the batch; the
// file replaces its target only when complete.

#include "core/gs1_core.h"
#include "core/user_error.h"
#include "render/print/pdf_page_encoder.h"
#include "render/print/print_pages.h"

#include <QString>

#include <functional>
#include <vector>

namespace zelvor {

inline constexpr const char* PRINT_PDF_FILE_NAME = "gs1_labels_print.pdf";

// "gs1_labels_print.pdf" in the user's own temporary folder (user_temp_dir:
// the system's temporary folder where it is the user's alone, a folder of the
// user's own in it where it is shared). UserError when that folder can't be used.
QString default_print_pdf_path();

// No labels to print, even after generating on demand: the window shows this
// as a warning titled "Uwaga", not as an error.
inline constexpr const char* NO_LABELS_MESSAGE = "Najpierw wygeneruj etykiety.";
class NoLabelsToPrint : public UserError {
public:
    NoLabelsToPrint() : UserError(NO_LABELS_MESSAGE) {}
};

// The run was cancelled; nothing was replaced.
class PrintJobCancelled : public UserError {
public:
    PrintJobCancelled() : UserError("Generowanie PDF zostało przerwane.") {}
};

struct PrintJobOptions {
    // Called on the calling thread after each written page: pages done, pages in all.
    std::function<void(int, int)> progress;
    // Asked on the calling thread before each page is written; true stops the run.
    std::function<bool()> cancelled;
    int worker_count = 0;  // 0: one per core (ordered_worker_count)
    int compression_level = PDF_PAGE_COMPRESSION_LEVEL;  // libdeflate's, 1 to 12; the benchmark tries others
};

// Writes one page per label, in order, to `target_path`. `render_label` is called
// from worker threads, several at a time. Throws UserError (the previous file left
// as it was, no temporary file left behind) for a page that can't be rendered, a
// file that can't be written or replaced, and PrintJobCancelled when cancelled.
void write_print_pdf(const std::vector<GeneratedLabel>& labels, const PrintLabelRenderer& render_label,
                     const QString& target_path, const PrintJobOptions& options = {});

}  // namespace zelvor
