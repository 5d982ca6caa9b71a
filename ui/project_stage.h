#pragma once
// The rows of the preview/PDF stage: hints, the disabled "Profil gotowy", the
// print card with "Generuj PDF" and "Dziennik wydruków", and the validation card.

#include "ui/form_grid.h"
#include "ui/ui_builder.h"
#include "ui/window_state.h"
#include "ui/zebra_settings_panel.h"

#include <functional>
#include <vector>

namespace zelvor {

inline constexpr const char* PROJECT_INTRO_TEXT =
    "Krok 2: profil jest gotowy. Tutaj sprawdzasz podglad i przechodzisz do PDF, bez dodatkowej edycji szablonu.";

struct ProjectStage {
    QLabel* intro_label = nullptr;
    QPushButton* profile_ready_button = nullptr;
    QComboBox* print_mode_combo = nullptr;
    QPushButton* print_button = nullptr;
    QPushButton* journal_button = nullptr;  // "Dziennik wydruków"
    ZebraSettingsPanel* zebra_panel = nullptr;  // shown in the "Zebra" mode only
    QLabel* sscc_register_label = nullptr;  // the validation card's line on the SSCC register
    std::vector<QWidget*> cells;
};

ProjectStage build_project_stage(UIBuilder& ui, FormGrid& grid, WindowState& state,
                                 std::function<void()> print_labels, std::function<void()> open_journal);

// The print card for a mode: the printer's settings only in "Zebra", and the
// print button's text ("Drukuj na Zebra" or "Generuj PDF").
void _apply_print_mode(ProjectStage& stage, const QString& mode);

// The fixed settings: the intro text and the disabled "Profil gotowy".
void _refresh_project_stage_for_current_layout(ProjectStage& stage);

}  // namespace zelvor
