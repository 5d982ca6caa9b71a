#pragma once
// The recipient store recipients.json: no memory copy, every lookup reads the file.
// A store that isn't a JSON array of objects with a text `name` each is refused
// with a UserError naming the file, and is never written over.

#include "storage/json.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvor {

// A record with the four keys in their stored order.
Json recipient_record(const std::string& name, const std::string& address, const std::string& country,
                      const std::string& template_name);
Json builtin_recipients();  // DEFAULT_RECIPIENTS / BUILTIN_RECIPIENT_PROFILES
Json load_recipients(const QString& recipients_path);
void save_recipients(const QString& recipients_path, const Json& recipients);
std::vector<std::string> get_recipient_names(const QString& recipients_path);
std::optional<Json> get_recipient_by_name(const QString& recipients_path, std::string_view name);

// Writes the built-in recipients when the file doesn't exist; otherwise nothing.
void ensure_recipients_file(const QString& recipients_path);

// UserError naming the file unless `recipients` is an array of objects whose
// `name` is a text.
void check_recipient_store_shape(const Json& recipients, const QString& recipients_path);

}  // namespace zelvor
