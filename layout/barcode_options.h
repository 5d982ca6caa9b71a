#pragma once
// Layout settings that apply to every symbol of a layout: the Code 128
// encoding (`barcode.code_set`), whole-pixel modules (`barcode.whole_modules`)
// and FNC1 after variable-length AIs (`barcode.fnc1_after_variable`).

#include "core/code128.h"
#include "storage/json.h"

namespace zelvor {

// "B" (every character in code set B) or "auto" (the shortest encoding);
// absent means "B". Any other value is a UserError naming the key.
Code128CodeSet layout_code_set(const Json& layout);
// true or false; absent means false. Any other value is a UserError naming the key.
bool layout_whole_modules(const Json& layout);
// true or false; absent means true. Any other value is a UserError naming the key.
bool layout_fnc1_after_variable(const Json& layout);

}  // namespace zelvor
