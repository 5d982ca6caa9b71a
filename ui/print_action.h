#pragma once
// "Generuj PDF": the print mode's dispatch, labels on demand, the PDF run with
// its progress dialog, and the boxes of each outcome.

#include "app/zebra_print.h"
#include "ui/job_progress_dialog.h"
#include "ui/pdf_job_runner.h"
#include "ui/window_context.h"
#include "ui/zebra_print_action.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>

#include <memory>

namespace zelvor {

struct PrintSettings {
    QString output_path;  // empty: gs1_labels_print.pdf in the temporary directory
    bool open_in_viewer = opens_pdf_with_system_viewer();
    int worker_count = 0;
    // The ZPL formats of the "Zebra" mode; empty: the program's own (tests hand in makers of their own).
    ZplFormatMakerFactory zpl_format_maker;
    ZebraTimeouts zebra_timeouts;
};

class PrintAction : public QObject {
    Q_OBJECT
public:
    PrintAction(WindowContext& context, PrintSettings settings, QObject* parent = nullptr);

    void print_labels();
    bool pdf_running() const { return runner_.running(); }
    ZebraPrintAction& zebra() { return *zebra_; }
    QProgressDialog* progress_dialog() const { return dialog_; }
    // Closing the window: the run stops, the previous PDF stays.
    void cancel_and_wait();

private:
    // True when labels exist (generating first when there are none).
    bool labels_on_demand();
    void _print_labels_system_pdf();
    void _print_labels_zebra();
    void run_finished(const QString& path);
    void close_dialog();

    WindowContext& context_;
    PrintSettings settings_;
    PdfJobRunner runner_;
    QPointer<QProgressDialog> dialog_;
    std::unique_ptr<ZebraPrintAction> zebra_;
};

}  // namespace zelvor
