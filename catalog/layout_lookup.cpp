#include "catalog/layout_lookup.h"

#include "core/user_error.h"
#include "layout/layout_defaults.h"
#include "storage/template_names.h"

namespace zelvor {

Json _get_layout(AppState& state, const Json* recipient)
{
    const std::string name = recipient != nullptr ? _get_layout_name(state, recipient) : state.active_template_name;
    if (state.layouts.is_object() && state.layouts.contains(name)) {
        state.active_template_name = name;
        return _ensure_layout_defaults(state, state.layouts[name]);
    }
    const std::string base_name = _preferred_base_template_name(state);
    if (state.layouts.is_object() && state.layouts.contains(base_name)) {
        state.active_template_name = base_name;
        return _ensure_layout_defaults(state, state.layouts[base_name]);
    }
    if (!state.layouts.is_object() || state.layouts.empty())
        throw UserError("Brak szablonów w data/layouts.json");
    return _ensure_layout_defaults(state, state.layouts.begin().value());
}

std::optional<Json> _get_current_layout_for_edit(AppState& state)
{
    const std::string name = _get_current_template_name(state);
    if (!state.layouts.is_object() || !state.layouts.contains(name))
        return std::nullopt;
    state.active_template_name = name;
    return _ensure_layout_defaults(state, state.layouts[name]);
}

}  // namespace zelvor
