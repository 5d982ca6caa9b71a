#pragma once
// Layout settings that apply to every symbol of a layout: the Code 128
// encoding (`barcode.code_set`) and whole-pixel modules (`barcode.whole_modules`).

#include "core/code128.h"
#include "storage/json.h"

namespace zelvor {

// "B" (every character in code set B) or "auto" (the shortest encoding);
// absent means "B". Any other value is a UserError naming the key.
Code128CodeSet layout_code_set(const Json& layout);
// true or false; absent means false. Any other value is a UserError naming the key.
bool layout_whole_modules(const Json& layout);

}  // namespace zelvor
