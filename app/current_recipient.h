#pragma once
// The current recipient and the form values remembered for every recipient.
// The window and the command-line program both select through here; the window
// only binds its widgets: its form writes go through its observable texts.

#include "storage/app_state.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvor {

// Writes one form value; the window's writer sets the widget's text, which
// reaches AppState::form and the form memory inside the write.
using FormFieldWriter = std::function<void(std::string_view key, const std::string& value)>;

// Writes a form value without a window and remembers the form under the active
// recipient, as a watched form field does in the window.
void write_form_value(AppState& state, std::string_view key, const std::string& value);

// The form stored under the active recipient's key; nothing when none is active.
void _save_current_form_state_for_active_recipient(AppState& state);
// A default state for every listed name that has none yet (empty keys never).
void remember_default_form_states(AppState& state, const std::vector<std::string>& names);
// The remembered state of `name` (a new default one, remembered, when there is
// none) written field by field in the form's order; nothing for an empty key.
void _restore_form_state_for_recipient(AppState& state, const std::string& name, const FormFieldWriter& write = {});

// Makes the recipient named `name` current as choosing it in the window does:
// `name` becomes the selection, the form is remembered under the recipient
// that was active, and with a record of exactly that name its layout name and
// stored name become the active ones and its remembered values come back.
// Without such a record the form and the active recipient stay as they were.
// The selected layout is completed in the memory copy of the store. Returns the record.
std::optional<Json> select_recipient(AppState& state, const std::string& name, const FormFieldWriter& write = {});

}  // namespace zelvor
