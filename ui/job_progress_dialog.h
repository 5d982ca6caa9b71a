#pragma once
// The progress dialog of a print run, one shape for both print modes: not
// modal (the window stays usable), "Anuluj", open until the run ends, its text
// counting what is done.

#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QWidget;

namespace zelvor {

// Shows a dialog named `object_name` (the tests find it by that) and titled
// `title` over `parent`, counting from 0 to `total`.
QProgressDialog* open_job_progress_dialog(QWidget* parent, const QString& object_name, const QString& title,
                                          const QString& text, int total);
// `done` of `total`, said by `text`; nothing when the dialog is gone.
void show_job_progress(QProgressDialog* dialog, int done, int total, const QString& text);
// Hides the dialog and has it deleted; `dialog` is null afterwards.
void close_job_progress_dialog(QPointer<QProgressDialog>& dialog);

}  // namespace zelvor
