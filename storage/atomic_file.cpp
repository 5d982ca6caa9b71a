#include "storage/atomic_file.h"

#include "storage/file_errors.h"
#include "storage/file_replaced_hook.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef _WIN32
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zelvor {

namespace {

bool sync_to_disk(QFile& file)
{
#ifdef _WIN32
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

#ifndef _WIN32
// The new folder entry is what the rename changed; some file systems can't sync
// a folder, and the data itself is already on disk, so this one is best effort.
void sync_folder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
#endif

QString polish(const std::string& reason)
{
    return QString::fromStdString(reason);
}

// Why a lock file could not be taken; QLockFile keeps no error number.
QString lock_failure_text(QLockFile::LockError error)
{
    if (error == QLockFile::PermissionError)
        return REASON_NO_PERMISSION;
    return "nie można utworzyć pliku blokady";
}

// Why `target_path` can't become a file, found out before anything is written
// (a long PDF run would otherwise fail only at its end); empty when it can.
QString why_not_a_file_target(const QString& target_path)
{
    const QFileInfo target(target_path);
    if (target.isDir())
        return REASON_IS_A_FOLDER;
    const QFileInfo folder(target.absolutePath());
    if (folder.isDir())
        return {};
    return folder.exists() ? REASON_PATH_THROUGH_A_FILE : REASON_FOLDER_MISSING;
}

}  // namespace

QString part_file_lock_path(const QString& part_path)
{
    return part_path + ".lock";
}

AtomicFileError::AtomicFileError(Stage stage, const QString& reason, bool target_in_use)
    : std::runtime_error(reason.toStdString()), stage_(stage), reason_(reason), target_in_use_(target_in_use)
{
}

AtomicFile::AtomicFile(const QString& target_path, PartLock part_lock)
    : target_path_(QFileInfo(target_path).absoluteFilePath())
{
    if (const QString reason = why_not_a_file_target(target_path_); !reason.isEmpty())
        throw AtomicFileError(AtomicFileError::Stage::create, reason);
    // Same folder, so that the final rename never crosses file systems.
    for (int attempt = 0;; ++attempt) {
        const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 36);
        file_.setFileName(target_path_ + "." + suffix + ".part");
        if (part_lock == PartLock::held) {
            // The lock comes first: a locked part file without a live lock was left by a killed run.
            lock_ = std::make_unique<QLockFile>(part_file_lock_path(file_.fileName()));
            lock_->setStaleLockTime(0);
            if (!lock_->tryLock(0)) {
                const QLockFile::LockError error = lock_->error();
                lock_.reset();
                // Only a name taken by another run is worth another try.
                if (error == QLockFile::LockFailedError && attempt < 16)
                    continue;
                throw AtomicFileError(AtomicFileError::Stage::create, lock_failure_text(error));
            }
        }
        if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // A replaced file keeps who may read it.
            if (QFileInfo::exists(target_path_))
                file_.setPermissions(QFileInfo(target_path_).permissions());
            return;
        }
        const QString reason = polish(file_error_text(file_));
        lock_.reset();
        // Only a name taken by another run is worth another try.
        if (!QFileInfo::exists(file_.fileName()) || attempt >= 16)
            throw AtomicFileError(AtomicFileError::Stage::create, reason);
    }
}

AtomicFile::~AtomicFile()
{
    if (!committed_)
        discard();
}

void AtomicFile::discard()
{
    if (committed_)
        return;
    file_.close();
    QFile::remove(file_.fileName());
    lock_.reset();  // unlocks and removes the lock file, after the part file is gone
}

void AtomicFile::fail(AtomicFileError::Stage stage, const QString& reason, bool target_in_use)
{
    discard();
    throw AtomicFileError(stage, reason, target_in_use);
}

void AtomicFile::write(const char* data, std::size_t size)
{
    while (size > 0) {
        const qint64 written = file_.write(data, static_cast<qint64>(size));
        if (written <= 0)
            fail(AtomicFileError::Stage::write, polish(file_error_text(file_)));
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void AtomicFile::check_device()
{
    if (file_.error() != QFileDevice::NoError)
        fail(AtomicFileError::Stage::write, polish(file_error_text(file_)));
}

void AtomicFile::commit()
{
    if (!file_.flush())
        fail(AtomicFileError::Stage::write, polish(file_error_text(file_)));
    if (!sync_to_disk(file_)) {
#ifdef _WIN32
        fail(AtomicFileError::Stage::write,
             "nie można zapisać danych na dysk (" + polish(windows_error_text(GetLastError())) + ")");
#else
        fail(AtomicFileError::Stage::write, polish(system_error_text(errno)));
#endif
    }
    file_.close();
    if (file_.error() != QFileDevice::NoError)
        fail(AtomicFileError::Stage::write, polish(file_error_text(file_)));

    const QString part = file_.fileName();
#ifdef _WIN32
    const auto replace = [&] {
        return MoveFileExW(reinterpret_cast<LPCWSTR>(part.utf16()), reinterpret_cast<LPCWSTR>(target_path_.utf16()),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    };
    bool replaced = replace();
    // Another program that reads the old file for a moment (a second instance
    // starting up, a virus scanner) makes Windows refuse the replace; a short
    // wait lets it finish before the refusal counts.
    for (int attempt = 0; !replaced && attempt < 20; ++attempt) {
        const DWORD code = GetLastError();
        if (code != ERROR_SHARING_VIOLATION && code != ERROR_ACCESS_DENIED && code != ERROR_LOCK_VIOLATION)
            break;
        if (QFileInfo(target_path_).isDir())
            break;
        Sleep(50);
        replaced = replace();
    }
    if (!replaced) {
        const DWORD code = GetLastError();
        // A folder put in the file's place since the start gives "access denied" too.
        if (QFileInfo(target_path_).isDir())
            fail(AtomicFileError::Stage::replace, REASON_IS_A_FOLDER);
        const bool in_use =
            code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED || code == ERROR_LOCK_VIOLATION;
        fail(AtomicFileError::Stage::replace, polish(windows_error_text(code)), in_use);
    }
#else
    // rename(2) replaces the target in one step: readers see the old file or the new one.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target_path_).constData()) != 0) {
        const int code = errno;
        fail(AtomicFileError::Stage::replace, polish(system_error_text(code)));
    }
    sync_folder(target_path_);
#endif
    committed_ = true;
    lock_.reset();
    file_replaced(target_path_);
}

void replace_file_contents(const QString& path, const char* data, std::size_t size)
{
    AtomicFile file(path);
    file.write(data, size);
    file.commit();
}

}  // namespace zelvor
