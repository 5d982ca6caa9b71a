#include "ui/recipient_selection.h"

#include "app/form_rows.h"
#include "app/current_recipient.h"
#include "storage/json_text.h"
#include "storage/recipients.h"
#include "storage/template_names.h"
#include "ui/generation.h"
#include "ui/sscc_register_view.h"
#include "ui/workspace_stages.h"

namespace zelvor {

FormFieldWriter window_form_writer(WindowState& state)
{
    return [&state](std::string_view key, const std::string& value) { state.var(key).set(value); };
}

void _on_form_var_changed(WindowContext& context)
{
    _save_current_form_state_for_active_recipient(context.state.app);
}

void _refresh_input_fields_for_current_layout(WindowContext& context)
{
    RecipientStoreReading reading(context.state.app);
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
    RecipientStoreReading reading(context.state.app);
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
    RecipientStoreReading reading(context.state.app);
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
    // The selection, the refreshes and the generation after it share one reading of the store.
    RecipientStoreReading reading(state.app);
    select_recipient(state.app, state.recipient_var.text(), window_form_writer(state));
    // The restored form continues the register's series unless its start was typed.
    offer_sscc_start_in_form(context);
    _refresh_template_text_fields(context);
    _refresh_form_labels(context);
    if (context.preview->shows_something())
        generate(context);
}

void _initialize_recipient_form_state_tracking(WindowContext& context)
{
    WindowState& state = context.state;
    RecipientStoreReading reading(state.app);
    const std::vector<std::string> names = get_recipient_names(state.app);
    remember_default_form_states(state.app, names);
    for (std::string_view key : FORM_FIELD_KEYS)
        QObject::connect(&state.var(key), &ObservableText::changed, &state.var(key),
                         [&context] { _on_form_var_changed(context); });
    std::string current = state.recipient_var.text();
    if (trimmed_text(current).empty() && !names.empty()) {
        current = names.front();
        state.recipient_var.set(current);
    }
    if (trimmed_text(current).empty())
        return;
    // The first recipient becomes current exactly as after choosing it; nothing is generated.
    select_recipient(state.app, current, window_form_writer(state));
    offer_sscc_start_in_form(context);
    _refresh_template_text_fields(context);
    _refresh_form_labels(context);
}

}  // namespace zelvor
