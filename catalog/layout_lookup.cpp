/*
 * Turns a recipient, or the active template name, into a stored layout completed with defaults.
 * The reading calls complete a copy, while the two in-place calls complete the entry in
 * state.layouts itself. The calls for the current template name don't fall back to another layout
 * when that name isn't stored.
 */
#include "catalog/layout_lookup.h"

#include "core/user_error.h"
#include "layout/layout_defaults.h"
#include "storage/template_names.h"

namespace zelvor {

namespace {

bool is_stored(const AppState& state, const std::string& name)
{
    return state.layouts.is_object() && state.layouts.contains(name);
}

}  // namespace

std::string resolved_layout_name(const AppState& state, const Json* recipient)
{
    const std::string name = recipient != nullptr ? _get_layout_name(state, recipient) : state.active_template_name;
    if (is_stored(state, name))
        return name;
    const std::string base_name = _preferred_base_template_name(state);
    if (is_stored(state, base_name))
        return base_name;
    // Reached when neither name is stored; a store that isn't an object has no keys to offer and
    // counts as empty.
    if (!state.layouts.is_object() || state.layouts.empty())
        throw UserError("Brak szablonów w data/layouts.json");
    return state.layouts.begin().key();
}

Json _get_layout(const AppState& state, const Json* recipient)
{
    Json layout = state.layouts.at(resolved_layout_name(state, recipient));
    _ensure_layout_defaults(state, layout);
    return layout;
}

std::optional<Json> _get_current_layout_for_edit(const AppState& state)
{
    const std::string name = _get_current_template_name(state);
    if (!is_stored(state, name))
        return std::nullopt;
    Json layout = state.layouts.at(name);
    _ensure_layout_defaults(state, layout);
    return layout;
}

Json complete_recipient_layout_in_place(AppState& state, const Json* recipient)
{
    const std::string name = resolved_layout_name(state, recipient);
    // The resolved name is known to exist, so operator[] can't add a null entry here.
    return _ensure_layout_defaults(state, state.layouts[name]);  // a copy: the store may grow later
}

void complete_current_layout_in_place(AppState& state)
{
    const std::string name = _get_current_template_name(state);
    if (is_stored(state, name))
        _ensure_layout_defaults(state, state.layouts[name]);
}

}  // namespace zelvor
