#pragma once
// The SSCC register as the print paths and the form use it: the register of
// the data directory, the next free serial that "SSCC start" proposes, the
// check of a print's range before anything is reserved, and the reservation
// that every print holds while its output is made.
//
// A print, in the window as on the command line:
//   1. labels on demand;
//   2. check_print_range(): when needs_choice(), the operator chooses
//      (TakenRangeChoice) from the facts of taken_range_message();
//   3. the print's snapshot reserves (start_choice_for() of the check and the
//      answer) before any output: snapshot_pdf_run, snapshot_zebra_run, write_zpl_file;
//   4. the output's end records the pallets' states (the snapshot's write or
//      send does it, on whatever thread it runs); a cancelled or failed PDF
//      run releases its reservation;
//   5. sscc_start_after_print() moves "SSCC start" on.

#include "app/current_recipient.h"
#include "app/zebra_job.h"
#include "core/gs1_core.h"
#include "render/print_context.h"
#include "storage/app_state.h"
#include "storage/journal.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelvor {

// journal.sqlite of the state's data directory.
QString journal_path(const DataPaths& paths);

// The register of the state's data directory, opened on first use and kept
// in the state; opened again when its file is gone (the data directory
// deleted: created anew, as the other stores are). JournalError when it can't
// be used: printing is refused, everything else goes on.
Journal& sscc_register(AppState& state);

// ---- The next free serial and "SSCC start" ----

// The next free serial of the form's prefix. JournalError; UserError for a
// prefix without digits ("sscc_prefix nie może być pusty.").
std::int64_t next_free_sscc_serial(AppState& state);

// True when the form's "SSCC start" is what the program wrote there last for
// the active recipient (or the recipient's default start, before any proposal):
// a start the operator typed is not.
bool sscc_start_is_proposal(const AppState& state);

struct SsccStartOffer {
    bool written = false;    // "SSCC start" now holds the proposal
    std::string problem;     // why there is no proposal (the register's message), else empty
};
// Writes the next free serial into "SSCC start" unless the operator typed a
// start since the program last wrote one. At start-up, when a recipient's form
// is restored, and (through sscc_start_after_print) after a print that issued SSCCs.
SsccStartOffer offer_sscc_start(AppState& state, const FormFieldWriter& write = {});

// The validation card's line on the register, for the form's prefix, start and pallets.
struct SsccRegisterLine {
    std::string text;            // "Następny wolny numer seryjny SSCC (prefiks 0590111122220): 4." [+ how many remain]
    bool batch_refused = false;  // the batch would run past the prefix's last serial; `text` says so
};
// `text` is the register's message when it can't be used, and empty for a
// form whose prefix or numbers can't be read (the generation says why).
SsccRegisterLine sscc_register_line(AppState& state);

// A batch that would run past the last serial of its prefix is not printed.
class BatchPastPrefixEnd : public UserError {
public:
    BatchPastPrefixEnd(const SerialRange& range, std::int64_t last_serial);
};
// "Partia 3 palet od numeru seryjnego 9998 nie mieści się w prefiksie 0590111122220: jego ostatni numer seryjny to 9999."
std::string past_prefix_end_message(const SerialRange& range, std::int64_t last_serial);

// ---- Before a print ----

// The serials of a batch's labels: the prefix's digits, the first serial, how
// many; nullopt for labels whose SSCCs don't follow one another under one prefix.
std::optional<SerialRange> serial_range_of_labels(const std::vector<GeneratedLabel>& labels,
                                                  const std::string& prefix_text);

struct PrintCheck {
    RangeFacts facts;
    // The labels start at the program's proposal: a taken range moves on to
    // the next free serial by itself, without asking.
    bool start_is_proposal = false;
    bool any_taken() const { return facts.taken > 0; }
    // The question box: some SSCCs of the range are issued and the start was typed.
    bool needs_choice() const { return any_taken() && !start_is_proposal; }
};
// The current labels' range against the register. JournalError; UserError
// for labels that are no batch of the form's prefix.
PrintCheck check_print_range(AppState& state, const std::vector<GeneratedLabel>& labels);

// The facts the question box and the command line give, in Polish: the first
// issued SSCC, when, for which recipient and batch, how many of the range are
// taken, the next free serial.
std::string taken_range_message(const RangeFacts& facts);

// The question box's buttons.
enum class TakenRangeChoice {
    next_free_serial,  // the default: print from the next free serial
    reissue,           // print these SSCCs anyway, recorded "wymuszona"
    cancel,
};
// The labels start at the form's "SSCC start" while that is the program's proposal.
bool labels_start_at_proposal(const AppState& state, const std::vector<GeneratedLabel>& labels);
// How a print takes its labels when nobody chose: the program's proposal moves
// on by itself when taken, a typed start is refused when taken (SsccRangeTaken).
StartChoice default_start_choice(const AppState& state, const std::vector<GeneratedLabel>& labels);

// How the reservation takes the range: the check's own way, or the answer's
// (nullopt for cancel: nothing is printed).
std::optional<StartChoice> start_choice_for(const PrintCheck& check,
                                            std::optional<TakenRangeChoice> answer = std::nullopt);

// The range was taken before the reservation: the facts as taken_range_message says them.
class SsccRangeTaken : public UserError {
public:
    explicit SsccRangeTaken(RangeFacts facts);
    const RangeFacts& facts() const { return facts_; }

private:
    RangeFacts facts_;
};

// ---- The reservation of one print ----

struct PrintTarget {
    JobMode mode = JobMode::pdf;
    std::string output;  // the file's path (system notation) or the printer's address
};

// One print's reservation. Made on the thread that owns the state's register;
// its end is recorded from any thread (through a connection of its own), once.
class RegisteredJob {
public:
    struct Data;
    explicit RegisteredJob(std::shared_ptr<Data> data);
    ~RegisteredJob();

    std::int64_t job_id() const;
    // The labels as reserved: renumbered when the start moved.
    const std::vector<GeneratedLabel>& labels() const;
    // The form the job recorded (sscc_start and pallets as printed).
    const FormValues& form() const;
    PalletKind kind_of(std::size_t index) const;
    // The reservation moved to the next free serial (a proposal taken meanwhile, or the command line's allocation).
    bool start_moved() const;
    // "Wydrukowano SSCC 059011112222000041–059011112222000065 (palety 1–25)." plus the move when there was one.
    std::string printed_ssccs_text() const;
    // The value of "SSCC start" when the print was pressed.
    const std::string& sscc_start_at_press() const;

    // The output is complete in its place: every pallet "wydrukowana".
    void output_complete();
    // A Zebra job's end: confirmed "wydrukowana", the one on its way
    // "niepewna", the rest "niewysłana".
    void zebra_ended(const ZebraJobReport& report);
    // Nothing was output (a cancelled or failed PDF run, an unwritten ZPL file): the reservation is removed.
    void release();
    // Whether the end was recorded (by one of the three above).
    bool ended() const;
    // False once the end says nothing was issued (released, or no pallet sent); true before the end.
    bool issued_ssccs() const;
    // The key (trimmed, lower-cased name) of the recipient that was active when the print was pressed.
    const std::string& recipient_key() const;

private:
    std::shared_ptr<Data> data_;
};

// Reserves the labels' SSCCs for this print in one transaction, before any
// output: the header from the state (station, version, recipient, layout,
// batch, form) and the context (the element strings of the labels' symbols).
// SsccRangeTaken (as_given and something taken), BatchPastPrefixEnd, JournalError.
std::shared_ptr<RegisteredJob> reserve_print(AppState& state, const std::vector<GeneratedLabel>& labels,
                                             const PrintContext& context, const PrintTarget& target,
                                             StartChoice start);

// A reprint's reservation: the job's stored SSCCs again, recorded "ponowna";
// such a job issues no new SSCC. JournalError.
std::shared_ptr<RegisteredJob> reserve_reprint_job(AppState& state, const JobHeader& header,
                                                   const std::vector<GeneratedLabel>& labels,
                                                   const std::vector<ReprintPallet>& pallets);

// The job's header as a print records it: station, version, recipient,
// layout, batch and form from the state and the context, mode and output from the target.
JobHeader job_header_for(AppState& state, const PrintContext& context, const PrintTarget& target);

// After a print that issued SSCCs: "SSCC start" gets the next free serial
// unless the operator typed another start since the print was pressed.
// Returns the offer (nothing written when the job issued nothing).
SsccStartOffer sscc_start_after_print(AppState& state, const RegisteredJob& job, const FormFieldWriter& write = {});

// The element strings of every symbol of the label, as the print renderers draw them (ñ for FNC1).
std::vector<std::string> label_symbol_codes(const PrintContext& context, const GeneratedLabel& label);
// The same for every label of the batch of `first`, from its one drawing: the
// labels of a batch differ in their SSCC alone, which takes the first one's place.
CodesOfSscc batch_symbol_codes(const PrintContext& context, const GeneratedLabel& first);

// The labels from another first serial of the same prefix (pallet numbers and the other texts kept).
std::vector<GeneratedLabel> renumber_labels(const std::vector<GeneratedLabel>& labels, const std::string& prefix_text,
                                            std::int64_t first_serial);

}  // namespace zelvor
