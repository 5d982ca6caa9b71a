#include "ui/gs1_app.h"

#include "app/window_texts.h"
#include "app/startup.h"
#include "catalog/layout_lookup.h"
#include "core/user_error.h"
#include "render/company_logo.h"
#include "storage/recipients.h"
#include "ui/generation.h"
#include "ui/journal_dialog.h"
#include "ui/profile_actions.h"
#include "ui/recipient_selection.h"
#include "ui/register_settings_panel.h"
#include "ui/workspace_stages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace zelvor {

GS1App::GS1App(const DataPaths& paths, UiServices& services, PrintSettings print_settings)
    : print_settings_(std::move(print_settings))
{
    setWindowTitle(QString("Zelvor_GS1 v") + APP_VERSION);
    resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    setMinimumSize(WINDOW_MIN_WIDTH, WINDOW_MIN_HEIGHT);
    setAcceptDrops(true);
    // The stores: created, loaded, repaired, synchronised with the profile files.
    state_ = std::make_unique<WindowState>(start_up(paths));
    context_ = std::make_unique<WindowContext>(*state_, services, this);
    // Building the window and making the first recipient current read the store once.
    RecipientStoreReading reading(state_->app);
    builder_ = std::make_unique<UIBuilder>(this);
    _load_window_icon();
    _load_logo();
    _build_ui();
    // No recipient is selected yet: the layout of active_template_name is the current one.
    complete_current_layout_in_place(state_->app);
    _refresh_template_text_fields(*context_);
    _refresh_form_labels(*context_);
    _initialize_recipient_form_state_tracking(*context_);
}

GS1App::~GS1App()
{
    if (print_action_)
        print_action_->cancel_and_wait();
    // The dialog works on the context and the print action, which go before the window's children.
    delete journal_dialog_;
}

void GS1App::_load_window_icon()
{
    const QString file = QDir(state_->app.paths.base_dir).filePath("zelvor.ico");
    // A missing icon file is no error; the window keeps the default icon.
    if (!QFileInfo::exists(file))
        return;
    const QIcon icon(file);
    if (icon.isNull())
        return;
    // Every window of the program, message boxes included, carries it.
    QApplication::setWindowIcon(icon);
    setWindowIcon(icon);
}

void GS1App::_load_logo()
{
    // Loaded once and kept in the state, from where the preview passes it on at each draw.
    state_->logo = load_logo(state_->app.paths.base_dir);
}

QWidget* GS1App::build_left_card(QWidget* parent)
{
    UIBuilder& ui = *builder_;
    WindowContext& context = *context_;
    Card card = ui.make_card(parent);
    auto* layout = new QVBoxLayout(card.inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel* title = ui.make_card_title(card.inner, "Profil i Dane");
    title->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(title);

    auto* nav = new QWidget(card.inner);
    nav->setProperty("role", "inner");
    auto* nav_layout = new QGridLayout(nav);
    nav_layout->setContentsMargins(0, 0, 0, 10);
    nav_layout->setHorizontalSpacing(12);
    context.data_nav_button = ui.make_secondary_button(nav, "1. Dane", [&context] { scroll_to_data_section(context); });
    context.project_nav_button =
        ui.make_secondary_button(nav, "2. Podglad/PDF", [&context] { scroll_to_project_section(context); });
    context.print_nav_button = ui.make_secondary_button(nav, "3. Druk/Test", {});
    context.data_nav_button->setObjectName("data_nav_button");
    context.project_nav_button->setObjectName("project_nav_button");
    context.print_nav_button->setObjectName("print_nav_button");
    nav_layout->addWidget(context.data_nav_button, 0, 0);
    nav_layout->addWidget(context.project_nav_button, 0, 1);
    nav_layout->addWidget(context.print_nav_button, 0, 2);
    for (int column = 0; column < 3; ++column)
        nav_layout->setColumnStretch(column, 1);
    layout->addWidget(nav);

    context.form_panel = new ScrollablePanel(card.inner);
    layout->addWidget(context.form_panel, 1);
    FormGrid grid(context.form_panel->inner());
    QStringList names;
    for (const std::string& name : get_recipient_names(state_->app))
        names.append(QString::fromStdString(name));
    DataStageHandlers handlers;
    handlers.recipient_changed = [&context] { _on_recipient_changed(context); };
    handlers.import_profile_file = [&context] { import_profile_file(context); };
    handlers.open_profiles_folder = [&context] { open_profiles_folder(context); };
    handlers.generate = [this] { generate(); };
    context.data_stage = build_data_stage(ui, grid, *state_, names, handlers);
    context.project_stage =
        build_project_stage(ui, grid, *state_, [this] { print_labels(); }, [this] { open_journal(); });
    add_register_settings_panel(ui, grid, context);
    grid.finish();
    context.stage_widgets["data"] = context.data_stage.cells;
    context.stage_widgets["project"] = context.project_stage.cells;
    // The selection exists from now on, empty until start-up picks the first recipient.
    state_->app.recipient_selection = state_->recipient_var.text();

    auto left_wheel = [this](int delta) { on_left_mousewheel(delta); };
    for (QWidget* widget : {static_cast<QWidget*>(card.outer), card.inner,
                            static_cast<QWidget*>(context.form_panel->canvas()), context.form_panel->inner()})
        ui.bind_mousewheel_area(widget, left_wheel);
    return card.outer;
}

QWidget* GS1App::build_right_card(QWidget* parent)
{
    UIBuilder& ui = *builder_;
    Card card = ui.make_card(parent);
    auto* grid = new QGridLayout(card.inner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    QLabel* title = ui.make_card_title(card.inner, QString("Etykieta A5  |  v") + APP_VERSION);
    title->setContentsMargins(0, 0, 0, 10);
    grid->addWidget(title, 0, 0);

    auto* wrap = new QFrame(card.inner);
    wrap->setProperty("role", "preview_wrap");
    auto* wrap_layout = new QVBoxLayout(wrap);
    wrap_layout->setContentsMargins(1, 1, 1, 1);
    auto* inner = new QFrame(wrap);
    inner->setProperty("role", "preview_inner");
    auto* inner_layout = new QHBoxLayout(inner);
    inner_layout->setContentsMargins(18, 18, 18, 18);
    // The preview object and its canvas are both children of `inner`, so Qt deletes them with it.
    context_->preview = new LabelPreview(inner, *state_);
    PreviewCanvas* canvas = context_->preview->canvas();
    canvas->setObjectName("preview");
    canvas->set_canvas_background(QColor(builder_->colors().preview_bg));
    canvas->setProperty("role", "preview");
    canvas->setFrameShape(QFrame::NoFrame);
    // A bar that is always there keeps the viewport width the same whether or not the pages
    // overflow, so its appearing can't cause a resize and with it another redraw.
    canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    canvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas->setFocusPolicy(Qt::StrongFocus);
    // A view only: no rubber band, no drag.
    canvas->setDragMode(QGraphicsView::NoDrag);
    canvas->setInteractive(false);
    inner_layout->addWidget(canvas);
    wrap_layout->addWidget(inner);
    grid->addWidget(wrap, 1, 0);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);

    LabelPreview* preview = context_->preview;
    auto preview_wheel = [preview](int delta) { preview->on_preview_mousewheel(delta); };
    // The viewport is listed besides the canvas because a scroll area's wheel events arrive at its
    // viewport first.
    for (QWidget* widget : {static_cast<QWidget*>(card.outer), card.inner, static_cast<QWidget*>(wrap),
                            static_cast<QWidget*>(inner), static_cast<QWidget*>(canvas), canvas->viewport()})
        ui.bind_mousewheel_area(widget, preview_wheel);
    connect(preview, &LabelPreview::resize_redraw_due, this, [this] { redraw_preview_after_resize(*context_); });
    // Queued: the box waits for the operator, which must not happen inside the scroll that made the page.
    connect(preview, &LabelPreview::page_failed, this, [this](const QString& text) { context_->show_error(text); },
            Qt::QueuedConnection);
    return card.outer;
}

void GS1App::_build_ui()
{
    auto* root = new QWidget(this);
    root->setObjectName("root");
    auto* root_layout = new QGridLayout(root);
    root_layout->setContentsMargins(10, 10, 10, 10);
    root_layout->setSpacing(0);
    QFrame* top_bar = builder_->make_top_bar(root, state_->header_status_var);
    top_bar->setContentsMargins(0, 0, 0, 0);
    root_layout->addWidget(top_bar, 0, 0);
    root_layout->setRowMinimumHeight(1, 10);
    auto* content = new QWidget(root);
    content->setProperty("role", "inner");
    columns_ = new QGridLayout(content);
    columns_->setContentsMargins(0, 0, 0, 0);
    columns_->setHorizontalSpacing(36);  // 24 px right of the left card, 12 px left of the right one
    QWidget* left = build_left_card(content);
    QWidget* right = build_right_card(content);
    columns_->addWidget(left, 0, 0);
    columns_->addWidget(right, 0, 1);
    columns_->setColumnStretch(0, 1);
    columns_->setColumnStretch(1, 3);
    columns_->setColumnMinimumWidth(0, FORM_COLUMN_MIN_WIDTH);
    columns_->setColumnMinimumWidth(1, PREVIEW_COLUMN_MIN_WIDTH);
    root_layout->addWidget(content, 2, 0);
    root_layout->setRowStretch(2, 1);
    setCentralWidget(root);

    context_->preview->canvas()->setSceneRect(0, 0, 980, 1180);
    context_->preview->canvas()->setFocus();
    context_->print_nav_button->hide();
    _apply_fixed_profiles_ui(*context_);
    _show_workspace_stage(*context_, "data");

    print_action_ = std::make_unique<PrintAction>(*context_, print_settings_);
    auto* generate_key = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(generate_key, &QShortcut::activated, this, [this] { generate(); });
    // Ctrl+P prints from either stage, as "Generuj PDF" does.
    auto* print_key = new QShortcut(QKeySequence::Print, this);
    connect(print_key, &QShortcut::activated, this, [this] { print_labels(); });
    // Spelled out: Windows has no standard quit key, so QKeySequence::Quit is empty there.
    auto* quit_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit_key, &QShortcut::activated, this, &QWidget::close);
}

void GS1App::generate()
{
    // The qualified name is needed because a plain generate would find this member first. The
    // result is dropped, as the free function shows its own failures.
    zelvor::generate(*context_);
}

void GS1App::print_labels()
{
    print_action_->print_labels();
}

void GS1App::open_journal()
{
    if (!journal_dialog_)
        journal_dialog_ = new JournalDialog(*builder_, *context_, *print_action_, this);
    // A register that can't be read shows its "Błąd" box and no dialog.
    if (!journal_dialog_->reload())
        return;
    journal_dialog_->show();
    journal_dialog_->raise();
    journal_dialog_->activateWindow();
}

void GS1App::on_left_mousewheel(int delta)
{
    // Flips the sign and turns wheel units into steps, 120 to a notch: 240 gives -2 and -120 gives
    // 1. Integer division drops the remainder, so a delta of 100 gives 0.
    context_->form_panel->scroll_steps(-delta / 120);
}

QSize GS1App::content_area(const QRect& available)
{
    // Windows knows the frame once the native window exists; elsewhere it may read zero until shown.
    winId();
    const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    QSize area = available.size().shrunkBy(frame);
    // At 125 % a frame of 28 screen pixels reads as 22 (22.4) here: one pixel
    // less keeps the rounding from pushing the bottom edge off the screen.
    const qreal ratio = windowHandle() != nullptr ? windowHandle()->devicePixelRatio() : 1.0;
    if (ratio != std::floor(ratio))
        area -= QSize(1, 1);
    return area;
}

void GS1App::apply_minimum(const WindowFit& fit)
{
    columns_->setColumnMinimumWidth(1, fit.preview_column_minimum);
    setMinimumSize(fit.minimum);
}

void GS1App::fit_to_screen(const QRect& available)
{
    const QSize area = content_area(available);
    const WindowFit fit = fit_window_to_area(area);
    apply_minimum(fit);
    resize(fit.size);
    // Centred in the free area, frame and all, so that no edge lies under the taskbar or off the screen.
    const QSize frame = available.size() - area;
    move(available.x() + (available.width() - fit.size.width() - frame.width()) / 2,
         available.y() + (available.height() - fit.size.height() - frame.height()) / 2);
    if (!follows_screen_ && windowHandle() != nullptr) {
        follows_screen_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen* screen) {
            if (screen != nullptr)
                apply_minimum(fit_window_to_area(content_area(screen->availableGeometry())));
        });
    }
}

void GS1App::offer_profile_import(const QString& file)
{
    zelvor::offer_profile_import(*context_, file);
}

namespace {

// The one local file being dragged, or empty: a folder, several files or other data are not taken.
QString dragged_file(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QString file = data->urls().first().toLocalFile();
    return QFileInfo(file).isFile() ? file : QString();
}

}  // namespace

void GS1App::dragEnterEvent(QDragEnterEvent* event)
{
    if (!dragged_file(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void GS1App::dropEvent(QDropEvent* event)
{
    const QString file = dragged_file(event->mimeData());
    if (file.isEmpty())
        return;
    event->acceptProposedAction();
    // After the drop has ended: the question box must not run inside the drag.
    QTimer::singleShot(0, this, [this, file] { offer_profile_import(file); });
}

void GS1App::closeEvent(QCloseEvent* event)
{
    // A run in progress stops; the previous PDF stays as it was.
    print_action_->cancel_and_wait();
    event->accept();
}

std::unique_ptr<GS1App> open_main_window(const DataPaths& paths, UiServices& services, PrintSettings settings)
{
    // Only UserError ends in a box and a null result; other exceptions pass to the caller. The box
    // has no parent because the window was never completed.
    try {
        return std::make_unique<GS1App>(paths, services, std::move(settings));
    } catch (const UserError& error) {
        services.show_error(nullptr, "Błąd", QString::fromUtf8(error.what()));
        return nullptr;
    }
}

}  // namespace zelvor
