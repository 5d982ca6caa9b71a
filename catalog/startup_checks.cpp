/*
 * Rehearses on a scratch state the start-up steps that can throw, while the caller's state is
 * still unchanged. Layouts are loaded or defaulted, the ruvo layouts rebuilt, and the preferred
 * base and ruvo templates completed with the context captured after that rebuild. The completed
 * layouts are thrown away: only an exception matters to the caller.
 */
#include "catalog/startup_checks.h"

#include "catalog/builtin_layouts_sync.h"
#include "catalog/default_layouts.h"
#include "catalog/stored_layout_completion.h"
#include "storage/json_file.h"
#include "storage/layout_store.h"
#include "storage/recipients.h"
#include "storage/template_names.h"

#include <QFileInfo>

#include <string>

namespace zelvor {

void check_stores_before_start_up(const AppState& state)
{
    const DataPaths& paths = state.paths;
    AppState scratch;
    scratch.paths = paths;
    if (QFileInfo::exists(paths.layouts_path))
        scratch.layouts = load_layouts(paths.layouts_path, DEFAULT_LAYOUTS);
    else
        scratch.layouts = DEFAULT_LAYOUTS;
    if (QFileInfo::exists(paths.recipients_path))
        recipients_now(state);  // refuses a store of the wrong shape

    scratch.active_template_name = _preferred_base_template_name(scratch);
    _rebuild_ruvo_layouts(scratch);
    // The export of the built-in profiles completes these two.
    const RuvoContext context = capture_ruvo_context(scratch);
    for (const std::string& name : {_preferred_base_template_name(scratch), _preferred_ruvo_template_name(scratch)}) {
        if (!scratch.layouts.contains(name) || !scratch.layouts[name].is_object())
            continue;
        // A copy, so that completing the first template can't alter what the second pass finds in
        // scratch.
        Json layout = scratch.layouts[name];
        complete_stored_layout(layout, context, name, paths);
    }
}

}  // namespace zelvor
