#pragma once
// Recipient profile files: one recipient and its layout per JSON file, read
// from the shipped profiles folder and the data directory's profiles folder
// and merged into both stores at every start and after each import.

#include "storage/app_state.h"

#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

namespace zelvor {

// Payload key (file name without its last extension, lower-cased) -> the file's
// top-level object, in the order in which the keys were first met.
using ProfilePayloads = std::vector<std::pair<std::string, Json>>;

// DATA_DIR/profiles, created when missing.
QString _profiles_dir(const AppState& state);
// BASE_DIR/profiles when it exists (read only), then DATA_DIR/profiles; a folder named twice is read once.
QStringList _profile_dirs(const AppState& state);
// Unreadable files, invalid JSON and top levels other than an object are skipped silently.
ProfilePayloads _load_profile_payloads(const AppState& state);
// Writes kelvardin.json and ruvo.json from the stores, on every call.
void _export_builtin_profiles_if_missing(AppState& state);
// Export, read, merge into both stores; writes each store that changed.
void _synchronize_profiles_from_files(AppState& state);

// Whether the merge reads a file of this name: it ends in ".json" (letter case
// ignored on Windows only) and has a name before that; hidden names count.
bool is_profile_file_name(const QString& name);

// The order in which a folder's files are read: by file name, as the platform
// compares paths (letter case ignored on Windows only).
QStringList sorted_profile_file_names(QStringList names);

}  // namespace zelvor
