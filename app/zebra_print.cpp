#include "app/zebra_print.h"

#include "app/batch_generation.h"
#include "app/pdf_system_print.h"
#include "app/current_print_context.h"
#include "storage/json_file.h"
#include "core/form_values.h"
#include "core/text.h"
#include "storage/recipients.h"
#include "storage/template_names.h"

namespace zelvor {

NoPrinterAddress::NoPrinterAddress(const QString& settings_path)
    : UserError("Nie podano adresu drukarki Zebra. Wpisz go w karcie „Wydruk” (etap „2. Podglad/PDF”, tryb "
                "„Zebra”) w polu „Adres drukarki”, np. 192.168.1.50, i zapisz ustawienia; trafią do pliku „" +
                display_path(settings_path).toStdString() + "”.")
{
}

std::string zebra_job_name(AppState& state, const std::vector<GeneratedLabel>& labels)
{
    RecipientStoreReading reading(state);
    const std::string batch = trim(form_value(state.form, _is_ruvo_template_context(state, nullptr) ? "serial" : "batch"));
    std::string name = batch.empty() ? std::string("Etykiety GS1") : "Partia " + batch;
    if (!labels.empty())
        name += ", " + pallets_text(labels, 0, labels.size());
    return name;
}

ZebraRunSnapshot snapshot_zebra_run(AppState& state, const QImage& logo, const PrinterSettings& settings,
                                    const ZplFormatMakerFactory& make_maker,
                                    const std::function<void(AppState&)>& generate,
                                    std::optional<StartChoice> start)
{
    RecipientStoreReading reading(state);  // the generation on demand and the print context share it
    ensure_labels_for_printing(state, generate);
    check_printer_settings(settings);
    ZebraRunSnapshot snapshot;
    snapshot.address = printer_target(settings);
    if (snapshot.address.kind == PrinterAddress::Kind::none)
        throw NoPrinterAddress(printer_settings_path(state.paths));
    snapshot.status_check = settings.status_check;
    const ZplFormatMakerFactory& factory = make_maker ? make_maker : ZplFormatMakerFactory(make_zpl_format_maker);
    PrintContext context = make_print_context(state, logo);
    // The maker first: settings it refuses reserve nothing.
    snapshot.make_format = factory(context, zpl_label_settings(settings));
    const std::vector<GeneratedLabel>& labels = state.last_generated_labels;
    snapshot.job = reserve_print(state, labels, context, {JobMode::zebra, printer_address_text(snapshot.address)},
                                 start ? *start : default_start_choice(state, labels));
    snapshot.labels = snapshot.job->labels();
    snapshot.job_name = zebra_job_name(state, snapshot.labels);
    return snapshot;
}

ZebraJobReport send_zebra_run(const ZebraRunSnapshot& snapshot, const ZebraJobOptions& options)
{
    ZebraJobOptions with_check = options;
    with_check.status_check = snapshot.status_check;
    if (!snapshot.job_name.empty())
        with_check.job_name = snapshot.job_name;
    ZebraJobReport report = run_zebra_job(snapshot.labels, snapshot.make_format, snapshot.address, with_check);
    if (snapshot.job) {
        try {
            snapshot.job->zebra_ended(report);
        } catch (const std::exception& error) {
            report.end = ZebraJobReport::End::failed;
            report.message += std::string("\nRejestr SSCC nie zapisał stanu palet tego zadania: ") + error.what() +
                              " Jego numery SSCC zostają zarezerwowane i liczą się jako wydane.";
        }
    }
    return report;
}

ZebraJobReport _print_labels_zebra(AppState& state, const QImage& logo, const PrinterSettings& settings,
                                   const ZplFormatMakerFactory& make_maker, const ZebraPrintRequest& request)
{
    const ZebraRunSnapshot snapshot = snapshot_zebra_run(state, logo, settings, make_maker, request.generate, request.start);
    if (request.reserved)
        request.reserved(*snapshot.job);
    return send_zebra_run(snapshot, request.job);
}

}  // namespace zelvor
