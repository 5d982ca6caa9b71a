/*
 * Builds the preview of one label page as a list of items, added in a fixed order: page frame,
 * background, the body for the layout's mode, then free texts. A generated label goes to the
 * elements, sections or classic drawer, while the placeholder page gets a body only for an
 * elements layout, filled from a substitute label. Positions start as layout units and become
 * canvas pixels through the mapping in the page input. The functions keep no state of their own:
 * they read the input and append to `items`.
 */
#include "core/text.h"
#include "core/user_error.h"
#include "layout/element_values.h"
#include "layout/free_text_list.h"
#include "layout/layout_numbers.h"
#include "render/layout_images.h"
#include "render/preview/preview_element_fields.h"
#include "render/preview/preview_renderers.h"
#include "storage/json_text.h"

#include <cstdlib>
#include <optional>

namespace zelvor {

namespace {

// A missing or non-string `mode` counts as "classic_table". Other strings come back unchanged, so
// each caller decides what an unknown mode means: classic for a label, no body for the
// placeholder.
std::string layout_mode(const Json& layout)
{
    const auto mode = layout.find("mode");
    return mode != layout.end() && mode->is_string() ? mode->get<std::string>() : std::string("classic_table");
}

// Only the pallet number is set on the substitute label; recipient and form values still come from
// the source, so their texts can show before a label is generated.
void draw_placeholder_elements(PreviewItems& items, const PreviewPageInput& in)
{
    const Json* elements = preview_element_list(in.layout);
    if (elements == nullptr)
        return;
    GeneratedLabel substitute;
    substitute.pallet_no = 1;
    const Json* recipient = in.source.recipient ? &*in.source.recipient : nullptr;
    const DynamicValues values = _build_elements_dynamic_values(substitute, recipient, in.source.form);
    const PreviewMapping& m = in.map;
    for (std::size_t i = 0; i < elements->size(); ++i) {
        const Json* found = preview_drawn_element(*elements, i);
        if (found == nullptr)
            continue;
        const Json& element = *found;
        // A null x or y is passed on to layout_int, whereas a null w or h further down counts as
        // 0.
        const int x = m.px(element_int_or(element, "x", 0, false));
        const int y = m.py(element_int_or(element, "y", 0, false));
        const std::string type = element_string_field(element, "type", "");
        const std::string role = preview_element_role(element, i);
        if (type == "text") {
            // An element without a value is skipped, and the ones after it are still drawn.
            const std::optional<std::string> text = _get_elements_text_value(element, values);
            if (!text)
                continue;
            const int w = element_int_or(element, "w", 0, true);
            add_preview_text(items, role, QPointF(x, y), QString::fromStdString(*text),
                             own_or_preview_color(element, in.layout, "text_dark"),
                             preview_element_font(element, in.layout, m.scale), TextAnchor::top_left,
                             w > 0 ? m.sp(w) : 0);
        } else if (type == "line") {
            const int w = element_int_or(element, "w", 0, true);
            const int h = element_int_or(element, "h", 0, true);
            int x2 = x + m.sp(w);
            int y2 = y + m.sp(h);
            // Lines are only horizontal or vertical: the longer side, compared in layout units,
            // wins and the other is flattened. With w = 100 and h = 3 the line is horizontal, with
            // w = 2 and h = -50 it is vertical, and a tie is horizontal.
            if (std::abs(h) > std::abs(w))
                x2 = x;
            else
                y2 = y;
            add_preview_line(items, role, x, y, x2, y2, own_or_preview_color(element, in.layout, "page_outline"),
                             m.sp(element_nonzero_int_or(element, "width", 1)));
        } else if (type == "box") {
            add_preview_rectangle(items, role, x, y, x + m.sp(element_int_or(element, "w", 0, true)),
                                  y + m.sp(element_int_or(element, "h", 0, true)), QColor(),
                                  own_or_preview_color(element, in.layout, "page_outline"),
                                  m.sp(element_nonzero_int_or(element, "width", 1)));
        } else if (type == "image") {
            const QImage picture = _get_image_element_base(element, in.source.logo);
            // A size of 0 or null becomes 120 by 60 layout units, replaced before scaling so the
            // fallback grows with the page.
            const int w = m.sp(element_nonzero_int_or(element, "w", 120));
            const int h = m.sp(element_nonzero_int_or(element, "h", 60));
            // A picture beyond any label is left out here, so the placeholder itself can always be drawn.
            if (!picture.isNull() && preview_raster_size_ok(w, h))
                add_preview_image(items, role, QPointF(x, y), in.cache.resized(picture, w, h, role));
        }
    }
}

}  // namespace

void _draw_layout_background_preview(PreviewItems& items, const PreviewPageInput& in)
{
    // A null image stands for no background and adds no item.
    const QImage background = in.cache.background(in.layout, in.map.page_w, in.map.page_h);
    if (!background.isNull())
        add_preview_image(items, "background", QPointF(in.map.page_x, in.map.page_y), background);
}

void _draw_free_texts_preview(PreviewItems& items, const PreviewPageInput& in)
{
    const Json* list = free_text_list(in.layout);
    if (list == nullptr)
        return;
    const PreviewMapping& m = in.map;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::optional<FreeText> entry = read_free_text(*list, i);
        if (!entry)
            continue;
        const int x = m.page_x + m.sp(entry->x);
        const int y = m.page_y + m.sp(entry->y);
        // The role uses the position in the list, skipped entries included, so the third entry
        // stays "free_text_2" even when the second is left out.
        add_preview_text(items, "free_text_" + std::to_string(i), QPointF(x, y), QString::fromStdString(entry->text),
                         own_or_preview_color(*entry->record, in.layout, "text_dark"),
                         _preview_font(Json::array({"Arial", entry->font_size}), m.scale), TextAnchor::top_left,
                         entry->width ? m.sp(*entry->width) : 0);
    }
}

// The mode changes only the body; frame, background and free texts are the same for all layouts.
void _draw_single_label(PreviewItems& items, const PreviewPageInput& in, const GeneratedLabel& label)
{
    add_preview_page_frame(items, in, true);
    _draw_layout_background_preview(items, in);
    const std::string mode = layout_mode(in.layout);
    if (mode == "elements")
        _draw_single_label_elements_preview(items, in, label);
    else if (mode == "sections")
        _draw_single_label_sections_preview(items, in, label);
    else
        _draw_single_label_classic_preview(items, in, label);
    _draw_free_texts_preview(items, in);
}

// Sections and classic layouts show just the frame and background here, and free texts are left
// out in every mode.
void _draw_placeholder_preview_page(PreviewItems& items, const PreviewPageInput& in)
{
    add_preview_page_frame(items, in, true);
    _draw_layout_background_preview(items, in);
    if (layout_mode(in.layout) == "elements")
        draw_placeholder_elements(items, in);
}

}  // namespace zelvor
