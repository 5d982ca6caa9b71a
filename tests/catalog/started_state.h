#pragma once
// The stores of a data directory as start-up leaves them, for the catalog tests
// that need a started state; the start-up itself is tested with the app layer.

#include "catalog/store_start_up.h"
#include "storage/app_state.h"

namespace zelvor::catalog_test {

inline AppState started_state(const DataPaths& paths)
{
    AppState state;
    state.paths = paths;
    start_up_stores(state);
    return state;
}

}  // namespace zelvor::catalog_test
