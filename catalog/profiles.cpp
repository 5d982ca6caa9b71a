/*
 * Moves data between the stores and a set of profile files, each holding a recipient, a layout and
 * a layout name. A synchronization first writes the built-in recipients' profiles out of the
 * stores, then loads the files from the shipped and the own folder, and finally merges them into
 * layouts and recipients. Files are keyed by lower-case stem, recipients by name_key and layouts
 * by name; the later entry wins for each. The stores are saved at the end, and only the ones that
 * changed.
 */
#include "catalog/profiles.h"

#include "catalog/default_layouts.h"
#include "catalog/stored_layout_completion.h"
#include "core/user_error.h"
#include "layout/layout_defaults.h"
#include "storage/data_dir.h"
#include "storage/json_compare.h"
#include "storage/json_file.h"
#include "storage/json_text.h"
#include "storage/layout_store.h"
#include "storage/builtin_recipients.h"
#include "storage/recipients.h"
#include "storage/template_names.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace zelvor {

namespace {

#ifdef Q_OS_WIN
constexpr bool PATHS_IGNORE_CASE = true;
#else
constexpr bool PATHS_IGNORE_CASE = false;
#endif

// Maps each name key to a position in the array. With the same key at 0 and 2, the later
// assignment leaves 2. Positions stay valid while records are only appended, which is what the
// merge does.
std::map<std::string, std::size_t> index_by_name(const Json& recipients)
{
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < recipients.size(); ++i)
        index[name_key(member_text(recipients[i], "name"))] = i;
    return index;
}

// Ignores case on all platforms, so "Alfa.json" and "alfa.json" share the key "alfa".
std::string payload_key(const QString& file_name)
{
    return lower_text(file_stem_of(file_name.toStdString()));
}

}  // namespace

bool is_profile_file_name(const QString& name)
{
    const QString suffix = QStringLiteral(".json");
    // A bare ".json" has no name before the suffix; hidden names count like any other.
    return name.size() > suffix.size() &&
           name.endsWith(suffix, PATHS_IGNORE_CASE ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// Also creates the folder, so callers can list it or write to it straight away.
QString _profiles_dir(const AppState& state)
{
    make_folder(state.paths.profiles_dir);
    return state.paths.profiles_dir;
}

// The order sets the precedence: the own folder comes last, so its files replace shipped ones with
// the same key.
QStringList _profile_dirs(const AppState& state)
{
    QStringList dirs;
    if (!state.paths.base_dir.isEmpty()) {
        const QString shipped = QDir(state.paths.base_dir).filePath(QStringLiteral("profiles"));
        if (QFileInfo(shipped).isDir())
            dirs.push_back(shipped);
    }
    const QString own = _profiles_dir(state);
    // Canonical paths resolve links, so one folder reached in two ways is read once. They are
    // empty for a missing folder, which is why the own folder is created first.
    const bool same = !dirs.isEmpty() && QFileInfo(dirs.front()).canonicalFilePath() == QFileInfo(own).canonicalFilePath();
    if (!same)
        dirs.push_back(own);
    return dirs;
}

QStringList sorted_profile_file_names(QStringList names)
{
    // The order decides which of two files with the same key wins. In byte order "B.json" comes
    // before "a.json"; with case ignored it comes after.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        if (PATHS_IGNORE_CASE)
            return lower_text(a.toStdString()) < lower_text(b.toStdString());
        return a.toStdString() < b.toStdString();  // code point order, as UTF-8 bytes compare
    });
    return names;
}

// Returns one payload per key, in the order the keys first appeared. If the shipped folder has
// alfa and beta and the own folder has alfa and gamma, the result is alfa (own content), beta,
// gamma.
ProfilePayloads _load_profile_payloads(const AppState& state)
{
    ProfilePayloads payloads;
    std::map<std::string, std::size_t> position;
    for (const QString& folder : _profile_dirs(state)) {
        const QDir dir(folder);
        QStringList names;
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
            if (is_profile_file_name(name))
                names.push_back(name);
        for (const QString& name : sorted_profile_file_names(names)) {
            Json payload;
            try {
                payload = read_json_file(dir.filePath(name));
            } catch (const UserError&) {
                continue;  // a broken profile file must not stop the others
            }
            if (!payload.is_object())
                continue;
            const std::string key = payload_key(name);
            const auto known = position.find(key);
            if (known != position.end()) {
                // Replaces the whole payload but keeps its place; the members of the two files
                // aren't mixed.
                payloads[known->second].second = std::move(payload);
            } else {
                // The size is read before the append, so it is the index of the new entry.
                position[key] = payloads.size();
                payloads.emplace_back(key, std::move(payload));
            }
        }
    }
    return payloads;
}

void _export_builtin_profiles_if_missing(AppState& state)
{
    const Json recipients = recipients_now(state)->records;
    const auto index = index_by_name(recipients);
    const RuvoContext context = capture_ruvo_context(state);
    const QDir folder(_profiles_dir(state));
    for (const BuiltinRecipient& builtin : BUILTIN_RECIPIENTS) {
        const std::string template_name = builtin_template_name(state, builtin);
        // Without a stored layout object there is nothing to export, and testing first keeps
        // operator[] from adding an empty entry.
        if (!state.layouts.contains(template_name) || !state.layouts[template_name].is_object())
            continue;
        Json recipient;
        const auto stored = index.find(name_key(builtin.name));
        if (stored != index.end()) {
            recipient = recipients[stored->second];
        } else {
            // With no stored record the profile gets the built-in name and blank address and
            // country.
            recipient = Json::object();
            recipient["name"] = std::string(builtin.name);
            recipient["address"] = "";
            recipient["country"] = "";
        }
        // Set for a stored record too, so the recipient's template and layout_name in the file
        // always agree.
        recipient["template"] = template_name;

        // Completed as a copy, so exporting doesn't alter the layout in memory.
        Json layout = state.layouts[template_name];
        complete_stored_layout(layout, context, template_name, state.paths);
        Json payload = Json::object();
        payload["recipient"] = std::move(recipient);
        payload["layout_name"] = template_name;
        payload["layout"] = std::move(layout);
        // Built from pointer and length, so the slug needs no terminating zero.
        const QString slug =
            QString::fromUtf8(builtin.profile_slug.data(), static_cast<qsizetype>(builtin.profile_slug.size()));
        write_json_file(folder.filePath(slug + ".json"), payload);
    }
}

void _synchronize_profiles_from_files(AppState& state)
{
    // Must run before the loading, so that the files it writes are among the payloads read.
    _export_builtin_profiles_if_missing(state);
    const ProfilePayloads payloads = _load_profile_payloads(state);
    if (payloads.empty())
        return;

    Json recipients = recipients_now(state)->records;
    auto index = index_by_name(recipients);
    const RuvoContext context = capture_ruvo_context(state);
    bool layouts_changed = false;
    bool recipients_changed = false;

    for (const auto& [key, payload] : payloads) {
        (void)key;
        // The top-level name takes precedence; the recipient's template stands in for it only when
        // the recipient has a name.
        std::string layout_name = trimmed_text(member_text(payload, "layout_name"));
        std::string recipient_name;
        const auto recipient = payload.find("recipient");
        const bool has_recipient = recipient != payload.end() && recipient->is_object();
        if (has_recipient) {
            recipient_name = trimmed_text(member_text(*recipient, "name"));
            if (!recipient_name.empty() && layout_name.empty())
                layout_name = trimmed_text(member_text(*recipient, "template"));
        }

        const auto layout = payload.find("layout");
        if (layout != payload.end() && layout->is_object() && !layout_name.empty()) {
            Json completed = *layout;
            bool usable = true;
            // Completed before the comparison, so a profile that merely leaves out defaults equals
            // its stored, completed form and doesn't cause a write at every start. When completion
            // fails only the layout is skipped; the recipient below is still merged.
            try {
                _ensure_layout_defaults(completed, context);
            } catch (const UserError&) {
                usable = false;  // a layout that can't be completed counts as a member of the wrong kind
            }
            if (usable && (!state.layouts.contains(layout_name) || !json_equal(state.layouts[layout_name], completed))) {
                state.layouts[layout_name] = std::move(completed);
                layouts_changed = true;
            }
        }

        // A layout without a named recipient is complete at this point. Past this line the
        // recipient iterator is valid, because the name is filled only from an object that was
        // found.
        if (recipient_name.empty())
            continue;
        Json incoming = Json::object();
        incoming["name"] = recipient_name;
        incoming["address"] = member_text(*recipient, "address");
        incoming["country"] = member_text(*recipient, "country");
        // With a layout name the recipient is tied to the layout of the same profile. Otherwise
        // the template text was blank after trimming and is passed on as it stands.
        incoming["template"] = layout_name.empty() ? member_text(*recipient, "template") : layout_name;

        const std::string recipient_key = name_key(recipient_name);
        const auto known = index.find(recipient_key);
        if (known == index.end()) {
            // Indexed at once, so a later payload with the same recipient name updates this record
            // instead of adding a second one.
            index[recipient_key] = recipients.size();
            recipients.push_back(std::move(incoming));
            recipients_changed = true;
            continue;
        }
        Json& record = recipients[known->second];
        // Covers just the four fields built above; other members of the stored record stay. Blank
        // incoming values count as well, so an empty address in the profile replaces a stored one.
        for (const auto& [field, value] : incoming.items()) {
            if (member_text(record, field) != value.get<std::string>()) {
                record[field] = value;
                recipients_changed = true;
            }
        }
    }
    // Layouts are saved first, so recipients.json isn't written with a new template name if saving
    // the layouts throws.
    if (layouts_changed)
        save_layouts(state.paths.layouts_path, DEFAULT_LAYOUTS, state.layouts);
    if (recipients_changed)
        save_recipients(state, recipients);
}

}  // namespace zelvor
