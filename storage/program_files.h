#pragma once
// Where the program's own files (the icon, the logo, a shipped profiles folder) lie.

#include <QString>

namespace zelvor {

// The installed data folder, relative to the folder of the programs.
inline constexpr const char* INSTALLED_FILES_DIR = "../share/zelvor-gs1";

// The program's own folder when it holds zelvor.png, zelvor.ico or profiles, as
// an unpacked or copied folder does; otherwise the installed data folder beside
// it (bin/../share/zelvor-gs1) when that exists; otherwise the program's folder.
QString program_files_dir(const QString& program_dir);

}  // namespace zelvor
