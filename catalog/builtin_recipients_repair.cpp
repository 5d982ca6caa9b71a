#include "catalog/builtin_recipients_repair.h"

#include "storage/builtin_recipients.h"
#include "storage/json_text.h"
#include "storage/recipients.h"
#include "storage/template_names.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zelvor {

namespace {

constexpr const char* RECORD_FIELDS[] = {"name", "address", "country", "template"};

// Sets the `template` of a record when it isn't exactly that text.
bool enforce_template(Json& record, const std::string& template_name)
{
    const auto current = record.find("template");
    if (current != record.end() && current->is_string() && current->get_ref<const std::string&>() == template_name)
        return false;
    record["template"] = template_name;
    return true;
}

}  // namespace

void _repair_known_template_mappings(AppState& state)
{
    const std::shared_ptr<const RecipientList> reading = recipients_now(state);
    Json recipients = reading->records;
    std::vector<std::pair<std::string, Json>> expected;  // name key, record
    for (const BuiltinRecipient& builtin : BUILTIN_RECIPIENTS)
        expected.emplace_back(name_key(builtin.name),
                              recipient_record(std::string(builtin.name), std::string(builtin.address),
                                               std::string(builtin.country), builtin_template_name(state, builtin)));
    std::map<std::string, std::size_t> index;  // a later record with the same key wins
    for (std::size_t i = 0; i < recipients.size(); ++i)
        index[name_key(member_text(recipients[i], "name"))] = i;

    // Built-ins that the reading added are written here, the one repair of start-up.
    bool changed = reading->builtins_appended;
    for (const auto& [key, record] : expected) {
        const auto found = index.find(key);
        if (found == index.end()) {
            index[key] = recipients.size();
            recipients.push_back(record);
            changed = true;
            continue;
        }
        Json& stored = recipients[found->second];
        for (const char* field : RECORD_FIELDS) {
            const std::string wanted = record[field].get<std::string>();
            if (!wanted.empty() && trimmed_text(member_text(stored, field)) != wanted) {
                stored[field] = wanted;
                changed = true;
            }
        }
    }
    // Duplicates that the index didn't reach get the fixed templates too.
    for (Json& stored : recipients) {
        const std::string key = name_key(member_text(stored, "name"));
        for (const auto& [builtin_key, record] : expected)
            if (key == builtin_key)
                changed = enforce_template(stored, record["template"].get<std::string>()) || changed;
    }
    if (changed)
        save_recipients(state, recipients);
}

}  // namespace zelvor
