/*
 * Puts the data paths into the state first, then starts up the stores on it.
 */
#include "app/startup.h"

#include "catalog/store_start_up.h"

namespace zelvor {

AppState start_up(const DataPaths& paths)
{
    AppState state;
    start_up_into(state, paths);
    return state;
}

void start_up_into(AppState& state, const DataPaths& paths)
{
    state.paths = paths;
    start_up_stores(state);
}

}  // namespace zelvor
