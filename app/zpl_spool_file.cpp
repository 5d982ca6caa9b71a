#include "app/zpl_spool_file.h"

#include "core/user_error.h"
#include "storage/file_errors.h"
#include "storage/json_file.h"

#include <QFileInfo>

namespace zelvor {

namespace {

std::string quoted(const QString& path)
{
    return "„" + display_path(path).toStdString() + "”";
}

}  // namespace

ZplSpoolFile::ZplSpoolFile(const QString& path) : path_(path), file_(path)
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir())
        throw UserError("Nie można zapisać etykiet do pliku " + quoted(path) + ": katalog " +
                        quoted(folder.filePath()) + " nie istnieje albo jest niedostępny.");
    const QFileInfo target(path);
    if (target.isDir())
        throw UserError("Nie można zapisać etykiet do pliku " + quoted(path) + ": to jest katalog, a nie plik.");
    // A pipe or a device would hold the open (or each write) forever: only a regular file or a new one.
    if (target.exists() && !target.isFile())
        throw UserError("Nie można zapisać etykiet do pliku " + quoted(path) +
                        ": to nie jest zwykły plik (lecz np. potok albo urządzenie).");
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append))
        throw UserError("Nie można otworzyć pliku " + quoted(path) + " do zapisu etykiet: " + file_error_text(file_) +
                        ".");
}

void ZplSpoolFile::append(const std::string& bytes)
{
    const auto size = static_cast<qint64>(bytes.size());
    if (file_.write(bytes.data(), size) != size || !file_.flush())
        throw UserError("Błąd zapisu do pliku " + quoted(path_) + ": " + file_error_text(file_) + ".");
}

void ZplSpoolFile::close()
{
    if (!file_.isOpen())
        return;
    const bool flushed = file_.flush();
    const std::string reason = flushed ? std::string() : file_error_text(file_);
    file_.close();
    if (!flushed || file_.error() != QFileDevice::NoError)
        throw UserError("Błąd zapisu do pliku " + quoted(path_) + ": " +
                        (reason.empty() ? file_error_text(file_) : reason) + ".");
}

}  // namespace zelvor
