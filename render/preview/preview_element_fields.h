#pragma once
// Reading the element records of an elements layout for the preview.

#include "render/preview/preview_items.h"
#include "storage/app_state.h"

#include <cstddef>
#include <string>

namespace zelvor {

// The number `key` as a whole number (a fraction cut toward zero); `fallback`
// when absent, and also when null if `null_is_fallback`; UserError otherwise.
int element_int_or(const Json& element, const char* key, int fallback, bool null_is_fallback);
// `fallback` when absent, null or 0.
int element_nonzero_int_or(const Json& element, const char* key, int fallback);
std::string element_string_field(const Json& element, const char* key, const std::string& fallback);

// Missing or empty: the layout font `table_value`; a name: that layout font
// (else `table_value`); a definition: itself. The canvas's default font when
// it resolves to nothing.
PreviewFont preview_element_font(const Json& element, const Json& layout, double scale);

// The layout's `elements` when it holds any; UserError when it is not a list.
const Json* preview_element_list(const Json& layout);
// Entry i when it is drawn: nullptr for null, empty and hidden entries;
// UserError for an entry that is not an object.
const Json* preview_drawn_element(const Json& elements, std::size_t index);
// "element:ID", or "element#N" for an element without an id.
std::string preview_element_role(const Json& element, std::size_t index);

}  // namespace zelvor
