#pragma once
// The operator's two profile buttons: importing a profile file and opening the
// profiles folder. The window supplies the file dialog and the message boxes.

#include "storage/app_state.h"

#include <QString>

#include <string>

namespace zelvor {

inline constexpr const char* PROFILE_IMPORT_DIALOG_TITLE = "Wgraj profil JSON";
inline constexpr const char* PROFILE_FILE_TYPE = "Plik profilu (*.json)";
inline constexpr const char* ALL_FILES_TYPE = "Wszystkie pliki (*.*)";
inline constexpr const char* PROFILE_IMPORTED_TITLE = "Profil wgrany";

// Checks the file, copies it (content and file times) into the profiles folder
// under its own name and merges all profile files into the stores. Returns the
// copied file's path. UserError with the message for the "Błąd" box otherwise;
// after a failed check or copy nothing has changed.
QString import_profile_file(AppState& state, const QString& file);

// The text of the "Profil wgrany" box.
std::string profile_imported_message(const QString& copied_path);

// Creates the profiles folder if needed and opens it in the file manager;
// UserError for the "Błąd" box when that fails.
void open_profiles_folder(const AppState& state);

}  // namespace zelvor
