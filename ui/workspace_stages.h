#pragma once
// The two stages of the left card and their buttons.

#include "ui/window_context.h"

#include <string>

namespace zelvor {

void _show_workspace_stage(WindowContext& context, const std::string& stage);
void _set_active_left_section(WindowContext& context, const std::string& stage);
void _apply_fixed_profiles_ui(WindowContext& context);
void scroll_to_data_section(WindowContext& context);
void scroll_to_project_section(WindowContext& context);

}  // namespace zelvor
