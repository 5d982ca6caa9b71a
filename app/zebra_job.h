#pragma once
// One Zebra job: the printer's state asked first, then one ZPL format per
// pallet, in order, each confirmed by the printer before the next goes out.
// Nothing is ever sent twice on its own: a second SSCC label on another pallet
// is worse than a missing one, so a failure ends the job and says which
// pallets went out, which may have, and which did not.

#include "app/printer_settings.h"
#include "app/printer_status.h"
#include "core/gs1_core.h"
#include "render/zpl/zpl_formats.h"

#include <functional>
#include <string>
#include <vector>

namespace zelvor {

// Clears the formats the printer still holds (a cancelled job's rest).
inline constexpr const char* CLEAR_PRINTER_BUFFER = "~JA";

struct ZebraTimeouts {
    int connect_ms = 5000;
    // The status question before the job; a printer without paper or with its head open never answers.
    int status_reply_ms = 4000;
    // A format's receipt; long, since a printer busy printing what it holds reads on only as it prints.
    int confirm_ms = 30000;
    // No byte taken by the printer for this long: the connection has stalled.
    int write_stall_ms = 30000;
};

struct ZebraJobOptions {
    ZebraTimeouts timeouts;
    // Off for devices that never answer ~HS (one-way print servers, emulations):
    // no status question at all, and each format counts as sent, not confirmed.
    bool status_check = true;
    // Asked before each format; true stops the job after the format on its way.
    std::function<bool()> cancelled;
    // (formats done, formats in all), before each format and once at the end.
    std::function<void(int, int)> progress;
    // What a system print queue lists the job as: the batch's name.
    std::string job_name = "Etykiety GS1";
};

// What became of one pallet's label, as a register records it.
enum class PalletOutcome {
    confirmed,         // the printer confirmed the whole format and reported no fault
    sent_unconfirmed,  // handed on whole (a file, a print queue, a printer asked no status), not confirmed
    may_have_arrived,  // on its way when the job ended: it may have arrived whole, in part or not at all
    not_sent,
};

struct ZebraJobReport {
    enum class End { completed, cancelled, failed };
    End end = End::failed;
    int total = 0;
    // Pallets, from the first, whose formats the printer confirmed (or the file took).
    int sent = 0;
    // The format after the sent ones was on its way when the job ended: it may have arrived.
    bool next_uncertain = false;
    std::string message;  // Polish, for the operator
    // One for each label, in the labels' order.
    std::vector<PalletOutcome> pallets;
};

// Where a job goes and what the window shows of it: "192.168.1.50:9100", the file's path or the queue's name.
std::string printer_address_text(const PrinterAddress& address);

// Runs the job on the calling thread; every outcome, failures included, is in the report.
ZebraJobReport run_zebra_job(const std::vector<GeneratedLabel>& labels, const ZplFormatMaker& make_format,
                             const PrinterAddress& address, const ZebraJobOptions& options);

// What "Sprawdź drukarkę" shows: the state words, "brak odpowiedzi", or why
// there is no connection; without the status check only whether it connects.
struct PrinterCheck {
    bool answered = false;
    PrinterStatus status;
    std::string words;  // "gotowa", "brak papieru", ..., "brak odpowiedzi", "brak połączenia: ..."
};
PrinterCheck check_printer(const PrinterAddress& address, const ZebraTimeouts& timeouts, bool status_check = true);

// "1–3, 5": the pallet numbers of labels[first, last), runs joined.
std::string pallet_ranges(const std::vector<GeneratedLabel>& labels, std::size_t first, std::size_t last);
// "paleta 4" or "palety 1–3, 5".
std::string pallets_text(const std::vector<GeneratedLabel>& labels, std::size_t first, std::size_t last);

}  // namespace zelvor
