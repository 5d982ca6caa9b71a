#include "app/startup.h"

#include "catalog/store_start_up.h"

namespace zelvor {

AppState start_up(const DataPaths& paths)
{
    AppState state;
    state.paths = paths;
    start_up_stores(state);
    return state;
}

}  // namespace zelvor
