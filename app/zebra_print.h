#pragma once
// The "Zebra" print mode without its window: labels on demand, the print
// context and the printer settings of this moment, the ZPL formats from the
// maker handed in, and the job. Split in two like the PDF run, so that the
// window sends on a thread of its own: the snapshot reads the run-time state,
// sending it reads nothing of it.

#include "app/printer_settings.h"
#include "app/sscc_register.h"
#include "app/zebra_job.h"
#include "render/print_context.h"
#include "storage/app_state.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zelvor {

// Makes the maker of one run's formats from its print context and label settings;
// tests hand in makers of their own.
using ZplFormatMakerFactory = std::function<ZplFormatMaker(PrintContext, const ZplLabelSettings&)>;

// No printer address yet: the window shows this in the "Zebra" box.
class NoPrinterAddress : public UserError {
public:
    explicit NoPrinterAddress(const QString& settings_path);
};

struct ZebraRunSnapshot {
    std::vector<GeneratedLabel> labels;  // the current labels at press time
    ZplFormatMaker make_format;          // bound to the print context and settings at press time
    PrinterAddress address;
    bool status_check = true;            // the settings' "Sprawdzaj stan drukarki"
    std::string job_name;                // a print queue's name of the job: the batch's
    // The job's reservation in the SSCC register; send_zebra_run records its end.
    std::shared_ptr<RegisteredJob> job;
};

// "Partia 06, palety 1–3": a spooler job's name after the form's batch (the
// serial in the ruvo context) and the labels' pallets.
std::string zebra_job_name(AppState& state, const std::vector<GeneratedLabel>& labels);

// Labels on demand (`generate` when there are none yet; empty: generate from
// the form, which throws), then the settings checked and the maker bound (an
// empty `make_maker`: the program's own ZPL formats). NoLabelsToPrint,
// NoPrinterAddress or PrinterSettingsError; nothing is sent or written by this
// half. Last, the labels' SSCCs are reserved in the register (`start` as for
// snapshot_pdf_run): SsccRangeTaken, BatchPastPrefixEnd, JournalError.
ZebraRunSnapshot snapshot_zebra_run(AppState& state, const QImage& logo, const PrinterSettings& settings,
                                    const ZplFormatMakerFactory& make_maker,
                                    const std::function<void(AppState&)>& generate,
                                    std::optional<StartChoice> start = std::nullopt);

// The job with the snapshot's status check, whatever `options` say of it; sends
// the labels as reserved and records the pallets' states of the job's end
// (confirmed, may have arrived, not sent); any thread.
ZebraJobReport send_zebra_run(const ZebraRunSnapshot& snapshot, const ZebraJobOptions& options);

struct ZebraPrintRequest {
    ZebraJobOptions job;
    std::function<void(AppState&)> generate;  // as SystemPdfRequest::generate
    std::optional<StartChoice> start;         // as SystemPdfRequest::start
    std::function<void(const RegisteredJob&)> reserved;  // as SystemPdfRequest::reserved
};

// Both halves on the calling thread.
ZebraJobReport _print_labels_zebra(AppState& state, const QImage& logo, const PrinterSettings& settings,
                                   const ZplFormatMakerFactory& make_maker, const ZebraPrintRequest& request = {});

}  // namespace zelvor
