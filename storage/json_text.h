#pragma once
// Reading loosely typed JSON members as text, and the name keys that the
// merging operations compare (blanks around removed, letters lower-cased).

#include "storage/json.h"

#include <string>
#include <string_view>

namespace zelvor {

// Lower case as names compare: "ŁÓDŹ" -> "łódź", a word-final "Σ" -> "ς".
std::string lower_text(std::string_view text);
// Unicode-aware: "  ŁÓDŹ " -> "ŁÓDŹ".
std::string trimmed_text(std::string_view text);
// Unicode-aware: "  ŁÓDŹ " -> "łódź".
std::string trimmed_lower_text(std::string_view text);
// The key under which recipient names are merged and indexed.
inline std::string name_key(std::string_view name) { return trimmed_lower_text(name); }

// A value "as text": a string as it is, null as "", anything else its JSON text.
std::string json_as_text(const Json& value);
// The member `key` of an object as text; "" when the member or the object is missing.
std::string member_text(const Json& object, std::string_view key);

// Falsy in the stored layouts' sense: null, false, 0, "", [] and {}. The one
// rule for switches such as `visible` and for members that count as unset.
bool is_blank_json(const Json& value);

// Polish name of a JSON value's kind, for messages ("obiekt", "tablica", ...).
std::string json_kind_name(const Json& value);

}  // namespace zelvor
