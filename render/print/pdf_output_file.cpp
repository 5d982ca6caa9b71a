#include "render/print/pdf_output_file.h"

#include "core/user_error.h"
#include "render/print/pdf_part_files.h"
#include "storage/file_errors.h"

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
#include <unistd.h>
#endif

namespace zelvor {

namespace {

std::string shown(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdString();
}

bool sync_to_disk(QFile& file)
{
#ifdef _WIN32
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

}  // namespace

PdfOutputFile::PdfOutputFile(const QString& target_path)
    : target_path_(QFileInfo(target_path).absoluteFilePath())
{
    remove_stale_part_files(target_path_);
    // Same folder, so that the final rename never crosses file systems.
    for (int attempt = 0;; ++attempt) {
        const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 36);
        file_.setFileName(target_path_ + "." + suffix + ".part");
        // The lock comes first: a part file without a live lock counts as left by a killed run.
        lock_ = std::make_unique<QLockFile>(part_file_lock_path(file_.fileName()));
        lock_->setStaleLockTime(0);
        if (!lock_->tryLock(0)) {
            const QLockFile::LockError error = lock_->error();
            lock_.reset();
            // Only a name taken by another run is worth another try.
            if (error == QLockFile::LockFailedError && attempt < 16)
                continue;
            const std::string reason = error == QLockFile::PermissionError ? "brak uprawnień do zapisu w katalogu"
                                       : !QFileInfo(target_path_).absoluteDir().exists() ? "katalog nie istnieje"
                                                                                         : "nie można utworzyć pliku blokady";
            throw UserError("Nie udało się zapisać pliku PDF \"" + shown(target_path_) + "\": " + reason + ".");
        }
        if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
        const std::string reason = file_error_text(file_);
        lock_.reset();
        if (!QFileInfo::exists(file_.fileName()) || attempt >= 16)
            throw UserError("Nie udało się zapisać pliku PDF \"" + shown(target_path_) + "\": " + reason + ".");
    }
}

PdfOutputFile::~PdfOutputFile()
{
    if (!committed_)
        discard();
}

void PdfOutputFile::discard()
{
    file_.close();
    QFile::remove(file_.fileName());
    lock_.reset();  // unlocks and removes the lock file
}

void PdfOutputFile::fail_writing(const std::string& reason)
{
    discard();
    throw UserError("Nie udało się zapisać pliku PDF \"" + shown(target_path_) + "\": " + reason + ".");
}

void PdfOutputFile::write(const char* data, std::size_t size)
{
    while (size > 0) {
        const qint64 written = file_.write(data, static_cast<qint64>(size));
        if (written <= 0)
            fail_writing(file_error_text(file_));
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void PdfOutputFile::commit()
{
    if (!file_.flush())
        fail_writing(file_error_text(file_));
    if (!sync_to_disk(file_)) {
#ifdef _WIN32
        fail_writing("nie można zapisać danych na dysk (błąd systemu nr " + std::to_string(GetLastError()) + ")");
#else
        fail_writing(system_error_text(errno));
#endif
    }
    file_.close();
    if (file_.error() != QFileDevice::NoError)
        fail_writing(file_error_text(file_));

    const QString temporary = file_.fileName();
#ifdef _WIN32
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(temporary.utf16()), reinterpret_cast<LPCWSTR>(target_path_.utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = GetLastError();
        discard();
        if (code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED || code == ERROR_LOCK_VIOLATION)
            throw UserError("Nie udało się zastąpić pliku PDF \"" + shown(target_path_) +
                            "\": plik jest otwarty w innym programie (np. w przeglądarce PDF). "
                            "Zamknij go i spróbuj ponownie.");
        throw UserError("Nie udało się zastąpić pliku PDF \"" + shown(target_path_) + "\": błąd systemu nr " +
                        std::to_string(code) + ".");
    }
#else
    // rename(2) replaces the target in one step: readers see the old file or the new one.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target_path_).constData()) != 0) {
        const int code = errno;
        discard();
        throw UserError("Nie udało się zastąpić pliku PDF \"" + shown(target_path_) + "\": " +
                        system_error_text(code) + ".");
    }
#endif
    committed_ = true;
    lock_.reset();
}

}  // namespace zelvor
