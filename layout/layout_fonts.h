#pragma once
// Font definitions of layouts: a JSON array of a family, a size in layout units
// and an optional style word. One maker for the built-in layouts and their
// repairs, one reader for every renderer (print and preview read them alike).

#include "storage/json.h"

#include <optional>
#include <string>

namespace zelvor {

// The family the built-in layouts name.
inline constexpr const char* LAYOUT_FONT_FAMILY = "Arial";

// ["Arial", size] or ["Arial", size, style].
Json layout_font(int size, const char* style = nullptr);

struct LayoutFontSpec {
    std::string family;  // empty when the first item is not a text
    double size = 12;    // layout units
    std::string style;   // empty when there is none or it is not a text
    bool bold = false;   // the style word is "bold" in any letter case
};

// What a definition says; nullopt for anything but an array of at least two
// items (renderers then use their fixed fallback). UserError for a size that
// is not a number.
std::optional<LayoutFontSpec> read_layout_font(const Json& definition);

// The pixel size of `size` layout units at a scale: max(1, size * scale rounded
// half to even).
int layout_font_pixels(double size, double scale);

}  // namespace zelvor
