#pragma once
// "Drukuj na Zebra" and the Zebra card's buttons: the typed settings checked
// and kept, the SSCC register's question, the job on its own thread with the
// progress dialog ("Etykieta N z M", "Anuluj"), "Sprawdź drukarkę", and the
// boxes of each outcome; a journal job's reprint goes the same way.

#include "app/reprint.h"
#include "app/zebra_print.h"
#include "ui/job_progress_dialog.h"
#include "ui/window_context.h"
#include "ui/zebra_job_runner.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>

#include <functional>
#include <memory>

namespace zelvor {

struct ZebraActionSettings {
    ZplFormatMakerFactory make_maker;
    ZebraTimeouts timeouts;
};

class ZebraPrintAction : public QObject {
    Q_OBJECT
public:
    // `labels_on_demand` generates when there are no labels and says whether there are some now.
    ZebraPrintAction(WindowContext& context, ZebraActionSettings settings, std::function<bool()> labels_on_demand,
                     QObject* parent = nullptr);

    void print();
    // Chosen pallets of a Zebra job printed again with their SSCCs: to the
    // address in the card, or where the job went when the card has none.
    void reprint(const ReprintPlan& plan);
    void check_printer_state();
    void save_settings();
    bool running() const { return runner_.running(); }
    QProgressDialog* progress_dialog() const { return dialog_; }
    // Closing the window: the job stops after the format on its way and the printer is cleared.
    void cancel_and_wait();

signals:
    // A job (not a check) has ended, whatever its outcome.
    void job_finished();

private:
    ZebraSettingsPanel& panel() { return *context_.project_stage.zebra_panel; }
    // The panel's settings as printing takes them; nothing after a box has said why not.
    std::optional<PrinterSettings> settings_for_printing();
    void start_job(ZebraRunSnapshot snapshot, bool reprint);
    void job_ended(int end, const QString& message);
    void close_dialog();
    void set_buttons_enabled(bool enabled);

    WindowContext& context_;
    ZebraActionSettings settings_;
    std::function<bool()> labels_on_demand_;
    ZebraJobRunner runner_;
    QPointer<QProgressDialog> dialog_;
    std::shared_ptr<RegisteredJob> job_;  // the running job's reservation
    bool job_is_reprint_ = false;
    bool closing_ = false;  // the window is closing: an ended job shows no box
};

}  // namespace zelvor
