/*
 * Runs the storage side of start-up as one straight sequence, in which later steps work on the
 * stores that earlier ones left.
 */
#include "catalog/store_start_up.h"

#include "catalog/builtin_layouts_sync.h"
#include "catalog/builtin_recipients_repair.h"
#include "catalog/default_layouts.h"
#include "catalog/profiles.h"
#include "catalog/startup_checks.h"
#include "storage/layout_store.h"
#include "storage/recipients.h"
#include "storage/template_names.h"

namespace zelvor {

void start_up_stores(AppState& state)
{
    ensure_layouts_file(state.paths.layouts_path, DEFAULT_LAYOUTS);
    ensure_recipients_file(state.paths.recipients_path);
    // Stays in scope to the end of the function, so the check, the repair and the merge all run
    // inside it.
    RecipientStoreReading reading(state);
    check_stores_before_start_up(state);
    // Loaded only once the check has passed: a refusal leaves state.layouts and the active
    // template name as they were.
    state.layouts = load_layouts(state.paths.layouts_path, DEFAULT_LAYOUTS);
    _repair_known_template_mappings(state);
    state.active_template_name = _preferred_base_template_name(state);
    _synchronize_builtin_layouts(state);
    _synchronize_profiles_from_files(state);
}

}  // namespace zelvor
