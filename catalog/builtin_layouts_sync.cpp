/*
 * Derives one element-based layout from a stored template and gives each ruvo template name its
 * own copy, with text defaults applied for that name. The canonical ruvo layout is the first
 * choice of base, so what the rebuild leaves alone in it spreads to the others. The result says
 * whether the store differed, and only then is it saved.
 */
#include "catalog/builtin_layouts_sync.h"

#include "catalog/default_layouts.h"
#include "catalog/stored_layout_completion.h"
#include "layout/layout_defaults.h"
#include "layout/ruvo_preset.h"
#include "storage/json_compare.h"
#include "storage/layout_store.h"
#include "storage/template_names.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zelvor {

bool _rebuild_ruvo_layouts(AppState& state)
{
    const std::string canonical = _preferred_ruvo_template_name(state);
    std::vector<std::string> targets = ruvo_template_names(state);
    if (std::find(targets.begin(), targets.end(), canonical) == targets.end())
        targets.push_back(canonical);

    const RuvoContext context = capture_ruvo_context(state);
    std::string base_name = canonical;
    if (!state.layouts.contains(base_name))
        base_name = _preferred_base_template_name(state);
    // Taken as a copy, so the edits below don't reach the store until a target is assigned.
    Json base = state.layouts.contains(base_name) ? state.layouts[base_name] : DEFAULT_LAYOUTS["kelvardin_a5"];
    complete_stored_layout(base, context, base_name, state.paths);
    base["mode"] = "elements";
    base["background_image_path"] = "";
    base["free_texts"] = Json::array();
    // Builds from the base itself, so the completion and the resets above have to come first.
    base["elements"] = _build_ruvo_elements_preset(base);
    _apply_profile_text_defaults(context, base, true, canonical);

    bool changed = false;
    for (const std::string& target : targets) {
        Json layout = base;
        _ensure_layout_defaults(layout, context);
        _apply_profile_text_defaults(context, layout, true, target);
        if (!state.layouts.contains(target) || !json_equal(state.layouts[target], layout)) {
            state.layouts[target] = std::move(layout);
            changed = true;
        }
    }
    return changed;
}

void _synchronize_builtin_layouts(AppState& state)
{
    if (_rebuild_ruvo_layouts(state))
        save_layouts(state.paths.layouts_path, DEFAULT_LAYOUTS, state.layouts);
}

}  // namespace zelvor
