#include "ui/workspace_stages.h"

#include "ui/recipient_selection.h"

#include <QStyle>

namespace zelvor {

namespace {

void set_stage_active(QPushButton* button, bool active)
{
    if (button == nullptr)
        return;
    button->setProperty("stageActive", active);
    // Property selectors of the style sheet are read again only on a re-polish.
    button->style()->unpolish(button);
    button->style()->polish(button);
}

}  // namespace

void _set_active_left_section(WindowContext& context, const std::string& stage)
{
    set_stage_active(context.data_nav_button, stage == "data");
    set_stage_active(context.project_nav_button, stage == "project");
    set_stage_active(context.print_nav_button, stage == "print");
}

void _apply_fixed_profiles_ui(WindowContext& context)
{
    _refresh_project_stage_for_current_layout(context.project_stage);
    if (context.print_nav_button != nullptr)
        context.print_nav_button->hide();
}

void _show_workspace_stage(WindowContext& context, const std::string& stage)
{
    context.current_workspace_section = stage;
    _set_active_left_section(context, stage);
    for (const auto& [key, cells] : context.stage_widgets)
        for (QWidget* cell : cells)
            cell->hide();
    const auto shown = context.stage_widgets.find(stage);
    if (shown != context.stage_widgets.end())
        for (QWidget* cell : shown->second)
            cell->show();
    _refresh_input_fields_for_current_layout(context);
    _refresh_project_stage_for_current_layout(context.project_stage);
    _apply_fixed_profiles_ui(context);
    context.form_panel->scroll_to_top();
}

void scroll_to_data_section(WindowContext& context)
{
    _show_workspace_stage(context, "data");
}

void scroll_to_project_section(WindowContext& context)
{
    _show_workspace_stage(context, "project");
}

}  // namespace zelvor
