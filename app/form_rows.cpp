#include "app/form_rows.h"

#include "catalog/layout_lookup.h"
#include "core/form_values.h"
#include "layout/layout_defaults.h"
#include "storage/json_text.h"
#include "storage/recipients.h"

#include <array>
#include <optional>

namespace zelvor {

namespace {

constexpr std::array<const char*, 9> SOURCE_FIELD_KEYS = {"product", "size",  "ean", "batch", "serial",
                                                          "weight",  "order", "qty", "date"};

// A barcode index as the rows read it: missing, empty or 0 is 1; unreadable is none.
std::optional<long long> row_barcode_index(const Json& element)
{
    const auto found = element.find("barcode_index");
    if (found == element.end() || found->is_null())
        return 1;
    long long index = 0;
    if (found->is_number_integer())
        index = found->get<long long>();
    else if (found->is_number_float())
        index = static_cast<long long>(found->get<double>());
    else if (found->is_string()) {
        const std::string text = trimmed_text(found->get<std::string>());
        if (text.empty())
            return 1;
        try {
            std::size_t used = 0;
            index = std::stoll(text, &used);
            if (used != text.size())
                return std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    } else
        return std::nullopt;
    return index == 0 ? 1 : index;
}

std::optional<Json> current_layout_copy(const AppState& state)
{
    return _get_current_layout_for_edit(state);
}

}  // namespace

std::set<std::string> default_active_field_keys()
{
    std::set<std::string> keys;
    for (std::string_view key : FORM_FIELD_KEYS)
        if (key != "serial")
            keys.emplace(key);
    return keys;
}

std::set<std::string> _get_active_field_keys_for_layout(const Json* layout, const RuvoContext& context)
{
    if (layout == nullptr || !layout->is_object())
        return default_active_field_keys();
    Json completed = *layout;
    _ensure_layout_defaults(completed, context);
    if (completed.value("mode", std::string()) != "elements" || !completed["elements"].is_array())
        return default_active_field_keys();

    std::set<std::string> keys;
    for (const Json& element : completed["elements"]) {
        if (!element.is_object())
            continue;
        const std::string source = member_text(element, "source");
        for (const char* key : SOURCE_FIELD_KEYS)
            if (source == key)
                keys.insert(key);
        const std::string type = member_text(element, "type");
        if (type == "barcode") {
            const std::optional<long long> index = row_barcode_index(element);
            if (index == 1)
                keys.insert({"qty", "date", "order"});
            else if (index == 2)
                keys.insert({"ean", "batch", "weight"});
            else if (index == 3)
                keys.insert({"prefix", "pallets", "sscc_start"});
        } else if (type == "text") {
            const std::string text = member_text(element, "text");
            // Appended rather than "literal" + a temporary: g++ 12 at -O3 warns falsely inside that operator.
            for (const char* key : SOURCE_FIELD_KEYS)
                if (text.find(std::string("{").append(key).append("}")) != std::string::npos)
                    keys.insert(key);
            if (text.find("{pallets_count}") != std::string::npos)
                keys.insert("pallets");
        }
    }
    return keys.empty() ? default_active_field_keys() : keys;
}

std::set<std::string> active_field_keys_for_selection(const AppState& state)
{
    std::optional<Json> recipient;
    if (state.recipient_selection)
        recipient = get_recipient_by_name(state, *state.recipient_selection);
    if (!recipient)
        return _get_active_field_keys_for_layout(nullptr, capture_ruvo_context(state));
    const Json layout = _get_layout(state, &*recipient);
    return _get_active_field_keys_for_layout(&layout, capture_ruvo_context(state));
}

std::map<std::string, std::string> template_texts_for_current_layout(const AppState& state)
{
    const std::optional<Json> layout = current_layout_copy(state);
    std::map<std::string, std::string> texts;
    for (const char* key : PROFILE_TEXT_KEYS) {
        std::string text;
        if (layout && layout->contains("texts") && (*layout)["texts"].is_object())
            text = member_text((*layout)["texts"], key);
        texts[key] = text;
    }
    return texts;
}

std::map<std::string, std::string> fixed_row_labels()
{
    return {{"product", "Produkt"},    {"size", "Size"},     {"prefix", "SSCC prefix"},
            {"sscc_start", "SSCC start"}, {"pallets", "Palety"}, {"serial", "Serial number"}};
}

std::map<std::string, std::string> row_labels_before_layout()
{
    std::map<std::string, std::string> labels;
    for (const auto& [key, label] : default_form_row_labels())
        labels[key] = label;
    return labels;
}

std::map<std::string, std::string> form_row_labels(const AppState& state)
{
    const std::optional<Json> layout = current_layout_copy(state);
    const std::map<std::string, std::string> texts = template_texts_for_current_layout(state);
    const Json defaults = _get_profile_text_defaults(capture_ruvo_context(state), layout ? &*layout : nullptr,
                                                     _get_current_template_name(state));
    std::map<std::string, std::string> labels = fixed_row_labels();
    for (const char* key : {"ean", "batch", "weight", "order", "qty", "date"}) {
        const std::string text_key = std::string(key) + "_label";
        std::string label = texts.at(text_key);
        if (label.empty())
            label = member_text(defaults, text_key);
        labels[key] = label;
    }
    return labels;
}

}  // namespace zelvor
