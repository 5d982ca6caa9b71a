#include "app/startup.h"

#include "catalog/builtin_layouts_sync.h"
#include "catalog/builtin_recipients_repair.h"
#include "catalog/default_layouts.h"
#include "catalog/profiles.h"
#include "catalog/startup_checks.h"
#include "storage/layout_store.h"
#include "storage/recipients.h"
#include "storage/template_names.h"

namespace zelvor {

AppState start_up(const DataPaths& paths)
{
    AppState state;
    state.paths = paths;
    ensure_layouts_file(paths.layouts_path, DEFAULT_LAYOUTS);
    ensure_recipients_file(paths.recipients_path);
    check_stores_before_start_up(paths);
    state.layouts = load_layouts(paths.layouts_path, DEFAULT_LAYOUTS);
    _repair_known_template_mappings(state);
    state.active_template_name = _preferred_base_template_name(state);
    _synchronize_builtin_layouts(state);
    _synchronize_profiles_from_files(state);
    return state;
}

}  // namespace zelvor
