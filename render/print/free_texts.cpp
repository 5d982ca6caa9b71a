#include "render/print/free_texts.h"

#include "layout/free_text_list.h"
#include "layout/layout_fonts.h"
#include "render/text_drawing.h"

#include <algorithm>
#include <optional>

namespace zelvor {

void _draw_free_texts_print(std::vector<DrawItem>& items, const Json& layout, const PrintScale& ps)
{
    const Json* list = free_text_list(layout);
    if (list == nullptr)
        return;
    const QRectF label(0, 0, ps.width, ps.height);
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::optional<FreeText> entry = read_free_text(*list, i);
        if (!entry)
            continue;
        const int x = ps.x0 + ps.S(entry->x);
        const int y = ps.y0 + ps.S(entry->y);
        const PrintFont font = _print_font(layout_font(entry->font_size), ps.scale,
                                           "free_texts[" + std::to_string(i + 1) + "].font_size");
        // Texts may lie partly or wholly beside the label: what can't show on it is neither measured nor drawn.
        _draw_multiline_text_print_within(items, label, x, y, QString::fromStdString(entry->text),
                                          own_or_layout_color(*entry->record, layout, "text_dark"), font,
                                          std::max(2, ps.S(3)), "free_text_" + std::to_string(i));
    }
}

}  // namespace zelvor
