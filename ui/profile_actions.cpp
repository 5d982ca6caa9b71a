#include "ui/profile_actions.h"

#include "catalog/profile_import.h"
#include "core/user_error.h"
#include "storage/json_file.h"
#include "storage/json_text.h"
#include "storage/recipients.h"
#include "app/current_recipient.h"
#include "ui/recipient_selection.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace zelvor {

namespace {

// The recipient name inside a profile file, trimmed; empty when it has none.
std::string profile_recipient_name(const QString& file)
{
    try {
        const Json payload = parse_json_bytes(read_file_bytes_or_throw(file), file);
        if (payload.is_object() && payload.contains("recipient") && payload["recipient"].is_object())
            return trimmed_text(member_text(payload["recipient"], "name"));
    } catch (const std::exception&) {
    }
    return {};
}

}  // namespace

void _refresh_profile_list_after_sync(WindowContext& context, const std::optional<std::string>& preferred)
{
    WindowState& state = context.state;
    RecipientStoreReading reading(state.app);
    const std::vector<std::string> names = get_recipient_names(state.app);
    QComboBox* combo = context.data_stage.recipient_combo;
    const QString shown = state.recipient_var.value();
    combo->clear();
    for (const std::string& name : names)
        combo->addItem(QString::fromStdString(name));
    remember_default_form_states(state.app, names);

    auto listed = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    std::optional<std::string> chosen;
    const std::string wanted = preferred ? trimmed_text(*preferred) : std::string();
    const std::string current = trimmed_text(shown.toStdString());
    if (!wanted.empty() && listed(wanted))
        chosen = wanted;
    else if (listed(current))
        chosen = current;
    else if (!names.empty())
        chosen = names.front();
    if (!chosen) {
        state.recipient_var.set(QString());
        return;
    }
    state.recipient_var.set(*chosen);
    _on_recipient_changed(context);
}

namespace {

void import_profile_from(WindowContext& context, const QString& file)
{
    // The import, the new recipient list and the selection after it share one reading of the store.
    RecipientStoreReading reading(context.state.app);
    QString copied;
    try {
        copied = zelvor::import_profile_file(context.state.app, file);
    } catch (const std::exception& error) {
        context.show_error(QString::fromUtf8(error.what()));
        return;
    }
    _refresh_profile_list_after_sync(context, profile_recipient_name(copied));
    context.services.show_information(context.window, PROFILE_IMPORTED_TITLE,
                                      QString::fromStdString(profile_imported_message(copied)));
}

}  // namespace

QString profile_dialog_folder(const WindowContext& context)
{
    if (!context.last_profile_folder.isEmpty() && QFileInfo(context.last_profile_folder).isDir())
        return context.last_profile_folder;
    // Not the program's own folder, where the file dialog would open by itself.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void import_profile_file(WindowContext& context)
{
    const std::optional<QString> file = context.services.choose_profile_file(context.window, profile_dialog_folder(context));
    if (!file)
        return;
    context.last_profile_folder = QFileInfo(*file).absolutePath();
    import_profile_from(context, *file);
}

void offer_profile_import(WindowContext& context, const QString& file)
{
    const QString shown = display_path(QFileInfo(file).absoluteFilePath());
    if (!context.services.confirm(context.window, PROFILE_IMPORT_DIALOG_TITLE,
                                  QString::fromUtf8("Wgrać profil odbiorcy z pliku „%1”?").arg(shown), "Wgraj"))
        return;
    import_profile_from(context, file);
}

void open_profiles_folder(WindowContext& context)
{
    try {
        zelvor::open_profiles_folder(context.state.app);
    } catch (const std::exception& error) {
        context.show_error(QString::fromUtf8(error.what()));
    }
}

}  // namespace zelvor
