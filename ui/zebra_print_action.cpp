#include "ui/zebra_print_action.h"

#include "app/pdf_system_print.h"
#include "storage/json_file.h"
#include "ui/sscc_register_view.h"

namespace zelvor {

namespace {

QString label_text(int done, int total)
{
    return QString("Etykieta %1 z %2").arg(std::min(done + 1, std::max(total, 1))).arg(total);
}

}  // namespace

ZebraPrintAction::ZebraPrintAction(WindowContext& context, ZebraActionSettings settings,
                                   std::function<bool()> labels_on_demand, QObject* parent)
    : QObject(parent), context_(context), settings_(std::move(settings)),
      labels_on_demand_(std::move(labels_on_demand))
{
    connect(&runner_, &ZebraJobRunner::progress, this, [this](int done, int total) {
        show_job_progress(dialog_, done, total, label_text(done, total));
    });
    connect(&runner_, &ZebraJobRunner::job_ended, this, &ZebraPrintAction::job_ended);
    connect(&runner_, &ZebraJobRunner::check_ended, this, [this](const QString& words) {
        panel().set_printer_state(words);
        set_buttons_enabled(true);
    });
    connect(panel().save_button, &QPushButton::clicked, this, &ZebraPrintAction::save_settings);
    connect(panel().check_button, &QPushButton::clicked, this, &ZebraPrintAction::check_printer_state);
    // A file that can't be read is named in the card; the box comes when the operator turns to this mode.
    if (const std::optional<QString> problem = panel().load())
        panel().file_label->setText(*problem);
    connect(&context_.state.print_mode_var, &ObservableText::changed, this, [this](const QString& mode) {
        if (mode.trimmed() != "Zebra")
            return;
        // Printers come and go (a USB cable): the list as the system has it now.
        panel().refresh_queues();
        if (!panel().file_broken() || runner_.running())
            return;
        if (const std::optional<QString> problem = panel().load()) {
            panel().file_label->setText(*problem);
            context_.show_error(*problem);
        }
    });
}

std::optional<PrinterSettings> ZebraPrintAction::settings_for_printing()
{
    ZebraSettingsPanel& card = panel();
    if (card.file_broken()) {
        // Read again: the operator may have mended the file meanwhile.
        if (const std::optional<QString> problem = card.load()) {
            card.file_label->setText(*problem);
            context_.show_error(*problem + "\nPopraw albo usuń ten plik; do tego czasu nic nie zostanie wysłane.");
            return std::nullopt;
        }
    }
    try {
        const PrinterSettings typed = card.typed_settings();
        // Without an address nothing is written either, not even the other settings.
        if (printer_target(typed).kind == PrinterAddress::Kind::none) {
            context_.services.show_information(context_.window, "Zebra",
                                               QString::fromUtf8(NoPrinterAddress(card.settings_path()).what()));
            return std::nullopt;
        }
        // What is printed with is what printer.json holds afterwards.
        return card.save_if_changed();
    } catch (const std::exception& error) {
        context_.show_error(QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

void ZebraPrintAction::print()
{
    if (runner_.running())
        return;  // one job (or check) at a time
    if (!labels_on_demand_())
        return;
    const std::optional<PrinterSettings> settings = settings_for_printing();
    if (!settings)
        return;
    const std::optional<StartChoice> start = choose_sscc_start(context_);
    if (!start)
        return;
    ZebraRunSnapshot snapshot;
    try {
        // Labels, layout, form values and settings of this moment: typing during the job changes nothing sent.
        snapshot = snapshot_zebra_run(context_.state.app, context_.state.logo, *settings, settings_.make_maker,
                                      [](AppState&) {}, start);
    } catch (const NoPrinterAddress& error) {
        context_.services.show_information(context_.window, "Zebra", QString::fromUtf8(error.what()));
        return;
    } catch (const std::exception& error) {
        context_.show_error(QString::fromUtf8(error.what()));
        return;
    }
    start_job(std::move(snapshot), false);
}

void ZebraPrintAction::reprint(const ReprintPlan& plan)
{
    if (runner_.running())
        return;
    ZebraRunSnapshot snapshot;
    try {
        // An empty address sends the pallets where the job sent them.
        const PrinterSettings settings = panel().typed_settings();
        snapshot = snapshot_reprint_zebra(context_.state.app, plan, settings, settings_.make_maker);
    } catch (const std::exception& error) {
        context_.show_error(QString::fromUtf8(error.what()));
        return;
    }
    start_job(std::move(snapshot), true);
}

void ZebraPrintAction::start_job(ZebraRunSnapshot snapshot, bool reprint)
{
    job_ = snapshot.job;
    job_is_reprint_ = reprint;
    const int total = static_cast<int>(snapshot.labels.size());
    dialog_ = open_job_progress_dialog(context_.window, "zebra_progress", "Drukowanie na Zebra", label_text(0, total), total);
    connect(dialog_, &QProgressDialog::canceled, &runner_, &ZebraJobRunner::cancel);
    set_buttons_enabled(false);
    runner_.start_job(std::move(snapshot), settings_.timeouts);
}

void ZebraPrintAction::check_printer_state()
{
    if (runner_.running())
        return;
    PrinterAddress address;
    bool status_check = true;
    try {
        const PrinterSettings typed = panel().typed_settings();
        address = printer_target(typed);
        status_check = typed.status_check;
    } catch (const std::exception& error) {
        context_.show_error(QString::fromUtf8(error.what()));
        return;
    }
    if (address.kind == PrinterAddress::Kind::none) {
        panel().set_printer_state("brak adresu drukarki (wpisz go w polu „Adres drukarki”)");
        return;
    }
    if (address.kind == PrinterAddress::Kind::file) {
        // Nobody to ask: the answer needs no thread.
        panel().set_printer_state(QString::fromStdString(check_printer(address, settings_.timeouts).words));
        return;
    }
    panel().set_printer_state("sprawdzanie…");
    set_buttons_enabled(false);
    runner_.start_check(std::move(address), settings_.timeouts, status_check);
}

void ZebraPrintAction::save_settings()
{
    try {
        panel().save_if_changed();
        panel().file_label->setText("Ustawienia zapisane w pliku „" + display_path(panel().settings_path()) + "”.");
    } catch (const std::exception& error) {
        context_.show_error(QString::fromUtf8(error.what()));
    }
}

void ZebraPrintAction::job_ended(int end, const QString& message)
{
    close_dialog();
    const std::shared_ptr<RegisteredJob> job = std::exchange(job_, nullptr);
    if (closing_)
        return;
    QString note;
    // The job's end is recorded by now: the pallets sent hold their SSCCs, the others don't.
    if (job) {
        if (!job_is_reprint_)
            after_registered_print(context_, *job);
        // Which SSCCs went out is the message's to say when not all of them did.
        if (static_cast<ZebraJobReport::End>(end) == ZebraJobReport::End::completed)
            note = moved_start_note(*job);
    }
    if (static_cast<ZebraJobReport::End>(end) == ZebraJobReport::End::failed)
        context_.show_error(message + note);
    else
        context_.services.show_information(context_.window, "Zebra", message + note);
    emit job_finished();
}

void ZebraPrintAction::set_buttons_enabled(bool enabled)
{
    context_.project_stage.print_button->setEnabled(enabled);
    panel().check_button->setEnabled(enabled);
    panel().save_button->setEnabled(enabled);
}

void ZebraPrintAction::close_dialog()
{
    close_job_progress_dialog(dialog_);
    set_buttons_enabled(true);
}

void ZebraPrintAction::cancel_and_wait()
{
    closing_ = true;
    runner_.cancel_and_wait();
    close_dialog();
}

}  // namespace zelvor
