#pragma once
// The main window. Its construction is the whole start-up; it owns the
// run-time state and binds the widgets to it, and leaves the work of each
// stage to the files beside it.

#include "storage/app_state.h"
#include "ui/journal_dialog.h"
#include "ui/print_action.h"
#include "ui/ui_builder.h"
#include "ui/ui_services.h"
#include "ui/window_fit.h"
#include "ui/window_context.h"
#include "ui/window_state.h"

#include <QGridLayout>
#include <QMainWindow>
#include <QPointer>

#include <memory>

namespace zelvor {

class GS1App : public QMainWindow {
    Q_OBJECT
public:
    // Runs the start-up on `paths`; UserError (the store's message) when a store can't be read.
    GS1App(const DataPaths& paths, UiServices& services, PrintSettings print_settings = {});
    ~GS1App() override;

    WindowState& state() { return *state_; }
    WindowContext& context() { return *context_; }
    UIBuilder& builder() { return *builder_; }
    PrintAction& print_action() { return *print_action_; }

    void generate();
    void print_labels();
    // "Dziennik wydruków": the dialog shown (made on first use) with the register's jobs read again.
    void open_journal();
    // The journal's dialog once it has been opened, else null.
    JournalDialog* journal_dialog() const { return journal_dialog_; }
    void on_left_mousewheel(int delta);
    // Sizes, minimum and place held to `available` (a screen's free area, the
    // taskbar left out), frame included; see window_fit.h. Moving to another
    // screen later holds the minimum to that screen.
    void fit_to_screen(const QRect& available);
    // A profile file handed to the program (its command line, a drop): asks, then imports it.
    void offer_profile_import(const QString& file);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void _load_window_icon();
    void _load_logo();
    void _build_ui();
    QWidget* build_left_card(QWidget* parent);
    QWidget* build_right_card(QWidget* parent);
    QSize content_area(const QRect& available);
    void apply_minimum(const WindowFit& fit);

    std::unique_ptr<WindowState> state_;
    std::unique_ptr<WindowContext> context_;
    std::unique_ptr<UIBuilder> builder_;
    std::unique_ptr<PrintAction> print_action_;
    QPointer<JournalDialog> journal_dialog_;
    PrintSettings print_settings_;
    QGridLayout* columns_ = nullptr;
    bool follows_screen_ = false;
};

// The window after a successful start-up, or null after the "Błąd" box of a
// store that can't be read (the program then ends with status 1).
std::unique_ptr<GS1App> open_main_window(const DataPaths& paths, UiServices& services, PrintSettings settings = {});

}  // namespace zelvor
