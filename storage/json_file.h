#pragma once
// Reading and writing the JSON files of the data directory (stores and profiles).
// Written files: UTF-8 without byte-order mark, two-space indent, non-ASCII as it
// is, no final line break; always whole, through a temporary file in the same
// folder renamed over the old one, so a crash never leaves half a file.

#include "storage/json.h"

#include <QByteArray>
#include <QString>

#include <string>

namespace zelvor {

// The exact text of a stored JSON file.
std::string store_json_text(const Json& value);

// Parses the whole file; UserError naming the file and what is wrong when it
// can't be read or isn't valid JSON.
Json read_json_file(const QString& path);
// The same for bytes already read from `path` (named in the message).
Json parse_json_bytes(const QByteArray& bytes, const QString& path);
// The file's bytes; UserError naming the file when it can't be read.
QByteArray read_file_bytes_or_throw(const QString& path);

// Writes `value` as the whole file; UserError naming the file when it fails.
void write_json_file(const QString& path, const Json& value);
// Writes bytes crash-safely; UserError naming the file when it fails.
void write_file_atomically(const QString& path, const QByteArray& bytes);

// How a path is shown in messages: native separators.
QString display_path(const QString& path);

}  // namespace zelvor
