// zpl --recipient NAME [--field KEY=VALUE]... [--printer ADDRESS | --queue NAME]
// [--dpi N] [--label-mm WxH] [--margin-mm N] [--copies N] [--no-status-check]
// [--output FILE.zpl], or zpl --list-queues: the labels of the
// recipient's batch as "Generuj" makes them, as ZPL II formats for a thermal
// label printer, sent to it or written to a file. The printer settings of the
// data directory are the defaults of every option.

#include "app/batch_generation.h"
#include "app/printer_settings.h"
#include "app/zebra_print.h"
#include "app/zpl_file_output.h"
#include "cli/commands.h"
#include "cli/zpl_options.h"
#include "core/user_error.h"
#include "platform/system_print_queue.h"
#include "render/company_logo.h"

namespace zelvor::cli {

namespace {

// The job's end as the command line says it: the report on standard output
// when every pallet went, otherwise on standard error with status 1.
int report_job(const ZebraJobReport& report)
{
    if (report.end == ZebraJobReport::End::completed) {
        write_stdout(report.message + "\n");
        return 0;
    }
    write_stderr(report.message + "\n");
    return 1;
}

}  // namespace

int run_zpl_command(CliSession& session, ArgumentReader& args)
{
    const BatchOptions options = read_batch_options(
        args, "zpl", {"--output", "--printer", "--queue", "--dpi", "--label-mm", "--margin-mm", "--copies"},
        {"--no-status-check", "--list-queues", "--reissue"});
    if (options.flag("--list-queues")) {
        std::string names;
        for (const QString& name : list_system_print_queues())
            names += name.toStdString() + "\n";
        write_stdout(names);
        return 0;
    }
    if (!options.recipient || options.recipient->isEmpty())
        throw UsageError("zpl wymaga --recipient NAZWA");
    const std::optional<QString> output = options.value("--output");
    const std::optional<QString> printer = options.value("--printer");
    const std::optional<QString> queue = options.value("--queue");
    if (int(output.has_value()) + int(printer.has_value()) + int(queue.has_value()) > 1)
        throw UsageError("zpl przyjmuje jedno z: --output PLIK.zpl, --printer ADRES, --queue NAZWA");
    const QString settings_path = printer_settings_path(session.state.paths);
    PrinterSettings settings = load_printer_settings(settings_path);
    if (printer) {
        settings.address = printer->trimmed().toStdString();
        settings.queue.clear();
    }
    if (queue) {
        if (queue->trimmed().isEmpty())
            throw UsageError("zpl wymaga --queue NAZWA (nazwy: zpl --list-queues)");
        settings.queue = queue->trimmed().toStdString();
    }
    settings = with_zpl_label_settings(settings, read_zpl_label_options(options, zpl_label_settings(settings)));
    if (options.flag("--no-status-check"))
        settings.status_check = false;
    if (!output && settings.address.empty() && settings.queue.empty())
        throw UsageError("zpl wymaga --output PLIK.zpl, --printer ADRES albo --queue NAZWA (albo adresu drukarki "
                         "lub kolejki w " + settings_path.toStdString() + ")");
    if (output && output->isEmpty())
        throw UsageError("zpl wymaga --output PLIK.zpl");
    prepare_batch_form(session, options);
    // "Generuj" first, so that the formats hold this batch and not labels of an earlier run.
    generate_labels_from_form(session.state);
    const QImage logo = load_logo(session.state.paths.base_dir);
    const StartChoice start = batch_start_choice(options);
    std::string printed;
    const auto reserved = [&printed](const RegisteredJob& job) { printed = job.printed_ssccs_text(); };
    if (output) {
        const QString path = write_zpl_file(session.state, logo, zpl_label_settings(settings), *output, 0, start, reserved);
        write_stdout(path.toStdString() + "\n");
        write_stderr(printed + "\n");
        return 0;
    }
    ZebraPrintRequest request;
    request.start = start;
    request.reserved = reserved;
    request.job.progress = [](int done, int total) {
        if (done < total)
            write_stderr("Etykieta " + std::to_string(done + 1) + " z " + std::to_string(total) + "\n");
    };
    return report_job(_print_labels_zebra(session.state, logo, settings, {}, request));
}

}  // namespace zelvor::cli
