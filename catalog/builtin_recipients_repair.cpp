#include "catalog/builtin_recipients_repair.h"

#include "storage/json_text.h"
#include "storage/recipients.h"
#include "storage/template_names.h"

#include <map>
#include <string>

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
    Json recipients = load_recipients(state.paths.recipients_path);
    const std::string kelvardin_template = _preferred_base_template_name(state);
    const std::string ruvo_template = _preferred_ruvo_template_name(state);
    const std::pair<std::string, Json> expected[] = {
        {"molkerei kelvardin eg",
         recipient_record("Molkerei Kelvardin eG", "49999 Hollenbrak", "Germany", kelvardin_template)},
        {"ruvo", recipient_record("ruvo", "", "", ruvo_template)},
    };

    std::map<std::string, std::size_t> index;  // a later record with the same key wins
    for (std::size_t i = 0; i < recipients.size(); ++i)
        index[name_key(member_text(recipients[i], "name"))] = i;

    bool changed = false;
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
        if (key == "ruvo" && !ruvo_template.empty())
            changed = enforce_template(stored, ruvo_template) || changed;
        else if (key == "molkerei kelvardin eg")
            changed = enforce_template(stored, kelvardin_template) || changed;
    }
    if (changed)
        save_recipients(state.paths.recipients_path, recipients);
}

}  // namespace zelvor
