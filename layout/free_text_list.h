#pragma once
// The free texts of a layout as print and preview both read them; each renderer
// scales the positions and resolves the colour and font in its own units.

#include "storage/json.h"

#include <cstddef>
#include <optional>
#include <string>

namespace zelvor {

struct FreeText {
    std::size_t index = 0;          // position in `free_texts`, from 0
    std::string text;               // trimmed, never empty
    int x = 0, y = 0;               // layout units from the base origin
    int font_size = 12;             // at least 6
    std::optional<int> width;       // wrap width when `width` reads as a whole number
    const Json* record = nullptr;   // the entry itself, for its own colour
};

// The `free_texts` list of a layout, or null when it is missing or null;
// UserError "„free_texts” musi być listą." for any other kind.
const Json* free_text_list(const Json& layout);

// Entry `index` of the list, or nothing for a null or empty entry or one whose
// text is blank after trimming; UserError for an entry that is not an object.
// Read one entry at a time, so that a fault of an earlier entry is the one reported.
std::optional<FreeText> read_free_text(const Json& list, std::size_t index);

}  // namespace zelvor
