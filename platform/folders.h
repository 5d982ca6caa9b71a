#pragma once
// Making folders with the system's reason when that fails: Qt's mkpath only
// says that it failed.

#include <QString>

#include <string>

namespace zelvor {

// Makes `path` and every missing folder above it. Empty when the folder
// exists afterwards, else why not (system_errors' wording).
std::string make_folders(const QString& path);

}  // namespace zelvor
