#include "ui/project_stage.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace zelvor {

namespace {

QGridLayout* card_grid(QWidget* inner)
{
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setHorizontalSpacing(12);
    return grid;
}

QWidget* with_gaps(QWidget* widget, Gaps gaps)
{
    auto* cell = new QWidget(widget->parentWidget());
    cell->setProperty("role", "inner");
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, gaps.above, 0, gaps.below);
    widget->setParent(cell);
    layout->addWidget(widget);
    return cell;
}

}  // namespace

ProjectStage build_project_stage(UIBuilder& ui, FormGrid& grid, WindowState& state,
                                 std::function<void()> print_labels, std::function<void()> open_journal)
{
    ProjectStage stage;
    QWidget* form = grid.form();
    auto across = [&](QWidget* widget, Gaps gaps) {
        stage.cells.push_back(grid.add(widget, grid.next_row(), 0, 2, gaps));
    };

    stage.intro_label = ui.make_muted_label(form, PROJECT_INTRO_TEXT);
    stage.intro_label->setObjectName("project_intro_label");
    stage.intro_label->setWordWrap(true);
    across(stage.intro_label, {0, 10});

    stage.profile_ready_button = ui.make_primary_button(form, "Profil gotowy", {});
    stage.profile_ready_button->setObjectName("open_corrections_button");
    stage.profile_ready_button->setEnabled(false);
    across(stage.profile_ready_button, {0, 10});

    Card info = ui.make_card(form, CardStyle::soft, 10, 10);
    auto* info_layout = new QVBoxLayout(info.inner);
    info_layout->setContentsMargins(0, 0, 0, 0);
    info_layout->setSpacing(0);
    info_layout->addWidget(with_gaps(ui.make_section_title(info.inner, "Szablon Klienta"), {0, 8}));
    info_layout->addWidget(ui.make_muted_label(info.inner, "1. Wybierz firme z listy.\n2. Uzupelnij dane partii.\n"
                                                           "3. Kliknij Generuj, zeby zobaczyc etykiete.\n"
                                                           "4. Na koncu uzyj Generuj PDF."));
    across(info.outer, {0, 10});

    QLabel* step_3 = ui.make_muted_label(form, "Krok 3: sprawdz wygenerowane kody GS1 i uruchom wydruk testowy.");
    step_3->setWordWrap(true);
    across(step_3, {0, 10});

    Card print = ui.make_card(form, CardStyle::soft, 10, 10);
    QGridLayout* print_grid = card_grid(print.inner);
    print_grid->addWidget(with_gaps(ui.make_section_title(print.inner, "Wydruk"), {0, 8}), 0, 0, 1, 2);
    print_grid->addWidget(ui.make_field_label(print.inner, "Tryb druku"), 1, 0);
    stage.print_mode_combo =
        ui.make_combobox(print.inner, state.print_mode_var, {"System / PDF", "Zebra"}, {}, 22);
    stage.print_mode_combo->setObjectName("print_mode_combo");
    print_grid->addWidget(stage.print_mode_combo, 1, 1);
    print_grid->setColumnStretch(1, 1);
    stage.zebra_panel = new ZebraSettingsPanel(ui, print.inner, printer_settings_path(state.app.paths));
    print_grid->addWidget(stage.zebra_panel, 2, 0, 1, 2);
    stage.print_button = ui.make_primary_button(print.inner, "Generuj PDF", std::move(print_labels));
    stage.print_button->setObjectName("print_button");
    print_grid->addWidget(with_gaps(stage.print_button, {10, 0}), 3, 0, 1, 2);
    stage.journal_button = ui.make_secondary_button(print.inner, "Dziennik wydruków", std::move(open_journal));
    stage.journal_button->setObjectName("journal_button");
    print_grid->addWidget(with_gaps(stage.journal_button, {8, 0}), 4, 0, 1, 2);
    across(print.outer, {0, 10});
    _apply_print_mode(stage, state.print_mode_var.value());
    QObject::connect(&state.print_mode_var, &ObservableText::changed, stage.zebra_panel,
                     [stage](const QString& mode) mutable { _apply_print_mode(stage, mode); });

    Card check = ui.make_card(form, CardStyle::soft, 10, 10);
    QGridLayout* check_grid = card_grid(check.inner);
    check_grid->setColumnMinimumWidth(0, 92);
    check_grid->setColumnStretch(1, 1);
    check_grid->addWidget(with_gaps(ui.make_section_title(check.inner, "Druk I Test"), {0, 8}), 0, 0, 1, 2);
    QLabel* status_line = ui.make_muted_label(check.inner, state.validation_status_line);
    status_line->setObjectName("validation_status_line");
    status_line->setWordWrap(true);
    check_grid->addWidget(with_gaps(status_line, {0, 8}), 1, 0, 1, 2);
    const std::pair<const char*, ObservableText*> rows[] = {{"Kod 1", &state.validation_code_1},
                                                            {"Kod 2", &state.validation_code_2},
                                                            {"SSCC", &state.validation_sscc},
                                                            {"Status", &state.validation_status}};
    int row = 2;
    for (const auto& [caption, text] : rows) {
        check_grid->addWidget(with_gaps(ui.make_field_label(check.inner, caption), {2, 2}), row, 0,
                              Qt::AlignLeft | Qt::AlignTop);
        QLabel* value = ui.make_muted_label(check.inner, *text);
        value->setObjectName(QString("validation_") + caption);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        check_grid->addWidget(with_gaps(value, {2, 2}), row, 1);
        ++row;
    }
    QLabel* rules = ui.make_muted_label(check.inner, state.validation_gs1_rules);
    rules->setObjectName("validation_gs1_rules");
    rules->setWordWrap(true);
    rules->setTextInteractionFlags(Qt::TextSelectableByMouse);
    check_grid->addWidget(with_gaps(rules, {6, 2}), row++, 0, 1, 2);
    stage.sscc_register_label = ui.make_muted_label(check.inner, state.validation_sscc_register);
    stage.sscc_register_label->setObjectName("validation_sscc_register");
    stage.sscc_register_label->setWordWrap(true);
    stage.sscc_register_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    check_grid->addWidget(with_gaps(stage.sscc_register_label, {6, 2}), row++, 0, 1, 2);
    QLabel* sizes = ui.make_muted_label(check.inner, state.validation_gs1_sizes);
    sizes->setObjectName("validation_gs1_sizes");
    sizes->setWordWrap(true);
    sizes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    check_grid->addWidget(with_gaps(sizes, {6, 2}), row, 0, 1, 2);
    across(check.outer, {0, 10});
    return stage;
}

void _apply_print_mode(ProjectStage& stage, const QString& mode)
{
    const bool zebra = mode.trimmed() == "Zebra";
    stage.zebra_panel->setVisible(zebra);
    stage.print_button->setText(zebra ? "Drukuj na Zebra" : "Generuj PDF");
}

void _refresh_project_stage_for_current_layout(ProjectStage& stage)
{
    stage.intro_label->setText(PROJECT_INTRO_TEXT);
    stage.profile_ready_button->setEnabled(false);
}

}  // namespace zelvor
