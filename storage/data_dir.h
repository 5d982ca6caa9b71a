#pragma once
// Where the stores live: one per-user data directory.

#include "storage/app_state.h"

#include <QString>

namespace zelvor {

inline constexpr const char* APP_NAME = "ZelvorGS1";

// ZELVOR_GS1_DATA_DIR when set and not empty; otherwise {base}/ZelvorGS1/data with
// the base LOCALAPPDATA (Windows) or ~/.local/share. Created with its parents.
QString get_user_data_dir();

// The rule of get_user_data_dir without touching the environment or the disk:
// `windows` selects the Windows base (LOCALAPPDATA, else AppData/Local in home).
QString user_data_dir_for(bool windows, const QString& override_dir, const QString& local_app_data,
                          const QString& home);

// Creates the folder with its missing parents; UserError naming it when that fails.
void make_folder(const QString& path);

// The paths of one data directory (created if missing) and the program folder.
DataPaths make_data_paths(const QString& data_dir, const QString& base_dir);

}  // namespace zelvor
