#include "catalog/profile_import.h"

#include "catalog/profiles.h"
#include "core/user_error.h"
#include "layout/layout_defaults.h"
#include "platform/system_opener.h"
#include "storage/file_errors.h"
#include "storage/json_file.h"
#include "storage/template_names.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <filesystem>

namespace zelvor {

namespace {

constexpr const char* READ_FAILED = "Nie udało się odczytać pliku profilu.";
constexpr const char* NOT_A_PROFILE = "Plik nie wygląda na poprawny profil.";
constexpr const char* NEEDED_SECTIONS = "Potrzebne są sekcje: recipient, layout i layout_name.";
constexpr const char* COPY_FAILED = "Nie udało się skopiować profilu do folderu programu.";
constexpr const char* OPEN_FAILED = "Nie udało się otworzyć folderu profili.";
constexpr const char* NOT_MERGED = "Tego pliku nie można wgrać jako profilu.";

// A copy that the merge would never read must not be reported as a success.
void require_profile_file_name(const QString& file)
{
    const QString name = QFileInfo(file).fileName();
    if (is_profile_file_name(name))
        return;
    const std::string shown = "„" + name.toStdString() + "”";
#ifdef Q_OS_WIN
    const std::string letter_case;
#else
    const std::string letter_case = " (małymi literami)";
#endif
    const std::string why = name.compare(QStringLiteral(".json"), Qt::CaseInsensitive) == 0
                                ? "Nazwa " + shown + " to samo rozszerzenie, bez nazwy przed „.json”."
                                : "Nazwa " + shown + " nie kończy się na „.json”" + letter_case + ", a program " +
                                      "wczytuje z folderu profili tylko takie pliki.";
    throw UserError(std::string(NOT_MERGED) + "\n" + why);
}

bool has_object(const Json& payload, const char* key)
{
    const auto member = payload.find(key);
    return member != payload.end() && member->is_object();
}

bool same_file(const QString& a, const QString& b)
{
    std::error_code error;
    const bool same = std::filesystem::equivalent(std::filesystem::path(a.toStdU16String()),
                                                  std::filesystem::path(b.toStdU16String()), error);
    return !error && same;
}

void copy_file_times(const QString& source, const QString& target)
{
    const QFileInfo info(source);
    QFile file(target);
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(info.fileTime(QFileDevice::FileModificationTime), QFileDevice::FileModificationTime) ||
        !file.setFileTime(info.fileTime(QFileDevice::FileAccessTime), QFileDevice::FileAccessTime))
        throw UserError("Nie można ustawić dat pliku „" + display_path(target).toStdString() + "” (" + file_error_text(file) +
                        ").");
}

// A file as it was before the import touched it, so that a failed import can put it back.
struct FileBefore {
    QString path;
    bool known = false;  // false: nothing is touched on restore
    bool existed = false;
    QByteArray bytes;
    QDateTime modified;

    static FileBefore of(const QString& path) noexcept
    {
        FileBefore before;
        before.path = path;
        try {
            before.existed = QFileInfo::exists(path);
            if (before.existed) {
                before.bytes = read_file_bytes_or_throw(path);
                before.modified = QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
            }
            before.known = true;
        } catch (...) {
        }
        return before;
    }

    // Best effort: the import's own failure is what the operator must read.
    void restore() const noexcept
    {
        if (!known || path.isEmpty())
            return;
        try {
            if (!existed) {
                QFile::remove(path);
                return;
            }
            if (QFileInfo(path).isFile() && read_file_bytes_or_throw(path) == bytes)
                return;
            write_file_atomically(path, bytes);
            QFile file(path);
            if (file.open(QIODevice::ReadWrite))
                file.setFileTime(modified, QFileDevice::FileModificationTime);
        } catch (...) {
        }
    }
};

QString copy_target(const AppState& state, const QString& source)
{
    return QDir(_profiles_dir(state)).filePath(QFileInfo(source).fileName());
}

// The copy as the profiles folder keeps it; UserError with the copy failure.
void copy_into_profiles_folder(const QString& source, const QString& target, const QByteArray& bytes)
{
    if (QFileInfo::exists(target) && same_file(source, target))
        throw UserError("„" + display_path(source).toStdString() + "” to już jest plik w folderze profili.");
    write_file_atomically(target, bytes);
    copy_file_times(source, target);
}

}  // namespace

QString import_profile_file(AppState& state, const QString& file)
{
    require_profile_file_name(file);
    QByteArray bytes;
    Json payload;
    try {
        bytes = read_file_bytes_or_throw(file);
        payload = parse_json_bytes(bytes, file);
    } catch (const UserError& error) {
        throw UserError(std::string(READ_FAILED) + "\n" + error.what());
    }
    if (!payload.is_object() || !has_object(payload, "recipient") || !has_object(payload, "layout"))
        throw UserError(std::string(NOT_A_PROFILE) + "\n" + NEEDED_SECTIONS);
    // A layout the merge can't complete would be skipped silently after the copy,
    // and the import would report a success that never took effect.
    try {
        Json layout = payload["layout"];
        _ensure_layout_defaults(layout, capture_ruvo_context(state));
    } catch (const UserError& error) {
        throw UserError(std::string(NOT_A_PROFILE) + "\n" + error.what());
    }

    QString copied;
    FileBefore copy_before;
    try {
        copied = copy_target(state, file);
        copy_before = FileBefore::of(copied);
        copy_into_profiles_folder(file, copied, bytes);
    } catch (const UserError& error) {
        copy_before.restore();
        throw UserError(std::string(COPY_FAILED) + "\n" + error.what());
    }
    // A merge that fails (a store that can't be read or written) takes the copy
    // back, or the next start would bring in a profile the operator was told had failed.
    const FileBefore layouts_before = FileBefore::of(state.paths.layouts_path);
    const FileBefore recipients_before = FileBefore::of(state.paths.recipients_path);
    const Json layouts = state.layouts;
    try {
        _synchronize_profiles_from_files(state);
    } catch (...) {
        copy_before.restore();
        layouts_before.restore();
        recipients_before.restore();
        state.layouts = layouts;
        throw;
    }
    return copied;
}

std::string profile_imported_message(const QString& copied_path)
{
    return "Profil został zapisany tutaj:\n" + display_path(copied_path).toStdString() +
           "\n\nPo restarcie programu też będzie dostępny.";
}

void open_profiles_folder(const AppState& state)
{
    QString folder;
    try {
        folder = _profiles_dir(state);
    } catch (const UserError& error) {
        throw UserError(std::string(OPEN_FAILED) + "\n" + error.what());
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        std::string message =
            std::string(OPEN_FAILED) + "\n" + "System nie otworzył folderu „" + display_path(folder).toStdString() + "”.";
        if (const std::string note = missing_system_opener_note(); !note.empty())
            message += "\n" + note;
        throw UserError(message);
    }
}

}  // namespace zelvor
