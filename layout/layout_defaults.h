#pragma once
// The layout document's completion with defaults, done in place before every use.

#include "storage/template_names.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvor {

extern const std::array<const char*, 14> EDITABLE_SECTION_KEYS;
extern const std::array<const char*, 7> TABLE_SECTION_KEYS;

struct LayoutElement {
    std::string section_key;
    std::string element_type;
    Json config;
};

// Completes the document in place and returns it; a second run changes nothing.
Json& _ensure_layout_defaults(Json& layout, const RuvoContext& context);
Json& _ensure_layout_defaults(const AppState& state, Json& layout);
std::vector<LayoutElement> _build_layout_elements(Json& layout, const RuvoContext& context);
bool _is_section_visible(const Json& layout, std::string_view section_key);
std::pair<Json, Json> _get_table_section_offset(Json& layout, std::string_view section_key);
// The same read from a completed layout, which holds every table section's entry.
std::pair<Json, Json> _get_table_section_offset(const Json& layout, std::string_view section_key);

}  // namespace zelvor
