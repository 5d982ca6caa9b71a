#include "render/print/free_texts.h"

#include "core/text.h"
#include "core/user_error.h"
#include "layout/element_values.h"
#include "layout/layout_fonts.h"
#include "layout/layout_numbers.h"
#include "render/text_drawing.h"
#include "storage/json_text.h"

#include <algorithm>

namespace zelvor {

void _draw_free_texts_print(std::vector<DrawItem>& items, const Json& layout, const PrintScale& ps)
{
    const auto found = layout.find("free_texts");
    if (found == layout.end() || found->is_null())
        return;
    const Json& free_texts = *found;
    if (!free_texts.is_array())
        throw UserError("Niepoprawny układ etykiety: „free_texts” musi być listą.");
    for (std::size_t i = 0; i < free_texts.size(); ++i) {
        const Json& entry = free_texts[i];
        if (is_blank_json(entry))
            continue;
        if (!entry.is_object())
            throw UserError("Niepoprawny układ etykiety: wpis nr " + std::to_string(i + 1) +
                            " listy „free_texts” nie jest obiektem.");
        const auto text_it = entry.find("text");
        const std::string raw = text_it == entry.end() ? std::string() : json_as_text(*text_it);
        const std::string text = trim(raw);
        if (text.empty())
            continue;
        const int x = ps.x0 + ps.S(layout_int_or(entry, "x", 0));
        const int y = ps.y0 + ps.S(layout_int_or(entry, "y", 0));
        const int size = std::max(6, layout_int_or(entry, "font_size", 12));
        const PrintFont font = _print_font(layout_font(size), ps.scale);
        _draw_multiline_text_print(items, x, y, QString::fromStdString(text),
                                   own_or_layout_color(entry, layout, "text_dark"), font, std::max(2, ps.S(3)),
                                   "free_text_" + std::to_string(i));
    }
}

}  // namespace zelvor
