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
    (void)start;
    RecipientStoreReading reading(state);  // the generation on demand and the print context share it
    ensure_labels_for_printing(state, generate);
    check_printer_settings(settings);
    ZebraRunSnapshot snapshot;
    snapshot.address = parse_printer_address(settings.address);
    if (snapshot.address.kind == PrinterAddress::Kind::none)
        throw NoPrinterAddress(printer_settings_path(state.paths));
    snapshot.labels = state.last_generated_labels;
    const ZplFormatMakerFactory& factory = make_maker ? make_maker : ZplFormatMakerFactory(make_zpl_format_maker);
    snapshot.make_format = factory(make_print_context(state, logo), zpl_label_settings(settings));
    return snapshot;
}

ZebraJobReport send_zebra_run(const ZebraRunSnapshot& snapshot, const ZebraJobOptions& options)
{
    return run_zebra_job(snapshot.labels, snapshot.make_format, snapshot.address, options);
}

ZebraJobReport _print_labels_zebra(AppState& state, const QImage& logo, const PrinterSettings& settings,
                                   const ZplFormatMakerFactory& make_maker, const ZebraPrintRequest& request)
{
    return send_zebra_run(snapshot_zebra_run(state, logo, settings, make_maker, request.generate), request.job);
}

}  // namespace zelvor
