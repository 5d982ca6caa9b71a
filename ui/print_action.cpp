#include "ui/print_action.h"

#include "app/pdf_system_print.h"
#include "platform/system_opener.h"
#include "storage/recipients.h"
#include "ui/generation.h"
#include "ui/sscc_register_view.h"

#include <QFileInfo>

namespace zelvor {

namespace {

QString page_text(int done, int total)
{
    return QString("Strona %1 z %2").arg(done).arg(total);
}

}  // namespace

PrintAction::PrintAction(WindowContext& context, PrintSettings settings, QObject* parent)
    : QObject(parent), context_(context), settings_(std::move(settings))
{
    connect(&runner_, &PdfJobRunner::progress, this, [this](int done, int total) {
        show_job_progress(dialog_, done, total, page_text(done, total));
    });
    connect(&runner_, &PdfJobRunner::finished, this, &PrintAction::run_finished);
    // A cancelled or failed run has released its reservation itself.
    connect(&runner_, &PdfJobRunner::cancelled, this, [this] {
        job_.reset();
        close_dialog();
        emit print_ended();
    });
    connect(&runner_, &PdfJobRunner::failed, this, [this](const QString& message) {
        job_.reset();
        close_dialog();
        context_.show_error(message);
        emit print_ended();
    });
    zebra_ = std::make_unique<ZebraPrintAction>(
        context_, ZebraActionSettings{settings_.zpl_format_maker, settings_.zebra_timeouts},
        [this] { return labels_on_demand(); });
    connect(zebra_.get(), &ZebraPrintAction::job_finished, this, &PrintAction::print_ended);
}

void PrintAction::print_labels()
{
    if (running())
        return;  // one print run at a time, whichever its mode
    RecipientStoreReading reading(context_.state.app);  // labels on demand and the snapshot share it
    if (context_.state.print_mode_var.value().trimmed() == "Zebra")
        _print_labels_zebra();
    else
        _print_labels_system_pdf();
}

bool PrintAction::labels_on_demand()
{
    if (context_.state.app.last_generated_labels.empty())
        generate(context_);
    if (!context_.state.app.last_generated_labels.empty())
        return true;
    context_.services.show_warning(context_.window, "Uwaga", NO_LABELS_MESSAGE);
    return false;
}

void PrintAction::_print_labels_zebra()
{
    zebra_->print();
}

void PrintAction::_print_labels_system_pdf()
{
    if (runner_.running())
        return;  // one file, one run at a time
    if (!labels_on_demand())
        return;
    const std::optional<StartChoice> start = choose_sscc_start(context_);
    if (!start)
        return;
    PdfRunSnapshot snapshot;
    try {
        // Labels, layout and form values of this moment: typing during the run changes nothing queued.
        snapshot = snapshot_pdf_run(context_.state.app, context_.state.logo, [](AppState&) {}, settings_.output_path,
                                    {}, start);
    } catch (const std::exception& error) {
        context_.show_error(QString::fromUtf8(error.what()));
        return;
    }
    start_pdf_run(std::move(snapshot), false);
}

void PrintAction::reprint(const ReprintPlan& plan)
{
    if (running())
        return;
    RecipientStoreReading reading(context_.state.app);
    switch (plan.job.summary.mode) {
    case JobMode::zebra:
        zebra_->reprint(plan);
        return;
    case JobMode::zpl_file:
        _reprint_zpl_file(plan);
        return;
    case JobMode::pdf:
        break;
    }
    PdfRunSnapshot snapshot;
    try {
        // The window's PDF, as every print of the window writes it, not the file of the job's time.
        const QString path = settings_.output_path.isEmpty() ? default_print_pdf_path() : settings_.output_path;
        snapshot = snapshot_reprint_pdf(context_.state.app, plan, path);
    } catch (const std::exception& error) {
        context_.show_error(QString::fromUtf8(error.what()));
        return;
    }
    start_pdf_run(std::move(snapshot), true);
}

void PrintAction::_reprint_zpl_file(const ReprintPlan& plan)
{
    try {
        // The file the job wrote, formats made for the stock the print card holds now.
        const PrinterSettings settings = context_.project_stage.zebra_panel->typed_settings();
        const QString path = write_reprint_zpl_file(context_.state.app, plan, zpl_label_settings(settings), {},
                                                    settings_.worker_count);
        context_.services.show_information(context_.window, "OK", "Plik ZPL został zapisany tutaj:\n" + path);
    } catch (const std::exception& error) {
        context_.show_error(QString::fromUtf8(error.what()));
    }
    emit print_ended();
}

void PrintAction::start_pdf_run(PdfRunSnapshot snapshot, bool reprint)
{
    job_ = snapshot.job;
    job_is_reprint_ = reprint;
    const int total = static_cast<int>(snapshot.labels.size());
    dialog_ = open_job_progress_dialog(context_.window, "pdf_progress", "Generowanie PDF", page_text(0, total), total);
    connect(dialog_, &QProgressDialog::canceled, &runner_, &PdfJobRunner::cancel);
    context_.project_stage.print_button->setEnabled(false);
    runner_.start(std::move(snapshot), settings_.worker_count);
}

void PrintAction::close_dialog()
{
    close_job_progress_dialog(dialog_);
    context_.project_stage.print_button->setEnabled(true);
}

void PrintAction::run_finished(const QString& path)
{
    close_dialog();
    const std::shared_ptr<RegisteredJob> job = std::exchange(job_, nullptr);
    QString note;
    if (job) {
        if (!job_is_reprint_)
            after_registered_print(context_, *job);
        note = moved_start_note(*job);
    }
    if (settings_.open_in_viewer) {
        if (!context_.services.open_with_system_viewer(path)) {
            QString message = "Nie udało się otworzyć pliku PDF „" + path + "” przeglądarką systemową.";
            if (const std::string opener = missing_system_opener_note(); !opener.empty())
                message += "\n" + QString::fromStdString(opener);
            context_.show_error(message + note);
        } else {
            context_.services.show_information(context_.window, "OK", pdf_written_and_opened_message(path) + note);
        }
    } else {
        context_.services.show_information(context_.window, "OK", pdf_written_message(path) + note);
    }
    emit print_ended();
}

void PrintAction::cancel_and_wait()
{
    runner_.cancel_and_wait();
    close_dialog();
    zebra_->cancel_and_wait();
}

}  // namespace zelvor
