#pragma once
// Where the stores live: one per-user data directory.

#include "storage/app_state.h"

#include <QString>

namespace zelvor {

inline constexpr const char* APP_NAME = "ZelvorGS1";

// ZELVOR_GS1_DATA_DIR when set and not empty; otherwise {base}/ZelvorGS1/data with
// the base LOCALAPPDATA (Windows) or ~/.local/share. Created with its parents.
QString get_user_data_dir();

// The paths of one data directory (created if missing) and the program folder.
DataPaths make_data_paths(const QString& data_dir, const QString& base_dir);

}  // namespace zelvor
