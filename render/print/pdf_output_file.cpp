#include "render/print/pdf_output_file.h"

#include "core/user_error.h"
#include "platform/system_errors.h"
#include "render/print/pdf_part_files.h"

#include <QDir>
#include <QFileInfo>

namespace zelvor {

namespace {

std::string shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdString();
}

[[noreturn]] void throw_pdf_error(const QString& target_path, const AtomicFileError& error)
{
    if (error.stage() != AtomicFileError::Stage::replace)
        throw UserError("Nie udało się zapisać pliku PDF „" + shown(target_path) + "”: " +
                        error.reason().toStdString() + ".");
    if (error.target_in_use())
        throw UserError("Nie udało się zastąpić pliku PDF „" + shown(target_path) + "”: " + REASON_FILE_IN_USE +
                        " (np. w przeglądarce PDF). Zamknij go i spróbuj ponownie.");
    throw UserError("Nie udało się zastąpić pliku PDF „" + shown(target_path) + "”: " + error.reason().toStdString() +
                    ".");
}

}  // namespace

AtomicFile PdfOutputFile::open(const QString& target_path)
{
    try {
        remove_stale_part_files(target_path);
        return AtomicFile(target_path, AtomicFile::PartLock::held);
    } catch (const AtomicFileError& error) {
        throw_pdf_error(target_path, error);
    }
}

PdfOutputFile::PdfOutputFile(const QString& target_path) : file_(open(target_path)) {}

void PdfOutputFile::write(const char* data, std::size_t size)
{
    try {
        file_.write(data, size);
    } catch (const AtomicFileError& error) {
        throw_pdf_error(file_.target_path(), error);
    }
}

void PdfOutputFile::commit()
{
    try {
        file_.commit();
    } catch (const AtomicFileError& error) {
        throw_pdf_error(file_.target_path(), error);
    }
}

}  // namespace zelvor
