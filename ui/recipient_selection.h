#pragma once
// The window's side of the current recipient: it binds the form widgets to the
// selection and form memory of app/, and refreshes the rows and labels its layout uses.

#include "app/current_recipient.h"
#include "ui/window_context.h"

#include <string>

namespace zelvor {

// Writes form values through the observable texts, so the widgets show each value
// and the form memory keeps it.
FormFieldWriter window_form_writer(WindowState& state);

void _on_recipient_changed(WindowContext& context);
void _initialize_recipient_form_state_tracking(WindowContext& context);
void _on_form_var_changed(WindowContext& context);
void _refresh_template_text_fields(WindowContext& context);
void _refresh_form_labels(WindowContext& context);
void _refresh_input_fields_for_current_layout(WindowContext& context);

}  // namespace zelvor
