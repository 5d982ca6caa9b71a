#pragma once
// Numbers read from layout documents follow one rule: integral and fractional
// JSON numbers are truncated toward zero; anything else that must be a number
// (a text, a boolean, null, a list) is a UserError naming the key.

#include "storage/json.h"

#include <string_view>

namespace zelvor {

// `value` is the member `key` (the key only names it in the message).
int layout_int(const Json& value, std::string_view key);
double layout_double(const Json& value, std::string_view key);

// The member `key` of `object`; UserError naming the key when it is missing
// (or when `object` isn't an object).
const Json& required_layout_member(const Json& object, std::string_view key);
int required_layout_int(const Json& object, std::string_view key);
double required_layout_double(const Json& object, std::string_view key);

// The member `key` of `object`, or `fallback` when it is absent; a present
// value must be a number (null too is an error here).
int layout_int_or(const Json& object, std::string_view key, int fallback);
double layout_double_or(const Json& object, std::string_view key, double fallback);

}  // namespace zelvor
