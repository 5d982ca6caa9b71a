#include "app/sscc_register.h"

#include "app/app_version.h"
#include "app/print_journal.h"
#include "app/register_settings.h"
#include "core/number_readers.h"
#include "render/print/label_drawing.h"
#include "render/print/print_job.h"
#include "render/print/print_pages.h"
#include "storage/form_state.h"
#include "storage/json_file.h"
#include "storage/json_text.h"
#include "storage/recipients.h"
#include "storage/template_names.h"

#include <QDir>

#include <atomic>
#include <mutex>

namespace zelvor {

namespace {

constexpr const char* SSCC_START = "sscc_start";

std::string active_key(const AppState& state)
{
    return name_key(state.active_recipient_name);
}

// "SSCC start" of a form as a serial, when it reads as one.
std::optional<std::int64_t> start_serial(const FormValues& form)
{
    try {
        return read_whole_number_field(form_value(form, SSCC_START), NumberField::sscc_start);
    } catch (const UserError&) {
        return std::nullopt;
    }
}

std::string ssccs_span_text(const std::vector<GeneratedLabel>& labels)
{
    if (labels.empty())
        return {};
    if (labels.size() == 1)
        return labels.front().sscc_raw;
    return labels.front().sscc_raw + "–" + labels.back().sscc_raw;
}

std::string pallets_span_text(const std::vector<GeneratedLabel>& labels)
{
    return (labels.size() == 1 ? "paleta " : "palety ") + pallet_ranges(labels, 0, labels.size());
}

// The batch text the labels carry (the serial field in the ruvo context), as its symbol has it.
std::string batch_of_form(AppState& state, const FormValues& form)
{
    RecipientStoreReading reading(state);
    const bool ruvo = _is_ruvo_template_context(state, nullptr);
    return trimmed_text(form_value(form, ruvo ? "serial" : "batch"));
}

}  // namespace

CodesOfSscc batch_symbol_codes(const PrintContext& context, const GeneratedLabel& first)
{
    const std::vector<std::string> codes = label_symbol_codes(context, first);
    const std::string first_sscc = first.sscc_raw;
    return [codes, first_sscc](const std::string& sscc) {
        std::vector<std::string> result = codes;
        if (first_sscc.empty() || sscc == first_sscc)
            return result;
        for (std::string& code : result) {
            for (std::size_t at = code.find(first_sscc); at != std::string::npos;
                 at = code.find(first_sscc, at + sscc.size()))
                code.replace(at, first_sscc.size(), sscc);
        }
        return result;
    };
}

QString journal_path(const DataPaths& paths)
{
    return QDir(paths.data_dir).filePath(JOURNAL_FILE_NAME);
}

Journal& sscc_register(AppState& state)
{
    if (state.journal && state.journal->still_in_place())
        return *state.journal;
    // A register whose file is gone is not written through its old connection any more.
    state.journal.reset();
    state.journal = Journal::open(register_location(state));
    return *state.journal;
}

std::int64_t next_free_sscc_serial(AppState& state)
{
    return sscc_register(state).next_free_serial(form_value(state.form, "prefix"));
}

bool sscc_start_is_proposal(const AppState& state)
{
    const std::string start = trimmed_text(form_value(state.form, SSCC_START));
    const auto found = state.sscc_start_proposals.find(active_key(state));
    if (found != state.sscc_start_proposals.end())
        return start == found->second;
    // Before any proposal the recipient's default start is the program's own value.
    return start == trimmed_text(
                        form_value(_get_default_form_state_for_recipient(state.active_recipient_name), SSCC_START));
}

SsccStartOffer offer_sscc_start(AppState& state, const FormFieldWriter& write)
{
    SsccStartOffer offer;
    if (!sscc_start_is_proposal(state))
        return offer;
    std::int64_t next = 0;
    try {
        next = next_free_sscc_serial(state);
    } catch (const JournalError& error) {
        offer.problem = error.what();
        return offer;
    } catch (const UserError&) {
        return offer;  // a prefix that can't be read: the generation says why
    }
    const std::string text = std::to_string(next);
    // Remembered first: whoever the write notifies already sees a proposal.
    state.sscc_start_proposals[active_key(state)] = text;
    if (write)
        write(SSCC_START, text);
    else
        write_form_value(state, SSCC_START, text);
    offer.written = true;
    return offer;
}

std::string past_prefix_end_message(const SerialRange& range, std::int64_t last_serial)
{
    return "Partia o liczbie palet " + std::to_string(range.count) + ", od numeru seryjnego " +
           std::to_string(range.first) + ", nie mieści się w prefiksie SSCC " + range.prefix +
           ": jego ostatni numer seryjny to " + std::to_string(last_serial) + ", a ostatnia paleta dostałaby " +
           std::to_string(range.first + range.count - 1) + ". Nic nie zostało wydrukowane.";
}

BatchPastPrefixEnd::BatchPastPrefixEnd(const SerialRange& range, std::int64_t last_serial)
    : UserError(past_prefix_end_message(range, last_serial))
{
}

SsccRegisterLine sscc_register_line(AppState& state)
{
    SsccRegisterLine line;
    const std::string prefix = digits_only(form_value(state.form, "prefix"));
    const std::optional<std::int64_t> last = last_serial_of_prefix(prefix);
    if (!last)
        return line;
    std::int64_t next = 0;
    try {
        next = sscc_register(state).next_free_serial(prefix);
    } catch (const JournalError& error) {
        line.text = error.what();
        return line;
    }
    const std::int64_t remaining = std::max<std::int64_t>(0, *last - next + 1);
    if (remaining == 0) {
        line.text = "Prefiks SSCC " + prefix + " nie ma już wolnych numerów seryjnych (ostatni: " +
                    std::to_string(*last) + ").";
    } else {
        line.text = "Następny wolny numer seryjny SSCC (prefiks " + prefix + "): " + std::to_string(next) + ".";
        // Fewer than 5 % of the prefix's serials, or fewer than 1,000, are worth a warning.
        if (remaining < 1000 || remaining * 20 < *last)
            line.text += " Wolnych numerów seryjnych tego prefiksu: " + std::to_string(remaining) + ".";
    }
    try {
        const std::int64_t start = read_whole_number_field(form_value(state.form, SSCC_START), NumberField::sscc_start);
        const std::int64_t pallets = read_whole_number_field(form_value(state.form, "pallets"), NumberField::pallets);
        if (pallets > 0 && start >= 0 && start + pallets - 1 > *last) {
            line.batch_refused = true;
            line.text += " " + past_prefix_end_message({prefix, start, pallets}, *last);
        }
    } catch (const UserError&) {
        // Numbers that can't be read: the generation says why.
    }
    return line;
}

std::optional<SerialRange> serial_range_of_labels(const std::vector<GeneratedLabel>& labels,
                                                  const std::string& prefix_text)
{
    const std::string prefix = digits_only(prefix_text);
    if (labels.empty() || !last_serial_of_prefix(prefix))
        return std::nullopt;
    SerialRange range;
    range.prefix = prefix;
    range.count = static_cast<std::int64_t>(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string& sscc = labels[i].sscc_raw;
        if (sscc.size() != 18 || sscc.compare(0, prefix.size(), prefix) != 0 ||
            digits_only(sscc) != sscc)
            return std::nullopt;
        const std::int64_t serial = std::stoll(sscc.substr(prefix.size(), 17 - prefix.size()));
        if (i == 0)
            range.first = serial;
        else if (serial != range.first + static_cast<std::int64_t>(i))
            return std::nullopt;
    }
    return range;
}

namespace {

SerialRange labels_range(const AppState& state, const std::vector<GeneratedLabel>& labels)
{
    const std::optional<SerialRange> range = serial_range_of_labels(labels, form_value(state.form, "prefix"));
    if (!range)
        throw UserError("Numery SSCC etykiet nie zgadzają się z prefiksem SSCC w formularzu („" +
                        form_value(state.form, "prefix") + "”): wygeneruj etykiety ponownie.");
    return *range;
}

bool start_at_proposal(const AppState& state, const SerialRange& range)
{
    return sscc_start_is_proposal(state) && start_serial(state.form) == range.first;
}

}  // namespace

bool labels_start_at_proposal(const AppState& state, const std::vector<GeneratedLabel>& labels)
{
    const std::optional<SerialRange> range = serial_range_of_labels(labels, form_value(state.form, "prefix"));
    return range && start_at_proposal(state, *range);
}

StartChoice default_start_choice(const AppState& state, const std::vector<GeneratedLabel>& labels)
{
    PrintCheck check;
    check.start_is_proposal = labels_start_at_proposal(state, labels);
    return *start_choice_for(check);
}

PrintCheck check_print_range(AppState& state, const std::vector<GeneratedLabel>& labels)
{
    const SerialRange range = labels_range(state, labels);
    PrintCheck check;
    check.facts = sscc_register(state).check_range(range);
    check.start_is_proposal = start_at_proposal(state, range);
    return check;
}

std::string taken_range_message(const RangeFacts& facts)
{
    std::string text = "Numery SSCC tej partii były już wydane.";
    if (facts.first_taken) {
        const IssuedSscc& first = *facts.first_taken;
        text += " Pierwszy z nich, " + first.sscc + ", wydrukowano " + job_time_text(first.printed) +
                " dla odbiorcy „" + first.recipient + "” (partia „" + first.batch + "”, zadanie nr " +
                std::to_string(first.job_id) + ", " + std::string(pallet_kind_text(first.kind)) + ", " +
                std::string(pallet_state_text(first.state)) + ").";
    }
    text += " Zajęte numery w tej partii: " + std::to_string(facts.taken) + " z " + std::to_string(facts.range.count) +
            ". Następny wolny numer seryjny prefiksu " + facts.range.prefix + ": " +
            std::to_string(facts.next_free_serial) + ".";
    return text;
}

std::optional<StartChoice> start_choice_for(const PrintCheck& check, std::optional<TakenRangeChoice> answer)
{
    if (check.start_is_proposal)
        return StartChoice::as_given_unless_taken;
    if (!check.any_taken() || !answer)
        return StartChoice::as_given;
    switch (*answer) {
    case TakenRangeChoice::next_free_serial: return StartChoice::next_free;
    case TakenRangeChoice::reissue: return StartChoice::reissue;
    case TakenRangeChoice::cancel: break;
    }
    return std::nullopt;
}

SsccRangeTaken::SsccRangeTaken(RangeFacts facts) : UserError(taken_range_message(facts)), facts_(std::move(facts)) {}

// ---- RegisteredJob ----

struct RegisteredJob::Data {
    QString journal_path;
    std::int64_t job_id = 0;
    std::vector<GeneratedLabel> labels;
    FormValues form;
    std::vector<PalletKind> kinds;
    bool moved = false;
    std::int64_t asked_first = 0;
    std::string sscc_start_at_press;
    std::string recipient_key;
    std::shared_ptr<JournalOwnerLock> owner;  // released once the end is recorded
    std::mutex mutex;
    bool ended = false;
    bool issued = true;  // until the end says otherwise, reserved SSCCs count as issued

    // Records the end through a connection of the calling thread's own.
    void end(const std::function<void(Journal&)>& record, bool issued_after)
    {
        const std::lock_guard guard(mutex);
        if (ended)
            return;
        ended = true;
        issued = issued && issued_after;
        // Released however the record goes: a job left without its end is
        // found by the next open and counted as issued ("przerwana").
        const std::shared_ptr<JournalOwnerLock> lock = std::move(owner);
        std::unique_ptr<Journal> journal = Journal::open(journal_path);
        record(*journal);
    }
};

RegisteredJob::RegisteredJob(std::shared_ptr<Data> data) : data_(std::move(data)) {}
RegisteredJob::~RegisteredJob() = default;

std::int64_t RegisteredJob::job_id() const { return data_->job_id; }
const std::vector<GeneratedLabel>& RegisteredJob::labels() const { return data_->labels; }
const FormValues& RegisteredJob::form() const { return data_->form; }
PalletKind RegisteredJob::kind_of(std::size_t index) const { return data_->kinds.at(index); }
bool RegisteredJob::start_moved() const { return data_->moved; }
const std::string& RegisteredJob::sscc_start_at_press() const { return data_->sscc_start_at_press; }

bool RegisteredJob::ended() const
{
    const std::lock_guard guard(data_->mutex);
    return data_->ended;
}

bool RegisteredJob::issued_ssccs() const
{
    const std::lock_guard guard(data_->mutex);
    return data_->issued;
}

const std::string& RegisteredJob::recipient_key() const { return data_->recipient_key; }

std::string RegisteredJob::printed_ssccs_text() const
{
    const std::vector<GeneratedLabel>& labels = data_->labels;
    std::string text;
    if (data_->moved)
        text = "Numer startowy SSCC " + std::to_string(data_->asked_first) +
               " był już zajęty, więc numery przesunięto do następnego wolnego. ";
    text += "Wydrukowano SSCC " + ssccs_span_text(labels) + " (" + pallets_span_text(labels) + ").";
    return text;
}

void RegisteredJob::output_complete()
{
    const std::vector<GeneratedLabel>& labels = data_->labels;
    if (labels.empty())
        return;
    std::vector<PalletStateRun> runs;
    for (const GeneratedLabel& label : labels) {
        const int number = static_cast<int>(label.pallet_no);
        if (!runs.empty() && runs.back().last_pallet_no + 1 == number)
            runs.back().last_pallet_no = number;
        else
            runs.push_back({number, number, PalletState::printed});
    }
    const std::int64_t id = data_->job_id;
    data_->end([&](Journal& journal) { journal.finish_job(id, runs); }, true);
}

void RegisteredJob::zebra_ended(const ZebraJobReport& report)
{
    const std::vector<GeneratedLabel>& labels = data_->labels;
    std::vector<PalletStateRun> runs;
    const auto sent = static_cast<std::size_t>(std::max(0, report.sent));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        PalletState state = PalletState::not_sent;
        if (i < sent)
            state = PalletState::printed;
        else if (i == sent && report.next_uncertain)
            state = PalletState::uncertain;
        const int number = static_cast<int>(labels[i].pallet_no);
        if (!runs.empty() && runs.back().state == state && runs.back().last_pallet_no + 1 == number)
            runs.back().last_pallet_no = number;
        else
            runs.push_back({number, number, state});
    }
    const bool issued = sent > 0 || report.next_uncertain;
    const std::int64_t id = data_->job_id;
    data_->end([&](Journal& journal) { journal.finish_job(id, runs); }, issued);
}

void RegisteredJob::release()
{
    const std::int64_t id = data_->job_id;
    data_->end([&](Journal& journal) { journal.release_job(id); }, false);
}

JobHeader job_header_for(AppState& state, const PrintContext& context, const PrintTarget& target)
{
    JobHeader header;
    header.station = journal_station_name();
    header.program_version = APP_VERSION;
    header.recipient = context.recipient ? member_text(*context.recipient, "name")
                                         : state.recipient_selection.value_or(state.active_recipient_name);
    header.layout_name = _get_current_template_name(state);
    header.batch = batch_of_form(state, context.form);
    header.form = context.form;
    header.mode = target.mode;
    header.output = target.output;
    return header;
}

std::shared_ptr<RegisteredJob> reserve_print(AppState& state, const std::vector<GeneratedLabel>& labels,
                                             const PrintContext& context, const PrintTarget& target,
                                             StartChoice start)
{
    if (labels.empty())
        throw NoLabelsToPrint();
    const SerialRange range = labels_range(state, labels);
    Journal& journal = sscc_register(state);
    BatchReservationRequest request;
    request.header = job_header_for(state, context, target);
    request.range = range;
    request.first_pallet_no = static_cast<int>(labels.front().pallet_no);
    request.start = start;
    try {
        request.codes = batch_symbol_codes(context, labels.front());
    } catch (const std::exception&) {
        // A label that can't be drawn fails its output with the output's own message,
        // which then releases the reservation; nothing is recorded as its codes.
    }
    const BatchReservation reservation = journal.reserve_batch(request);
    if (reservation.refused)
        throw SsccRangeTaken(*reservation.refused);
    if (reservation.past_prefix_end)
        throw BatchPastPrefixEnd(reservation.range, reservation.last_serial);

    auto data = std::make_shared<RegisteredJob::Data>();
    data->journal_path = journal.path();
    data->job_id = reservation.job_id;
    data->moved = reservation.range.first != range.first;
    data->asked_first = range.first;
    data->labels = data->moved ? renumber_labels(labels, range.prefix, reservation.range.first) : labels;
    data->form = request.header.form;
    data->form[SSCC_START] = std::to_string(reservation.range.first);
    data->form["pallets"] = std::to_string(reservation.range.count);
    data->kinds = reservation.kinds;
    data->owner = reservation.owner;
    data->sscc_start_at_press = form_value(state.form, SSCC_START);
    data->recipient_key = active_key(state);
    return std::make_shared<RegisteredJob>(std::move(data));
}

std::shared_ptr<RegisteredJob> reserve_reprint_job(AppState& state, const JobHeader& header,
                                                   const std::vector<GeneratedLabel>& labels,
                                                   const std::vector<ReprintPallet>& pallets)
{
    Journal& journal = sscc_register(state);
    auto data = std::make_shared<RegisteredJob::Data>();
    const ReprintReservation reservation = journal.reserve_reprint(header, pallets);
    data->job_id = reservation.job_id;
    data->owner = reservation.owner;
    data->journal_path = journal.path();
    data->labels = labels;
    data->form = header.form;
    data->kinds.assign(labels.size(), PalletKind::reprint);
    data->sscc_start_at_press = form_value(state.form, SSCC_START);
    data->recipient_key = active_key(state);
    data->issued = false;  // the same SSCCs again: the next free serial stays where it is
    return std::make_shared<RegisteredJob>(std::move(data));
}

SsccStartOffer sscc_start_after_print(AppState& state, const RegisteredJob& job, const FormFieldWriter& write)
{
    SsccStartOffer offer;
    if (!job.issued_ssccs())
        return offer;
    if (active_key(state) != job.recipient_key())
        return offer;  // another recipient's form is showing: its own restore proposes
    const std::string start = form_value(state.form, SSCC_START);
    if (start == job.sscc_start_at_press() || sscc_start_is_proposal(state)) {
        // The start the print took (or the program's own): the proposal takes its place.
        state.sscc_start_proposals[active_key(state)] = trimmed_text(start);
        return offer_sscc_start(state, write);
    }
    return offer;
}

std::vector<std::string> label_symbol_codes(const PrintContext& context, const GeneratedLabel& label)
{
    const LabelDrawing drawing =
        compute_label_drawing(context, label, PRINT_LABEL_AREA_WIDTH, PRINT_LABEL_AREA_HEIGHT);
    std::vector<std::string> codes;
    codes.reserve(drawing.symbols.size());
    for (const PrintedSymbol& symbol : drawing.symbols)
        codes.push_back(symbol.element_string);
    return codes;
}

std::vector<GeneratedLabel> renumber_labels(const std::vector<GeneratedLabel>& labels, const std::string& prefix_text,
                                            std::int64_t first_serial)
{
    std::vector<GeneratedLabel> renumbered = labels;
    for (std::size_t i = 0; i < renumbered.size(); ++i) {
        renumbered[i].sscc_raw = build_sscc_18(prefix_text, first_serial + static_cast<std::int64_t>(i));
        renumbered[i].sscc_hri = "(00)" + renumbered[i].sscc_raw;
    }
    return renumbered;
}

}  // namespace zelvor
