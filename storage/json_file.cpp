#include "storage/json_file.h"

#include "core/user_error.h"
#include "storage/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string_view>
#include <utility>

namespace zelvor {

namespace {

std::string quoted(const QString& path)
{
    return "„" + display_path(path).toStdString() + "”";
}

std::string why_unreadable(const QString& path, const QFile& file)
{
    const QFileInfo info(path);
    if (!info.exists())
        return "plik nie istnieje";
    if (info.isDir())
        return "to jest katalog, a nie plik";
    if (!info.isReadable())
        return "brak uprawnień do odczytu";
    return "błąd odczytu (" + file.errorString().toStdString() + ")";
}

// Line and column (both from 1, the column in characters) of a byte offset.
std::pair<int, int> line_and_column(const QByteArray& bytes, std::size_t offset)
{
    int line = 1;
    int column = 1;
    const std::size_t end = std::min<std::size_t>(offset, static_cast<std::size_t>(bytes.size()));
    for (std::size_t i = 0; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[static_cast<qsizetype>(i)]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {  // continuation bytes belong to the previous character
            ++column;
        }
    }
    return {line, column};
}

bool only_blanks(const QByteArray& bytes)
{
    for (const char c : bytes)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

}  // namespace

QString display_path(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

std::string store_json_text(const Json& value)
{
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

QByteArray read_file_bytes_or_throw(const QString& path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw UserError("Nie można odczytać pliku " + quoted(path) + ": " + why_unreadable(path, file) + ".");
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw UserError("Nie można odczytać pliku " + quoted(path) + ": błąd odczytu (" +
                        file.errorString().toStdString() + ").");
    return bytes;
}

Json parse_json_bytes(const QByteArray& bytes, const QString& path)
{
    if (only_blanks(bytes))
        throw UserError("Plik " + quoted(path) + " nie zawiera poprawnego JSON: plik jest pusty.");
    try {
        return Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::parse_error& error) {
        // error.byte counts from 1 and points at the character that broke the parse.
        const std::size_t offset = error.byte > 0 ? error.byte - 1 : 0;
        const auto [line, column] = line_and_column(bytes, offset);
        const bool bad_utf8 = std::string_view(error.what()).find("UTF-8") != std::string_view::npos;
        const std::string what = bad_utf8 ? "niepoprawny znak UTF-8" : "błąd składni";
        throw UserError("Plik " + quoted(path) + " nie zawiera poprawnego JSON: " + what + " w wierszu " +
                        std::to_string(line) + ", kolumnie " + std::to_string(column) + ".");
    } catch (const Json::exception&) {
        // The one other parse failure: a number too large for a double (1e400).
        throw UserError("Plik " + quoted(path) + " nie zawiera poprawnego JSON: liczba poza zakresem.");
    }
}

Json read_json_file(const QString& path)
{
    return parse_json_bytes(read_file_bytes_or_throw(path), path);
}

void write_file_atomically(const QString& path, const QByteArray& bytes)
{
    try {
        replace_file_contents(path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    } catch (const AtomicFileError& error) {
        const std::string reason = error.reason().toStdString();
        switch (error.stage()) {
        case AtomicFileError::Stage::create:
            throw UserError("Nie udało się zapisać pliku " + quoted(path) +
                            ": nie można utworzyć pliku tymczasowego w jego katalogu (" + reason + ").");
        case AtomicFileError::Stage::write:
            throw UserError("Nie udało się zapisać pliku " + quoted(path) +
                            ": błąd zapisu, np. brak miejsca na dysku (" + reason + ").");
        case AtomicFileError::Stage::replace:
            break;
        }
        throw UserError("Nie udało się zapisać pliku " + quoted(path) + ": nie można zastąpić starego pliku (" +
                        reason + ").");
    }
}

void write_json_file(const QString& path, const Json& value)
{
    const std::string text = store_json_text(value);
    write_file_atomically(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace zelvor
