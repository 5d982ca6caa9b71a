#pragma once
// The recipient store recipients.json: no memory copy, every lookup reads the file.

#include "storage/app_state.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvor {

Json builtin_recipients();  // DEFAULT_RECIPIENTS / BUILTIN_RECIPIENT_PROFILES
Json load_recipients(const QString& recipients_path);
void save_recipients(const QString& recipients_path, const Json& recipients);
std::vector<std::string> get_recipient_names(const QString& recipients_path);
std::optional<Json> get_recipient_by_name(const QString& recipients_path, std::string_view name);

}  // namespace zelvor
