#include "ui/recipient_selection.h"

#include "app/form_rows.h"
#include "storage/form_state.h"
#include "storage/json_text.h"
#include "storage/recipients.h"
#include "storage/template_names.h"
#include "ui/generation.h"
#include "ui/workspace_stages.h"

namespace zelvor {

void _save_current_form_state_for_active_recipient(WindowContext& context)
{
    WindowState& state = context.state;
    const std::string key = name_key(state.app.active_recipient_name);
    if (key.empty())
        return;
    state.app.recipient_form_states[key] = state.capture_form();
}

void _on_form_var_changed(WindowContext& context)
{
    _save_current_form_state_for_active_recipient(context);
}

void _restore_form_state_for_recipient(WindowContext& context, const std::string& name)
{
    WindowState& state = context.state;
    const std::string key = name_key(name);
    if (key.empty())
        return;
    auto found = state.app.recipient_form_states.find(key);
    if (found == state.app.recipient_form_states.end())
        found = state.app.recipient_form_states.emplace(key, _get_default_form_state_for_recipient(name)).first;
    // A copy: each write below is remembered in its turn and replaces the stored state.
    const FormValues remembered = found->second;
    state.apply_form(remembered);
}

void remember_default_form_states(WindowContext& context, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        const std::string key = name_key(name);
        if (!key.empty() && !context.state.app.recipient_form_states.contains(key))
            context.state.app.recipient_form_states.emplace(key, _get_default_form_state_for_recipient(name));
    }
}

void _refresh_input_fields_for_current_layout(WindowContext& context)
{
    const bool data_stage = context.current_workspace_section == "data";
    std::set<std::string> active;
    if (data_stage) {
        try {
            active = active_field_keys_for_selection(context.state.app);
        } catch (const std::exception&) {
            active = default_active_field_keys();  // a layout that can't be completed still shows the form
        }
    }
    for (auto& [key, row] : context.data_stage.field_rows) {
        const bool visible = data_stage && active.contains(key);
        row.label_cell->setVisible(visible);
        row.entry_cell->setVisible(visible);
    }
}

void _refresh_template_text_fields(WindowContext& context)
{
    std::map<std::string, std::string> texts;
    try {
        texts = template_texts_for_current_layout(context.state.app);
    } catch (const std::exception&) {
    }
    for (const char* key : PROFILE_TEXT_KEYS)
        context.state.text_var(key).set(texts.contains(key) ? texts.at(key) : std::string());
    _refresh_input_fields_for_current_layout(context);
    _refresh_project_stage_for_current_layout(context.project_stage);
}

void _refresh_form_labels(WindowContext& context)
{
    std::map<std::string, std::string> labels;
    try {
        labels = form_row_labels(context.state.app);
    } catch (const std::exception&) {
        return;
    }
    for (auto& [key, row] : context.data_stage.field_rows) {
        const auto found = labels.find(key);
        if (found != labels.end())
            row.label->setText(QString::fromStdString(found->second));
    }
}

void _on_recipient_changed(WindowContext& context)
{
    WindowState& state = context.state;
    _save_current_form_state_for_active_recipient(context);
    const std::optional<Json> record = get_recipient_by_name(state.app.paths.recipients_path, state.recipient_var.text());
    if (record) {
        state.app.active_template_name = _get_layout_name(state.app, &*record);
        // Active before the restore: its writes are remembered under the new recipient.
        state.app.active_recipient_name = member_text(*record, "name");
        _restore_form_state_for_recipient(context, state.app.active_recipient_name);
    }
    _refresh_template_text_fields(context);
    _refresh_form_labels(context);
    if (context.preview->shows_something())
        generate(context);
}

void _initialize_recipient_form_state_tracking(WindowContext& context)
{
    WindowState& state = context.state;
    const std::vector<std::string> names = get_recipient_names(state.app.paths.recipients_path);
    remember_default_form_states(context, names);
    for (std::string_view key : FORM_FIELD_KEYS)
        QObject::connect(&state.var(key), &ObservableText::changed, &state.var(key),
                         [&context] { _on_form_var_changed(context); });
    std::string current = trimmed_text(state.recipient_var.text());
    if (current.empty() && !names.empty()) {
        current = names.front();
        state.recipient_var.set(current);
    }
    if (current.empty())
        return;
    state.app.active_recipient_name = current;
    _restore_form_state_for_recipient(context, current);
    _refresh_template_text_fields(context);
    _refresh_form_labels(context);
}

}  // namespace zelvor
