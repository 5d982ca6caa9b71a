// reprint --job ID [--pallets N-M] [--output FILE] [--printer ADDRESS]: the
// job's pallets printed again in its mode, with the same SSCCs, recorded "ponowna".

#include "app/pdf_run_snapshot.h"
#include "app/printer_settings.h"
#include "app/reprint.h"
#include "app/zebra_print.h"
#include "cli/commands.h"
#include "core/user_error.h"
#include "render/company_logo.h"

#include <optional>
#include <string>
#include <vector>

namespace zelvor::cli {

int run_reprint_command(CliSession& session, ArgumentReader& args)
{
    const BatchOptions options = read_command_options(args, "reprint", {"--job", "--pallets", "--output", "--printer"});
    const std::optional<QString> job_text = options.value("--job");
    if (!job_text)
        throw UsageError("reprint wymaga --job NUMER (numery zadań podaje polecenie journal)");
    bool ok = false;
    const qlonglong job_id = job_text->trimmed().toLongLong(&ok);
    if (!ok || job_id < 1)
        throw UsageError("--job wymaga numeru zadania, a nie: " + job_text->toStdString());
    std::vector<int> pallets;
    if (const std::optional<QString> span = options.value("--pallets")) {
        try {
            pallets = pallet_numbers_of(parse_pallet_span(*span));
        } catch (const UserError& error) {
            throw UsageError(error.what());
        }
    }
    const std::optional<QString> output = options.value("--output");
    const std::optional<QString> printer = options.value("--printer");
    if (output && printer)
        throw UsageError("reprint przyjmuje --output PLIK albo --printer ADRES, nie oba naraz");

    AppState& state = session.state;
    const QImage logo = load_logo(state.paths.base_dir);
    const ReprintPlan plan = prepare_reprint(state, logo, job_id, pallets);
    const JobMode mode = plan.job.summary.mode;
    if (printer && mode != JobMode::zebra)
        throw UsageError("--printer dotyczy zadań drukowanych na Zebra; to zadanie było w trybie " +
                         std::string(job_mode_text(mode)));
    if (output && mode == JobMode::zebra)
        throw UsageError("zadanie Zebra drukuje się ponownie na drukarce (--printer ADRES), nie do pliku");

    const QString settings_path = printer_settings_path(state.paths);
    switch (mode) {
    case JobMode::pdf: {
        const PdfRunSnapshot snapshot = snapshot_reprint_pdf(state, plan, output.value_or(QString()));
        write_stdout(write_pdf_run(snapshot, {}).toStdString() + "\n");
        write_stderr("Dodruk (ponowna): " + snapshot.job->printed_ssccs_text() + "\n");
        return 0;
    }
    case JobMode::zpl_file: {
        const PrinterSettings settings = load_printer_settings(settings_path);
        write_stdout(write_reprint_zpl_file(state, plan, zpl_label_settings(settings), output.value_or(QString()))
                         .toStdString() +
                     "\n");
        return 0;
    }
    case JobMode::zebra: {
        PrinterSettings settings = load_printer_settings(settings_path);
        // Where the job went unless another printer is named; its label settings are printer.json's.
        settings.address = printer ? printer->trimmed().toStdString() : plan.job.summary.output;
        const ZebraRunSnapshot snapshot = snapshot_reprint_zebra(state, plan, settings);
        ZebraJobOptions job_options;
        job_options.progress = [](int done, int total) {
            if (done < total)
                write_stderr("Etykieta " + std::to_string(done + 1) + " z " + std::to_string(total) + "\n");
        };
        const ZebraJobReport report = send_zebra_run(snapshot, job_options);
        if (report.end == ZebraJobReport::End::completed) {
            write_stdout(report.message + "\n");
            return 0;
        }
        write_stderr(report.message + "\n");
        return 1;
    }
    }
    return 1;
}

}  // namespace zelvor::cli
