#pragma once
// The current recipient: its remembered form values, the rows and labels its
// layout uses, and regeneration once the preview shows something.

#include "ui/window_context.h"

#include <string>

namespace zelvor {

void _on_recipient_changed(WindowContext& context);
void _initialize_recipient_form_state_tracking(WindowContext& context);
void _on_form_var_changed(WindowContext& context);
void _save_current_form_state_for_active_recipient(WindowContext& context);
void _restore_form_state_for_recipient(WindowContext& context, const std::string& name);
void _refresh_template_text_fields(WindowContext& context);
void _refresh_form_labels(WindowContext& context);
void _refresh_input_fields_for_current_layout(WindowContext& context);
// A default state for every listed name that has none yet.
void remember_default_form_states(WindowContext& context, const std::vector<std::string>& names);

}  // namespace zelvor
