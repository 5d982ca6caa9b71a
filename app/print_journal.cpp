#include "app/print_journal.h"

#include "app/sscc_register.h"
#include "core/gs1_core.h"
#include "core/gs1_element_string.h"
#include "core/user_error.h"
#include "storage/atomic_file.h"
#include "storage/json_file.h"
#include "storage/json_text.h"

#include <QDir>
#include <QFileInfo>

namespace zelvor {

namespace {

template <typename Enum>
std::string counts_text(const std::map<Enum, int>& counts, std::string_view (*word)(Enum))
{
    if (counts.size() == 1)
        return std::string(word(counts.begin()->first));
    std::string text;
    for (const auto& [value, count] : counts) {
        if (!text.empty())
            text += ", ";
        text += std::string(word(value)) + " " + std::to_string(count);
    }
    return text;
}

// An SSCC as typed: blanks and a leading "(00)" allowed, 18 digits with their check digit.
std::string sscc_digits(std::string_view typed)
{
    std::string text = trimmed_text(typed);
    if (text.rfind("(00)", 0) == 0)
        text.erase(0, 4);
    std::string digits;
    bool only_digits = true;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c != ' ')
            only_digits = false;
    }
    if (!only_digits || digits.size() != 18)
        throw UserError("„" + std::string(typed) + "” nie jest numerem SSCC: SSCC ma 18 cyfr.");
    if (calc_gs1_mod10_check_digit(digits.substr(0, 17)) != digits.substr(17))
        throw UserError("„" + std::string(typed) + "” nie jest numerem SSCC: cyfra kontrolna się nie zgadza (powinna być " +
                        calc_gs1_mod10_check_digit(digits.substr(0, 17)) + ").");
    return digits;
}

class CsvWriter {
public:
    explicit CsvWriter(AtomicFile& file) : file_(file) { buffer_.reserve(FLUSH_AT + 4096); }
    void row(std::initializer_list<std::string_view> fields)
    {
        bool first = true;
        for (const std::string_view field : fields) {
            if (!first)
                buffer_ += ';';
            first = false;
            buffer_ += csv_field(field);
        }
        buffer_ += "\r\n";
        if (buffer_.size() >= FLUSH_AT)
            flush();
    }
    void raw(std::string_view bytes) { buffer_ += bytes; }
    void flush()
    {
        file_.write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

private:
    static constexpr std::size_t FLUSH_AT = 1 << 20;
    AtomicFile& file_;
    std::string buffer_;
};

}  // namespace

std::vector<JobSummary> journal_jobs(AppState& state, const JobFilter& filter)
{
    return sscc_register(state).jobs(filter);
}

std::optional<JobRecord> journal_job(AppState& state, std::int64_t job_id)
{
    return sscc_register(state).job(job_id);
}

std::vector<std::pair<JobSummary, PalletRecord>> journal_sscc_history(AppState& state, std::string_view sscc)
{
    const std::string digits = sscc_digits(sscc);
    return sscc_register(state).sscc_history(digits);
}

std::string job_kinds_text(const JobSummary& job)
{
    return counts_text(job.kinds, &pallet_kind_text);
}

std::string job_states_text(const JobSummary& job)
{
    return counts_text(job.states, &pallet_state_text);
}

std::string job_time_text(const QDateTime& time)
{
    return time.toString("dd.MM.yyyy HH:mm:ss").toStdString();
}

std::string journal_job_line(const JobSummary& job)
{
    const std::string ssccs = job.first_sscc == job.last_sscc ? job.first_sscc : job.first_sscc + "–" + job.last_sscc;
    return job_time_text(job.started) + " | " + job.recipient + " | " + std::string(job_mode_text(job.mode)) +
           " | palet: " + std::to_string(job.pallet_count) + " | " + ssccs + " | " + job_kinds_text(job) + " | " +
           job_states_text(job) + " | " + job.output + " | zadanie " + std::to_string(job.id);
}

std::string journal_history_line(const JobSummary& job, const PalletRecord& pallet)
{
    return job_time_text(job.started) + " | zadanie " + std::to_string(job.id) + " | paleta " +
           std::to_string(pallet.pallet_no) + " | " + std::string(pallet_kind_text(pallet.kind)) + " | " +
           std::string(pallet_state_text(pallet.state)) + " | " + job.recipient + " | " +
           std::string(job_mode_text(job.mode)) + " | " + job.output;
}

std::string codes_text(const std::vector<std::string>& codes)
{
    std::string text;
    for (const std::string& code : codes) {
        if (!text.empty())
            text += ' ';
        for (std::size_t at = 0; at < code.size();) {
            if (code.compare(at, FNC1_MARKER.size(), FNC1_MARKER) == 0) {
                text += "<GS>";
                at += FNC1_MARKER.size();
            } else {
                text += code[at++];
            }
        }
    }
    return text;
}

std::string csv_field(std::string_view text)
{
    if (text.find_first_of(";\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

QString write_journal_csv(AppState& state, const JobFilter& filter, const QString& path)
{
    Journal& journal = sscc_register(state);
    const QString target = QFileInfo(path).absoluteFilePath();
    const std::string shown = display_path(target).toStdString();
    try {
        AtomicFile file(target);
        CsvWriter csv(file);
        csv.raw("\xEF\xBB\xBF");  // the byte-order mark by which Excel knows UTF-8
        csv.raw(JOURNAL_CSV_HEADER);
        csv.raw("\r\n");
        std::int64_t last_job = -1;
        std::string job_id, started, mode;
        journal.for_each_pallet(filter, [&](const JobSummary& job, const PalletRecord& pallet) {
            if (job.id != last_job) {
                last_job = job.id;
                job_id = std::to_string(job.id);
                started = iso_time_with_offset(job.started);
                mode = std::string(job_mode_text(job.mode));
            }
            csv.row({job_id, started, job.station, job.recipient, mode, job.output, pallet_kind_text(pallet.kind),
                     std::to_string(pallet.pallet_no), pallet.sscc, pallet_state_text(pallet.state),
                     codes_text(pallet.codes)});
        });
        csv.flush();
        file.commit();
    } catch (const AtomicFileError& error) {
        throw UserError("Nie udało się zapisać pliku CSV „" + shown + "”: " + error.reason().toStdString() + ".");
    }
    return QDir::toNativeSeparators(target);
}

}  // namespace zelvor
