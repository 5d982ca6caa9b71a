#include "platform/user_temp_dir.h"

#include "core/user_error.h"
#include "platform/system_errors.h"

#include <QDir>
#include <QFile>

#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace zelvor {

namespace {

#ifndef _WIN32
bool only_user_may_write(const struct stat& info)
{
    return info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

[[noreturn]] void refuse(const QString& folder, const std::string& reason)
{
    throw UserError("Nie można użyć folderu tymczasowego „" + QDir::toNativeSeparators(folder).toStdString() +
                    "”: " + reason + ". Usuń go albo ustaw zmienną TMPDIR na własny folder.");
}

[[noreturn]] void creation_failed(const QString& folder, int error_number)
{
    throw UserError("Nie udało się utworzyć folderu tymczasowego „" +
                    QDir::toNativeSeparators(folder).toStdString() + "”: " + system_error_text(error_number) + ".");
}
#endif

}  // namespace

#ifndef _WIN32
QString user_temp_folder_name()
{
    return QStringLiteral("zelvor-gs1-%1").arg(geteuid());
}
#endif

QString user_temp_dir()
{
    return user_temp_dir_under(QDir::tempPath());
}

QString user_temp_dir_under(const QString& base)
{
#ifdef _WIN32
    // %TEMP% lies in the user's own profile.
    return base;
#else
    struct stat info {};
    if (::stat(QFile::encodeName(base).constData(), &info) == 0 && S_ISDIR(info.st_mode) && only_user_may_write(info))
        return base;
    const QString folder = QDir(base).filePath(user_temp_folder_name());
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) == 0) {
        // The umask may have taken the owner's own bits.
        if (::chmod(path.constData(), 0700) != 0)
            creation_failed(folder, errno);
    } else if (errno != EEXIST) {
        creation_failed(folder, errno);
    }
    // lstat: a link of that name, wherever it points, is someone's trap.
    if (::lstat(path.constData(), &info) != 0)
        creation_failed(folder, errno);
    if (S_ISLNK(info.st_mode))
        refuse(folder, "to jest dowiązanie symboliczne, a nie folder");
    if (!S_ISDIR(info.st_mode))
        refuse(folder, "to nie jest folder");
    if (info.st_uid != geteuid())
        refuse(folder, "należy do innego użytkownika");
    if (!only_user_may_write(info))
        refuse(folder, "mogą w nim pisać inni użytkownicy");
    return folder;
#endif
}

}  // namespace zelvor
