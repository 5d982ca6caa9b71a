#pragma once
// The rows of the preview/PDF stage: hints, the disabled "Profil gotowy", the
// print card with "Generuj PDF" and the validation card.

#include "ui/form_grid.h"
#include "ui/ui_builder.h"
#include "ui/window_state.h"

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
    std::vector<QWidget*> cells;
};

ProjectStage build_project_stage(UIBuilder& ui, FormGrid& grid, WindowState& state,
                                 std::function<void()> print_labels);

// The fixed settings: the intro text and the disabled "Profil gotowy".
void _refresh_project_stage_for_current_layout(ProjectStage& stage);

}  // namespace zelvor
