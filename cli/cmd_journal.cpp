// journal [--since YYYY-MM-DD] [--until YYYY-MM-DD] [--recipient NAME] [--sscc SSCC] [--csv FILE]:
// the print journal, one line per job, newest first; with --sscc the history
// of that SSCC; with --csv one row per pallet and job in a file.

#include "app/print_journal.h"
#include "cli/commands.h"
#include "core/user_error.h"

#include <QDate>

#include <optional>
#include <string>

namespace zelvor::cli {

namespace {

std::optional<QDate> read_date(const BatchOptions& options, const QString& option)
{
    const std::optional<QString> text = options.value(option);
    if (!text)
        return std::nullopt;
    const QDate date = QDate::fromString(text->trimmed(), "yyyy-MM-dd");
    if (!date.isValid())
        throw UsageError(option.toStdString() + " wymaga daty RRRR-MM-DD, np. 2026-03-13, a nie: " + text->toStdString());
    return date;
}

}  // namespace

int run_journal_command(CliSession& session, ArgumentReader& args)
{
    const BatchOptions options =
        read_command_options(args, "journal", {"--since", "--until", "--recipient", "--sscc", "--csv"});
    JobFilter filter;
    filter.since = read_date(options, "--since");
    filter.until = read_date(options, "--until");
    if (const std::optional<QString> recipient = options.value("--recipient"))
        filter.recipient = recipient->toStdString();
    AppState& state = session.state;
    if (const std::optional<QString> sscc = options.value("--sscc")) {
        if (options.value("--csv"))
            throw UsageError("journal przyjmuje --sscc albo --csv, nie oba naraz");
        std::string text;
        for (const auto& [job, pallet] : journal_sscc_history(state, sscc->toStdString())) {
            if (filter.recipient && job.recipient != *filter.recipient)
                continue;
            const QDate day = job.started.toLocalTime().date();
            if ((filter.since && day < *filter.since) || (filter.until && day > *filter.until))
                continue;
            text += journal_history_line(job, pallet) + "\n";
        }
        write_stdout(text.empty() ? "Ten numer SSCC nie był drukowany (w wybranym okresie i dla wybranego odbiorcy).\n"
                                  : text);
        return 0;
    }
    if (const std::optional<QString> csv = options.value("--csv")) {
        if (csv->isEmpty())
            throw UsageError("--csv wymaga nazwy pliku");
        write_stdout(write_journal_csv(state, filter, *csv).toStdString() + "\n");
        return 0;
    }
    std::string text;
    for (const JobSummary& job : journal_jobs(state, filter))
        text += journal_job_line(job) + "\n";
    write_stdout(text.empty() ? "Brak zadań w dzienniku wydruków.\n" : text);
    return 0;
}

}  // namespace zelvor::cli
