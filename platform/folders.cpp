#include "platform/folders.h"

#include "platform/system_errors.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <sys/stat.h>
#endif

namespace zelvor {

namespace {

// One folder whose parent exists; empty on success or when it exists already.
std::string make_one_folder(const QString& path)
{
#ifdef _WIN32
    const QString native = QDir::toNativeSeparators(path);
    if (CreateDirectoryW(reinterpret_cast<LPCWSTR>(native.utf16()), nullptr) != 0)
        return {};
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS && QFileInfo(path).isDir())
        return {};
    return windows_error_text(code);
#else
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return {};
    const int code = errno;
    if (code == EEXIST && QFileInfo(path).isDir())
        return {};
    return system_error_text(code);
#endif
}

}  // namespace

std::string make_folders(const QString& path)
{
    const QFileInfo target(path);
    if (target.isDir())
        return {};
    if (target.exists())
        return REASON_IS_A_FILE;
    // The missing folders from the outermost in; the first that exists ends the walk.
    QStringList missing;
    QString folder = QDir::cleanPath(target.absoluteFilePath());
    while (!QFileInfo::exists(folder)) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    // Windows would say the path is not found.
    if (QFileInfo(folder).exists() && !QFileInfo(folder).isDir())
        return REASON_PATH_THROUGH_A_FILE;
    for (const QString& folder : missing) {
        const std::string reason = make_one_folder(folder);
        if (!reason.empty())
            return reason;
    }
    return QFileInfo(path).isDir() ? std::string() : std::string(REASON_FOLDER_MISSING);
}

}  // namespace zelvor
