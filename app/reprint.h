#pragma once
// A reprint from the journal: chosen pallets of a job printed again with the
// same SSCCs, from the form values the job stored and the recipient's current
// layout, in the job's mode, recorded "ponowna". Refused, saying what
// differs, when the labels would no longer carry the element strings the job
// printed.

#include "app/app_version.h"
#include "app/pdf_run_snapshot.h"
#include "app/printer_settings.h"
#include "app/zebra_print.h"
#include "render/print_context.h"
#include "render/zpl/zpl_label_settings.h"
#include "storage/app_state.h"
#include "storage/journal.h"

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace zelvor {

// Pallet numbers first..last of the job, both included.
struct PalletSpan {
    int first = 0;
    int last = 0;
};
// "3", "2-5" (also with an en dash); UserError naming the text otherwise.
PalletSpan parse_pallet_span(const QString& text);

struct ReprintPlan {
    JobRecord job;
    std::vector<GeneratedLabel> labels;  // the chosen pallets, their stored SSCCs
    std::vector<std::vector<std::string>> codes;  // each chosen pallet's element strings, as stored and as drawn now
    PrintContext context;                // the stored form values, the recipient's current layout
    std::string layout_name;             // the recipient's layout now
    std::string program_version = APP_VERSION;
};

// The chosen pallets (all when empty) of the job, checked against what it
// printed. UserError: no such job or pallet, a pallet that was never sent
// ("niewysłana": print it as a new batch), the recipient gone, the labels
// failing to draw, or element strings that differ (each named: pallet, symbol,
// stored and now).
ReprintPlan prepare_reprint(AppState& state, const QImage& logo, std::int64_t job_id,
                            const std::vector<int>& pallet_numbers = {});
// The pallet numbers of a span, checked against the job later by prepare_reprint.
std::vector<int> pallet_numbers_of(const PalletSpan& span);

// The reprint's runs in the job's mode, each reserving "ponowna" first and
// recording its end as the normal print does. `output_path` / the address empty:
// where the job went.
PdfRunSnapshot snapshot_reprint_pdf(AppState& state, const ReprintPlan& plan, const QString& output_path = {});
ZebraRunSnapshot snapshot_reprint_zebra(AppState& state, const ReprintPlan& plan, const PrinterSettings& settings,
                                        const ZplFormatMakerFactory& make_maker = {});
QString write_reprint_zpl_file(AppState& state, const ReprintPlan& plan, const ZplLabelSettings& settings,
                               const QString& path = {}, int worker_count = 0);

}  // namespace zelvor
