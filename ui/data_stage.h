#pragma once
// The rows of the data stage: recipient, the two profile buttons, the twelve
// batch fields and "Generuj".

#include "ui/form_grid.h"
#include "ui/ui_builder.h"
#include "ui/window_state.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zelvor {

struct FieldRow {
    QLabel* label = nullptr;
    QLineEdit* entry = nullptr;
    QWidget* label_cell = nullptr;
    QWidget* entry_cell = nullptr;
};

struct DataStageHandlers {
    std::function<void()> recipient_changed;
    std::function<void()> import_profile_file;
    std::function<void()> open_profiles_folder;
    std::function<void()> generate;
};

struct DataStage {
    QComboBox* recipient_combo = nullptr;
    QPushButton* import_button = nullptr;
    QPushButton* folder_button = nullptr;
    QPushButton* generate_button = nullptr;
    std::map<std::string, FieldRow, std::less<>> field_rows;
    std::vector<QWidget*> cells;  // every cell of the stage, field rows included
};

DataStage build_data_stage(UIBuilder& ui, FormGrid& grid, WindowState& state, const QStringList& recipient_names,
                           const DataStageHandlers& handlers);

}  // namespace zelvor
