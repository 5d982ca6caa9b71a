#pragma once
// The stores of a data directory as start-up leaves them, for the catalog tests
// that need a started state; the start-up itself is tested with the app layer.

#include "catalog/builtin_layouts_sync.h"
#include "catalog/builtin_recipients_repair.h"
#include "catalog/default_layouts.h"
#include "catalog/profiles.h"
#include "storage/app_state.h"
#include "storage/layout_store.h"
#include "storage/recipients.h"
#include "storage/template_names.h"

namespace zelvor::catalog_test {

inline AppState started_state(const DataPaths& paths)
{
    AppState state;
    state.paths = paths;
    ensure_layouts_file(paths.layouts_path, DEFAULT_LAYOUTS);
    ensure_recipients_file(paths.recipients_path);
    state.layouts = load_layouts(paths.layouts_path, DEFAULT_LAYOUTS);
    _repair_known_template_mappings(state);
    state.active_template_name = _preferred_base_template_name(state);
    _synchronize_builtin_layouts(state);
    _synchronize_profiles_from_files(state);
    return state;
}

}  // namespace zelvor::catalog_test
