/*
 * Keeps one remembered form per recipient key and swaps them as the selection changes. state.form
 * holds the values in use now, recipient_form_states a copy per name_key, and
 * active_recipient_name decides which copy a write updates. Selecting therefore has a fixed order:
 * save the old form, move the active name, then restore the new one.
 */
#include "app/current_recipient.h"

#include "catalog/layout_lookup.h"
#include "core/form_values.h"
#include "storage/form_state.h"
#include "storage/json_text.h"
#include "storage/recipients.h"
#include "storage/template_names.h"

namespace zelvor {

void write_form_value(AppState& state, std::string_view key, const std::string& value)
{
    state.form[std::string(key)] = value;
    _save_current_form_state_for_active_recipient(state);
}

void _save_current_form_state_for_active_recipient(AppState& state)
{
    const std::string key = name_key(state.active_recipient_name);
    if (!key.empty())
        state.recipient_form_states[key] = state.form;
}

void remember_default_form_states(AppState& state, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        const std::string key = name_key(name);
        // The test comes before emplace so that a default state is built only for a key that lacks
        // one; a name listed twice gets it once, and values already remembered are never replaced.
        if (!key.empty() && !state.recipient_form_states.contains(key))
            state.recipient_form_states.emplace(key, _get_default_form_state_for_recipient(name));
    }
}

void _restore_form_state_for_recipient(AppState& state, const std::string& name, const FormFieldWriter& write)
{
    const std::string key = name_key(name);
    if (key.empty())
        return;
    auto found = state.recipient_form_states.find(key);
    if (found == state.recipient_form_states.end())
        found = state.recipient_form_states.emplace(key, _get_default_form_state_for_recipient(name)).first;
    // A copy: each write below is remembered in its turn and replaces the stored state.
    const FormValues remembered = found->second;
    for (std::string_view field : FORM_FIELD_KEYS) {
        const auto value = remembered.find(field);
        if (value == remembered.end())
            continue;
        if (write)
            write(field, value->second);
        else
            write_form_value(state, field, value->second);
    }
}

std::optional<Json> select_recipient(AppState& state, const std::string& name, const FormFieldWriter& write)
{
    RecipientStoreReading reading(state);
    state.recipient_selection = name;
    // Must run while the old name is still active: after the name changes below, this call would
    // store the old form under the new recipient.
    _save_current_form_state_for_active_recipient(state);
    std::optional<Json> record = get_recipient_by_name(state, name);
    if (record) {
        state.active_template_name = _get_layout_name(state, &*record);
        // Active before the restore: its writes are remembered under the new recipient.
        state.active_recipient_name = member_text(*record, "name");
        _restore_form_state_for_recipient(state, state.active_recipient_name, write);
    }
    // A layout that can't be completed is reported by the operation that draws it.
    try {
        // A throw here also skips the completion of the current layout, but the selection and the
        // restored form stay in effect.
        if (record)
            complete_recipient_layout_in_place(state, &*record);
        complete_current_layout_in_place(state);
    } catch (const std::exception&) {
    }
    return record;
}

}  // namespace zelvor
