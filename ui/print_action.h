#pragma once
// "Generuj PDF": the print mode's dispatch, labels on demand, the SSCC
// register's question, the PDF run with its progress dialog, and the boxes of
// each outcome; reprints from the journal take the same ways.

#include "app/reprint.h"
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
    // Chosen pallets of a journal job printed again in the job's mode, with their SSCCs.
    void reprint(const ReprintPlan& plan);
    bool pdf_running() const { return runner_.running(); }
    // A PDF run or a Zebra job is under way: nothing else is printed meanwhile.
    bool running() const { return runner_.running() || zebra_->running(); }
    ZebraPrintAction& zebra() { return *zebra_; }
    QProgressDialog* progress_dialog() const { return dialog_; }
    // Closing the window: the run stops, the previous PDF stays.
    void cancel_and_wait();

signals:
    // A print or reprint has ended, whatever its outcome; the register may hold more now.
    void print_ended();

private:
    // True when labels exist (generating first when there are none).
    bool labels_on_demand();
    void _print_labels_system_pdf();
    void _print_labels_zebra();
    void _reprint_zpl_file(const ReprintPlan& plan);
    void start_pdf_run(PdfRunSnapshot snapshot, bool reprint);
    void run_finished(const QString& path);
    void close_dialog();

    WindowContext& context_;
    PrintSettings settings_;
    PdfJobRunner runner_;
    QPointer<QProgressDialog> dialog_;
    std::shared_ptr<RegisteredJob> job_;  // the running PDF run's reservation
    bool job_is_reprint_ = false;
    std::unique_ptr<ZebraPrintAction> zebra_;
};

}  // namespace zelvor
