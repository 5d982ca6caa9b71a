/*
 * Decides which template name a recipient leads to and whether the work counts as ruvo, then fills
 * in label texts to match. A name is resolved from the selection through its record, where a
 * built-in recipient's family outranks the template written in the record. capture_ruvo_context
 * gathers the selection and the resolved template into a RuvoContext. The text defaults ask that
 * context, together with the layout's background file name, to choose between the English and the
 * German set.
 */
#include "storage/template_names.h"

#include "core/user_error.h"
#include "storage/json_text.h"
#include "storage/recipients.h"

#include <QString>

namespace zelvor {

namespace {

constexpr const char* KELVARDIN_A5 = "kelvardin_a5";
constexpr const char* KELVARDIN_A5_TEST = "kelvardin_a5_test";

bool contains_ruvo(std::string_view lower_text)
{
    return lower_text.find("ruvo") != std::string_view::npos;
}

bool is_stored(const AppState& state, const std::string& name)
{
    return state.layouts.is_object() && state.layouts.contains(name);
}

// Values pair with PROFILE_TEXT_KEYS by position, so the order of each table matters: index 5 is
// ean_label, "EAN" in one set and "GTIN (02)" in the other. The key list and the tables must
// change length together.
Json text_set(const char* const (&values)[11])
{
    Json texts = Json::object();
    for (std::size_t i = 0; i < PROFILE_TEXT_KEYS.size(); ++i)
        texts[PROFILE_TEXT_KEYS[i]] = values[i];
    return texts;
}

}  // namespace

Json german_profile_texts()
{
    static const char* const values[11] = {
        "Absender",      "Zelvor Sp. z o.o.", "ul. Lipowa 12", "10-101 Krzemlin",
        "Poland",        "EAN",               "Auftrags-Nr",   "Nettowicht (kg) pro Palette",
        "Bestellnummer", "Stück pro Palette", "Herstellungsdatum"};
    return text_set(values);
}

Json english_profile_texts()
{
    static const char* const values[11] = {
        "Supplier",           "Zelvor Sp. z o.o.",        "ul. Lipowa 12",          "10-101 Krzemlin",
        "Poland",             "GTIN (02)",                "Bags number",            "Gross weight (3103)",
        "Order number (400)", "Quantity per pallet (37)", "Date of production (11)"};
    return text_set(values);
}

std::string file_stem_of(std::string_view path)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Leading dots belong to the name: ".hidden" has no extension.
    const std::size_t first = name.find_first_not_of('.');
    const std::size_t dot = name.rfind('.');
    // Cuts only when the last dot lies after the first character that is not a dot. In
    // "Ruvo.Back.png" 9 > 0 holds and leaves "Ruvo.Back"; in ".hidden" 0 > 1 fails. A name of dots
    // alone stays whole.
    if (first != std::string_view::npos && dot != std::string_view::npos && dot > first)
        name = name.substr(0, dot);
    return std::string(name);
}

bool RuvoContext::holds_for(const Json* layout) const
{
    // Works on a copy, so one context can be asked about many layouts without a background name
    // carrying over to the next.
    std::string joined = joined_names_;
    if (layout != nullptr && layout->is_object() && !layout->empty()) {
        const std::string stem = trimmed_lower_text(file_stem_of(member_text(*layout, "background_image_path")));
        // The blank keeps the parts apart: without it a name ending in "ru" and a stem starting
        // with "vo" would together read as "ruvo".
        if (!stem.empty())
            joined += (joined.empty() ? "" : " ") + stem;
    }
    return contains_ruvo(joined);
}

std::string _preferred_base_template_name(const AppState& state)
{
    if (is_stored(state, KELVARDIN_A5))
        return KELVARDIN_A5;
    if (is_stored(state, KELVARDIN_A5_TEST))
        return KELVARDIN_A5_TEST;
    // Returned even when neither template is stored, so a caller must be ready for a name that has
    // no layout.
    return KELVARDIN_A5;
}

std::string _preferred_ruvo_template_name(const AppState& state)
{
    // The first stored name wins: with recipient_ruvo and recipient_ruvo_2 stored, the result is
    // recipient_ruvo_2.
    for (const char* name : {"recipient_ruvo_3", "recipient_ruvo_2", "recipient_ruvo"})
        if (is_stored(state, name))
            return name;
    return "recipient_ruvo_3";
}

// The caller must pass `key` through name_key first, as only the table's side is converted here.
const BuiltinRecipient* find_builtin_recipient(std::string_view key)
{
    for (const BuiltinRecipient& recipient : BUILTIN_RECIPIENTS)
        if (name_key(recipient.name) == key)
            return &recipient;
    return nullptr;
}

std::string builtin_template_name(const AppState& state, const BuiltinRecipient& recipient)
{
    // There is no default case, so that the compiler can warn when a family is added without a
    // case of its own.
    switch (recipient.family) {
    case BuiltinTemplateFamily::kelvardin:
        return _preferred_base_template_name(state);
    case BuiltinTemplateFamily::ruvo:
        break;
    }
    return _preferred_ruvo_template_name(state);
}

std::vector<std::string> ruvo_template_names(const AppState& state)
{
    std::vector<std::string> names;
    if (!state.layouts.is_object())
        return names;
    for (const auto& [name, layout] : state.layouts.items()) {
        (void)layout;
        if (QString::fromStdString(name).toLower().contains(QStringLiteral("recipient_ruvo")))
            names.push_back(name);
    }
    return names;
}

bool _is_ruvo_layout_name(const std::optional<std::string>& template_name)
{
    return template_name && contains_ruvo(trimmed_lower_text(*template_name));
}

std::string _get_layout_name(const AppState& state, const Json* recipient)
{
    if (recipient != nullptr && recipient->is_object() && !recipient->empty()) {
        // A built-in name decides before the record's own `template` is looked at: a record "RUVO"
        // naming kelvardin_a5 still gets a ruvo template.
        if (const BuiltinRecipient* builtin = find_builtin_recipient(name_key(member_text(*recipient, "name"))))
            return builtin_template_name(state, *builtin);
        const std::string template_name = member_text(*recipient, "template");
        if (!template_name.empty())
            return template_name;
    }
    return _preferred_base_template_name(state);
}

std::string _get_current_template_name(const AppState& state)
{
    // A selection without a record does not end the search; the last active template is used as
    // long as it is stored, then the base template.
    if (state.recipient_selection) {
        const std::optional<Json> record = get_recipient_by_name(state, *state.recipient_selection);
        if (record)
            return _get_layout_name(state, &*record);
    }
    const std::string active = trimmed_text(state.active_template_name);
    if (!active.empty() && is_stored(state, active))
        return active;
    return _preferred_base_template_name(state);
}

// The selection text counts even when no record bears it. A selection "ruvo" with the template
// recipient_ruvo_3 gives "ruvo recipient_ruvo_3"; empty parts are left out, so no stray blanks
// arise.
RuvoContext capture_ruvo_context(const AppState& state)
{
    std::string joined;
    const auto add = [&joined](const std::string& text) {
        const std::string part = trimmed_lower_text(text);
        if (!part.empty())
            joined += (joined.empty() ? "" : " ") + part;
    };
    add(state.recipient_selection.value_or(std::string()));
    add(_get_current_template_name(state));
    return RuvoContext(std::move(joined));
}

bool _is_ruvo_template_context(const AppState& state, const Json* layout)
{
    return capture_ruvo_context(state).holds_for(layout);
}

Json _get_profile_text_defaults(const RuvoContext& context, const Json* layout,
                                const std::optional<std::string>& template_name)
{
    // Either test is enough: a ruvo template name gives the English set even when the context says
    // otherwise.
    if (_is_ruvo_layout_name(template_name) || context.holds_for(layout))
        return english_profile_texts();
    return german_profile_texts();
}

void _apply_profile_text_defaults(const RuvoContext& context, Json& layout, bool force,
                                  const std::optional<std::string>& template_name)
{
    if (!layout.is_object())
        throw UserError("Niepoprawny układ etykiety: oczekiwano obiektu JSON, a jest " + json_kind_name(layout) +
                        ".");
    if (!layout.contains("texts"))
        layout["texts"] = Json::object();
    // Taken after the insertion above, and no key is added to `layout` itself from here on, since
    // that could move the object this reference names.
    Json& texts = layout["texts"];
    if (!texts.is_object())
        throw UserError("Niepoprawny układ etykiety: „texts” musi być obiektem JSON, a jest " +
                        json_kind_name(texts) + ".");
    const Json defaults = _get_profile_text_defaults(context, &layout, template_name);
    for (const auto& [key, text] : defaults.items()) {
        const auto present = texts.find(key);
        // A missing key or a text of blanks counts as blank. A value of another type, such as a
        // number, is kept unless `force` is set.
        const bool blank = present == texts.end() ||
                           (present->is_string() && trimmed_text(present->get<std::string>()).empty());
        if (force || blank)
            texts[key] = text;
    }
}

}  // namespace zelvor
