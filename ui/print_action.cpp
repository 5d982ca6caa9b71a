#include "ui/print_action.h"

#include "app/pdf_system_print.h"
#include "platform/system_opener.h"
#include "storage/recipients.h"
#include "ui/generation.h"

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
    connect(&runner_, &PdfJobRunner::cancelled, this, &PrintAction::close_dialog);
    connect(&runner_, &PdfJobRunner::failed, this, [this](const QString& message) {
        close_dialog();
        context_.show_error(message);
    });
    zebra_ = std::make_unique<ZebraPrintAction>(
        context_, ZebraActionSettings{settings_.zpl_format_maker, settings_.zebra_timeouts},
        [this] { return labels_on_demand(); });
}

void PrintAction::print_labels()
{
    if (runner_.running() || zebra_->running())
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
    PdfRunSnapshot snapshot;
    try {
        // Labels, layout and form values of this moment: typing during the run changes nothing queued.
        snapshot = snapshot_pdf_run(context_.state.app, context_.state.logo, [](AppState&) {}, settings_.output_path);
    } catch (const std::exception& error) {
        context_.show_error(QString::fromUtf8(error.what()));
        return;
    }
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
    if (settings_.open_in_viewer) {
        if (!context_.services.open_with_system_viewer(path)) {
            QString message = "Nie udało się otworzyć pliku PDF „" + path + "” przeglądarką systemową.";
            if (const std::string note = missing_system_opener_note(); !note.empty())
                message += "\n" + QString::fromStdString(note);
            context_.show_error(message);
            return;
        }
        context_.services.show_information(context_.window, "OK", pdf_written_and_opened_message(path));
    } else {
        context_.services.show_information(context_.window, "OK", pdf_written_message(path));
    }
}

void PrintAction::cancel_and_wait()
{
    runner_.cancel_and_wait();
    close_dialog();
    zebra_->cancel_and_wait();
}

}  // namespace zelvor
