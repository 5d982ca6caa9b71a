#pragma once
// The built-in element list of the ruvo label: sixteen elements, in drawing order.

#include "storage/json.h"

namespace zelvor {

// A new list on every call; reads only the layout's colours `text_dark`
// ("#111111" when missing) and `text_gray` ("#707070" when missing).
Json _build_ruvo_elements_preset(const Json& layout);

// The pieces the preset and the ruvo repair share, field order as stored.
Json ruvo_text_element(const char* id, const char* content_key, const Json& content, int x, int y, int w, int h,
                       const Json& font, const char* align, const Json& color);
Json ruvo_line_element(const char* id, int x, int y, int w, int h, const char* color);
Json ruvo_logo_image_element();
Json ruvo_font(int size, const char* style = nullptr);

inline constexpr const char* RUVO_MID_CODES_TEXT = "SSCC (00):\n{sscc_raw}\n\nGTIN (02):\n{ean14}";
inline constexpr const char* RUVO_DETAILS_TEXT =
    "Size: {size}\nOrder number (400): {order}\nBags number: {batch}\nSerial number: {serial}";

}  // namespace zelvor
