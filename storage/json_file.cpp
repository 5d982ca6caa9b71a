#include "storage/json_file.h"

#include "core/user_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <string_view>
#include <utility>

namespace zelvor {

namespace {

FileWriteObserver& write_observer()
{
    static FileWriteObserver observer;
    return observer;
}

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
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw UserError("Nie udało się zapisać pliku " + quoted(path) +
                        ": nie można utworzyć pliku tymczasowego w jego katalogu (" +
                        file.errorString().toStdString() + ").");
    if (file.write(bytes) != bytes.size()) {
        const std::string reason = file.errorString().toStdString();
        file.cancelWriting();
        throw UserError("Nie udało się zapisać pliku " + quoted(path) + ": błąd zapisu, np. brak miejsca na dysku (" +
                        reason + ").");
    }
    if (!file.commit())
        throw UserError("Nie udało się zapisać pliku " + quoted(path) + ": nie można zastąpić starego pliku (" +
                        file.errorString().toStdString() + ").");
    if (write_observer())
        write_observer()(path);
}

void write_json_file(const QString& path, const Json& value)
{
    const std::string text = store_json_text(value);
    write_file_atomically(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

void set_file_write_observer(FileWriteObserver observer)
{
    write_observer() = std::move(observer);
}

}  // namespace zelvor
