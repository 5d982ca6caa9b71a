#include "storage/recipients.h"

#include "core/user_error.h"
#include "storage/builtin_recipients.h"
#include "storage/data_dir.h"
#include "storage/json_file.h"
#include "storage/json_text.h"

#include <QFileInfo>

#include <set>

namespace zelvor {

Json recipient_record(const std::string& name, const std::string& address, const std::string& country,
                      const std::string& template_name)
{
    Json record = Json::object();
    record["name"] = name;
    record["address"] = address;
    record["country"] = country;
    record["template"] = template_name;
    return record;
}

namespace {

void create_with_builtins(const QString& recipients_path)
{
    make_folder(QFileInfo(recipients_path).absolutePath());
    write_json_file(recipients_path, builtin_recipients());
}

}  // namespace

Json builtin_recipients()
{
    Json list = Json::array();
    for (const BuiltinRecipient& recipient : BUILTIN_RECIPIENTS)
        list.push_back(recipient_record(std::string(recipient.name), std::string(recipient.address),
                                        std::string(recipient.country), std::string(recipient.fresh_template)));
    return list;
}

void check_recipient_store_shape(const Json& recipients, const QString& recipients_path)
{
    const std::string file = "Plik „" + display_path(recipients_path).toStdString() + "” ma niepoprawną zawartość: ";
    if (!recipients.is_array())
        throw UserError(file + "oczekiwano tablicy JSON z odbiorcami, a jest " + json_kind_name(recipients) + ".");
    for (std::size_t i = 0; i < recipients.size(); ++i) {
        const Json& record = recipients[i];
        const std::string which = "odbiorca nr " + std::to_string(i + 1);
        if (!record.is_object())
            throw UserError(file + which + " nie jest obiektem JSON, tylko: " + json_kind_name(record) + ".");
        const auto name = record.find("name");
        if (name == record.end())
            throw UserError(file + which + " nie ma pola „name”.");
        if (!name->is_string())
            throw UserError(file + which + " ma pole „name”, które nie jest tekstem, tylko: " +
                            json_kind_name(*name) + ".");
    }
}

void ensure_recipients_file(const QString& recipients_path)
{
    if (!QFileInfo::exists(recipients_path))
        create_with_builtins(recipients_path);
}

Json load_recipients(const QString& recipients_path)
{
    if (!QFileInfo::exists(recipients_path)) {
        create_with_builtins(recipients_path);
        return builtin_recipients();
    }
    Json recipients = read_json_file(recipients_path);
    // Checked before anything is appended, so a broken store is never rewritten.
    check_recipient_store_shape(recipients, recipients_path);

    std::set<std::string> present;
    for (const Json& record : recipients)
        present.insert(name_key(record["name"].get<std::string>()));
    bool appended = false;
    for (const Json& builtin : builtin_recipients()) {
        const std::string key = name_key(builtin["name"].get<std::string>());
        if (present.insert(key).second) {
            recipients.push_back(builtin);
            appended = true;
        }
    }
    if (appended)
        save_recipients(recipients_path, recipients);
    return recipients;
}

void save_recipients(const QString& recipients_path, const Json& recipients)
{
    make_folder(QFileInfo(recipients_path).absolutePath());
    write_json_file(recipients_path, recipients);
}

std::vector<std::string> get_recipient_names(const QString& recipients_path)
{
    std::vector<std::string> names;
    for (const Json& record : load_recipients(recipients_path))
        names.push_back(record["name"].get<std::string>());
    return names;
}

std::optional<Json> get_recipient_by_name(const QString& recipients_path, std::string_view name)
{
    for (Json& record : load_recipients(recipients_path))
        if (record["name"].get<std::string>() == name)
            return std::move(record);
    return std::nullopt;
}

}  // namespace zelvor
