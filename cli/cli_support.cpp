#include "cli/cli_support.h"

#include "core/user_error.h"
#include "storage/form_state.h"
#include "storage/recipients.h"
#include "storage/template_names.h"

#include <cstdio>

namespace zelvor::cli {

QString ArgumentReader::take()
{
    if (at_end())
        throw UsageError("brakuje argumentu");
    return args_.at(index_++);
}

QString ArgumentReader::take_value(const QString& option)
{
    if (at_end())
        throw UsageError("brakuje wartości po " + option.toStdString());
    return take();
}

int ArgumentReader::take_int(const QString& option)
{
    bool ok = false;
    const int value = take_value(option).toInt(&ok);
    if (!ok)
        throw UsageError(option.toStdString() + " wymaga liczby całkowitej");
    return value;
}

void apply_field_override(FormValues& form, const QString& assignment)
{
    const auto eq = assignment.indexOf('=');
    const std::string key = assignment.left(eq).toStdString();
    if (eq < 0 || !is_form_field_key(key))
        throw UsageError("--field wymaga KLUCZ=WARTOŚĆ z kluczem pola formularza, a nie: " +
                         assignment.toStdString());
    form[key] = assignment.mid(eq + 1).toStdString();
}

void select_recipient(CliSession& session, const QString& name)
{
    AppState& state = session.state;
    const std::string wanted = name.toStdString();
    const std::optional<Json> record = get_recipient_by_name(state.paths.recipients_path, wanted);
    if (!record)
        throw UserError("Nie ma odbiorcy o nazwie \"" + wanted + "\" w recipients.json.");
    state.recipient_selection = wanted;
    state.active_template_name = _get_layout_name(state, &*record);
    state.active_recipient_name = record->value("name", std::string());
    state.form = _get_default_form_state_for_recipient(wanted);
}

void write_stdout(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void write_stderr(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace zelvor::cli
