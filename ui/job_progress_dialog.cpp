#include "ui/job_progress_dialog.h"

namespace zelvor {

QProgressDialog* open_job_progress_dialog(QWidget* parent, const QString& object_name, const QString& title,
                                          const QString& text, int total)
{
    auto* dialog = new QProgressDialog(text, "Anuluj", 0, total, parent);
    dialog->setObjectName(object_name);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::NonModal);
    // Open until the run says it has ended, also at 100 %.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog->setMinimumWidth(360);
    dialog->show();
    return dialog;
}

void show_job_progress(QProgressDialog* dialog, int done, int total, const QString& text)
{
    if (dialog == nullptr)
        return;
    dialog->setMaximum(total);
    dialog->setValue(done);
    dialog->setLabelText(text);
}

void close_job_progress_dialog(QPointer<QProgressDialog>& dialog)
{
    if (dialog) {
        dialog->hide();
        dialog->deleteLater();
    }
    dialog = nullptr;
}

}  // namespace zelvor
