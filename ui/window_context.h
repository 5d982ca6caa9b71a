#pragma once
// What the stage logic of the window works on: the state, the desktop
// services and the widgets that the builder made. GS1App owns all of it.

#include "ui/data_stage.h"
#include "ui/label_preview.h"
#include "ui/project_stage.h"
#include "ui/scrollable_panel.h"
#include "ui/ui_services.h"
#include "ui/window_state.h"

#include <QPushButton>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

namespace zelvor {

struct WindowContext {
    WindowContext(WindowState& window_state, UiServices& ui_services, QWidget* main_window)
        : state(window_state), services(ui_services), window(main_window)
    {
    }

    WindowState& state;
    UiServices& services;
    QWidget* window = nullptr;

    DataStage data_stage;
    ProjectStage project_stage;
    LabelPreview* preview = nullptr;
    ScrollablePanel* form_panel = nullptr;
    QPushButton* data_nav_button = nullptr;
    QPushButton* project_nav_button = nullptr;
    QPushButton* print_nav_button = nullptr;
    std::map<std::string, std::vector<QWidget*>> stage_widgets;  // "data", "project"
    std::string current_workspace_section = "data";
    // Where the profile dialog opened a file last in this run; empty: the user's Documents.
    QString last_profile_folder;

    void show_error(const QString& text) { services.show_error(window, "Błąd", text); }
};

}  // namespace zelvor
