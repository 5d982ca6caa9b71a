#pragma once
// The print journal as the operator reads it: the jobs, newest first, each
// job's pallets, the history of one SSCC, and the journal as a CSV file that
// a spreadsheet in Polish settings opens as it is.

#include "storage/app_state.h"
#include "storage/journal.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvor {

// Jobs newest first, filtered by recipient and local dates. JournalError.
std::vector<JobSummary> journal_jobs(AppState& state, const JobFilter& filter = {});
// One job with its form values and pallets; nullopt when there is no such job.
std::optional<JobRecord> journal_job(AppState& state, std::int64_t job_id);
// Every job and pallet that printed this SSCC (18 digits; blanks and a leading
// "(00)" allowed), newest first. UserError for a text that is no SSCC.
std::vector<std::pair<JobSummary, PalletRecord>> journal_sscc_history(AppState& state, std::string_view sscc);

// "nowa", or "nowa 3, wymuszona 2" for a job of several kinds.
std::string job_kinds_text(const JobSummary& job);
// "wydrukowana", or "wydrukowana 2, niepewna 1, niewysłana 3".
std::string job_states_text(const JobSummary& job);
// "13.03.2026 10:15:30" in the station's offset, as lists show a job's time.
std::string job_time_text(const QDateTime& time);
// One line of the journal command: time, recipient, mode, pallets, first and
// last SSCC, kinds, states, output, and the job's id.
std::string journal_job_line(const JobSummary& job);
// One line of an SSCC's history: time, job id, pallet, kind, state, recipient, mode, output.
std::string journal_history_line(const JobSummary& job, const PalletRecord& pallet);

// The element strings joined by a blank, FNC1 shown as "<GS>".
std::string codes_text(const std::vector<std::string>& codes);

// The CSV header, fields as Excel in Polish settings reads them.
inline constexpr const char* JOURNAL_CSV_HEADER = "zadanie;czas;stanowisko;odbiorca;tryb;wyjście;rodzaj;paleta;sscc;stan;kody";
// One CSV field: quoted (quotes doubled) when it holds ";", a quote, CR or LF.
std::string csv_field(std::string_view text);
// One row per pallet and job of the filter's jobs: UTF-8 with BOM, ";" between
// fields, CRLF line ends, times ISO 8601 with offset. The file replaces `path`
// only once complete; returns the path in the system's notation. JournalError, UserError.
QString write_journal_csv(AppState& state, const JobFilter& filter, const QString& path);

}  // namespace zelvor
