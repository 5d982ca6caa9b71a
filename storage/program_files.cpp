/*
 * Picks a folder by probing the disk, the program's own folder first and the installed one second,
 * and falls back to the first without an error.
 */
#include "storage/program_files.h"

#include <QDir>
#include <QFileInfo>

namespace zelvor {

namespace {

bool holds_program_files(const QDir& folder)
{
    return QFileInfo::exists(folder.filePath("zelvor.png")) || QFileInfo::exists(folder.filePath("zelvor.ico")) ||
           QFileInfo(folder.filePath("profiles")).isDir();
}

}  // namespace

QString program_files_dir(const QString& program_dir)
{
    const QDir own(program_dir);
    if (holds_program_files(own))
        return program_dir;
    // cleanPath resolves the ".." in the text itself, so /opt/bin gives /opt/share/zelvor-gs1.
    const QString installed = QDir::cleanPath(own.filePath(INSTALLED_FILES_DIR));
    if (QFileInfo(installed).isDir())
        return installed;
    return program_dir;
}

}  // namespace zelvor
