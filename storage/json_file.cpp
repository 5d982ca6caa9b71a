#include "storage/json_file.h"

#include "core/user_error.h"
#include "storage/atomic_file.h"
#include "storage/file_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string_view>
#include <utility>

namespace zelvor {

namespace {

std::string quoted(const QString& path)
{
    return "„" + display_path(path).toStdString() + "”";
}

std::string megabytes(qint64 bytes)
{
    return std::to_string(bytes / (1024 * 1024)) + " MB";
}

// Why `path` is not read before it is opened: a FIFO or a device would block or never end.
std::string why_not_a_readable_file(const QString& path, qint64 max_bytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        return REASON_FILE_MISSING;
    if (info.isDir())
        return REASON_IS_A_FOLDER;
    if (!info.isFile())
        return "to nie jest zwykły plik (np. potok albo urządzenie)";
    if (info.size() > max_bytes)
        return "plik jest za duży (ponad " + megabytes(max_bytes) + ")";
    return {};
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

// Raised inside the parser when arrays and objects nest deeper than MAX_JSON_DEPTH.
struct NestedTooDeep {};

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

QByteArray read_file_bytes_or_throw(const QString& path, qint64 max_bytes)
{
    const std::string failed = "Nie można odczytać pliku " + quoted(path) + ": ";
    if (const std::string why = why_not_a_readable_file(path, max_bytes); !why.empty())
        throw UserError(failed + why + ".");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const std::string why = file_error_text(file);
        throw UserError(failed + (QFileInfo(path).isReadable() ? why : "brak uprawnień do odczytu") + ".");
    }
    // At most one byte more than allowed: a file that grows while it is read is
    // still refused. Read piece by piece, since one read of the whole limit
    // reserves the whole limit however small the file is.
    constexpr qint64 PIECE = 1 << 20;
    QByteArray bytes;
    while (bytes.size() <= max_bytes) {
        const QByteArray piece = file.read(std::min<qint64>(PIECE, max_bytes + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (file.error() != QFileDevice::NoError)
        throw UserError(failed + "błąd odczytu (" + file_error_text(file) + ").");
    if (bytes.size() > max_bytes)
        throw UserError(failed + "plik jest za duży (ponad " + megabytes(max_bytes) + ").");
    return bytes;
}

Json parse_json_bytes(const QByteArray& bytes, const QString& path)
{
    if (only_blanks(bytes))
        throw UserError("Plik " + quoted(path) + " nie zawiera poprawnego JSON: plik jest pusty.");
    try {
        // Everything that walks a value later (copies, comparisons, writing) recurses
        // once per level, so the depth is bounded where values come in.
        const Json::parser_callback_t depth_guard = [](int depth, Json::parse_event_t event, Json&) {
            if (depth >= MAX_JSON_DEPTH &&
                (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start))
                throw NestedTooDeep{};
            return true;
        };
        return Json::parse(bytes.begin(), bytes.end(), depth_guard);
    } catch (const NestedTooDeep&) {
        throw UserError("Plik " + quoted(path) + " nie zawiera poprawnego JSON: tablice i obiekty są zagnieżdżone " +
                        "głębiej niż " + std::to_string(MAX_JSON_DEPTH) + " poziomów.");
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
                            ": błąd zapisu (" + reason + ").");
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
