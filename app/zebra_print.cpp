#include "app/zebra_print.h"

#include "app/batch_generation.h"
#include "app/pdf_system_print.h"
#include "app/current_print_context.h"
#include "storage/json_file.h"
#include "storage/recipients.h"

namespace zelvor {

NoPrinterAddress::NoPrinterAddress(const QString& settings_path)
    : UserError("Nie podano adresu drukarki Zebra. Wpisz go w karcie „Wydruk” (etap „2. Podglad/PDF”, tryb "
                "„Zebra”) w polu „Adres drukarki”, np. 192.168.1.50, i zapisz ustawienia; trafią do pliku „" +
                display_path(settings_path).toStdString() + "”.")
{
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
    snapshot.address = parse_printer_address(settings.address);
    if (snapshot.address.kind == PrinterAddress::Kind::none)
        throw NoPrinterAddress(printer_settings_path(state.paths));
    const ZplFormatMakerFactory& factory = make_maker ? make_maker : ZplFormatMakerFactory(make_zpl_format_maker);
    PrintContext context = make_print_context(state, logo);
    // The maker first: settings it refuses reserve nothing.
    snapshot.make_format = factory(context, zpl_label_settings(settings));
    const std::vector<GeneratedLabel>& labels = state.last_generated_labels;
    snapshot.job = reserve_print(state, labels, context, {JobMode::zebra, printer_address_text(snapshot.address)},
                                 start ? *start : default_start_choice(state, labels));
    snapshot.labels = snapshot.job->labels();
    return snapshot;
}

ZebraJobReport send_zebra_run(const ZebraRunSnapshot& snapshot, const ZebraJobOptions& options)
{
    ZebraJobReport report = run_zebra_job(snapshot.labels, snapshot.make_format, snapshot.address, options);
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
