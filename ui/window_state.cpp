#include "ui/window_state.h"

#include "core/form_values.h"
#include "storage/template_names.h"

#include <stdexcept>

namespace zelvor {

WindowState::WindowState(AppState state) : app(std::move(state))
{
    header_status_var.set(initial_header_status());
    show_validation(initial_validation_texts());
    for (std::string_view key : FORM_FIELD_KEYS) {
        auto text = std::make_unique<ObservableText>(QString::fromStdString(form_value(app.form, key)));
        const std::string name(key);
        QObject::connect(text.get(), &ObservableText::changed, text.get(),
                         [this, name](const QString& value) { app.form[name] = value.toStdString(); });
        vars_.emplace(name, std::move(text));
    }
    for (const char* key : PROFILE_TEXT_KEYS)
        text_vars_.emplace(key, std::make_unique<ObservableText>());
    QObject::connect(&recipient_var, &ObservableText::changed, &recipient_var,
                     [this](const QString& value) { app.recipient_selection = value.toStdString(); });
}

ObservableText& WindowState::var(std::string_view key)
{
    const auto found = vars_.find(key);
    if (found == vars_.end())
        throw std::out_of_range("no form field " + std::string(key));
    return *found->second;
}

ObservableText& WindowState::text_var(std::string_view key)
{
    const auto found = text_vars_.find(key);
    if (found == text_vars_.end())
        throw std::out_of_range("no layout text " + std::string(key));
    return *found->second;
}

FormValues WindowState::capture_form() const
{
    FormValues values;
    for (const auto& [key, text] : vars_)
        values[key] = text->text();
    return values;
}

void WindowState::apply_form(const FormValues& values)
{
    for (std::string_view key : FORM_FIELD_KEYS) {
        const auto found = values.find(key);
        if (found != values.end())
            var(key).set(found->second);
    }
}

void WindowState::show_validation(const ValidationTexts& texts)
{
    validation_status_line.set(texts.status_line);
    validation_code_1.set(texts.code_1);
    validation_code_2.set(texts.code_2);
    validation_sscc.set(texts.sscc);
    validation_status.set(texts.status);
}

}  // namespace zelvor
