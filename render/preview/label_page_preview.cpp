#include "core/text.h"
#include "core/user_error.h"
#include "layout/element_values.h"
#include "layout/layout_numbers.h"
#include "render/layout_images.h"
#include "render/preview/preview_element_fields.h"
#include "render/preview/preview_renderers.h"
#include "storage/json_text.h"

#include <cstdlib>
#include <optional>

namespace zelvor {

namespace {

std::string layout_mode(const Json& layout)
{
    const auto mode = layout.find("mode");
    return mode != layout.end() && mode->is_string() ? mode->get<std::string>() : std::string("classic_table");
}

// A free text's wrap width when its `width` reads as a whole number. Only a
// missing, null or empty width is blank: 0 is a number and wraps at one pixel.
std::optional<int> readable_width(const Json& entry)
{
    const auto it = entry.find("width");
    if (it == entry.end() || it->is_null() || (it->is_string() && it->get_ref<const std::string&>().empty()))
        return std::nullopt;
    if (it->is_number()) {
        try {
            return layout_int(*it, "width");
        } catch (const UserError&) {
            return std::nullopt;
        }
    }
    if (it->is_string()) {
        bool ok = false;
        const int value = QString::fromStdString(it->get<std::string>()).trimmed().toInt(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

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
        const int x = m.px(element_int_or(element, "x", 0, false));
        const int y = m.py(element_int_or(element, "y", 0, false));
        const std::string type = element_string_field(element, "type", "");
        const std::string role = preview_element_role(element, i);
        if (type == "text") {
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
    const QImage background = in.cache.background(in.layout, in.map.page_w, in.map.page_h);
    if (!background.isNull())
        add_preview_image(items, "background", QPointF(in.map.page_x, in.map.page_y), background);
}

void _draw_free_texts_preview(PreviewItems& items, const PreviewPageInput& in)
{
    const auto list = in.layout.find("free_texts");
    if (list == in.layout.end() || list->is_null())
        return;
    if (!list->is_array())
        throw UserError("Niepoprawny układ etykiety: „free_texts” musi być listą.");
    const PreviewMapping& m = in.map;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        if (is_blank_json(entry))
            continue;
        if (!entry.is_object())
            throw UserError("Niepoprawny układ etykiety: wpis nr " + std::to_string(i + 1) +
                            " listy „free_texts” nie jest obiektem.");
        const auto text_it = entry.find("text");
        const std::string text = trim(text_it == entry.end() ? std::string() : json_as_text(*text_it));
        if (text.empty())
            continue;
        const int x = m.page_x + m.sp(layout_int_or(entry, "x", 0));
        const int y = m.page_y + m.sp(layout_int_or(entry, "y", 0));
        const int size = std::max(6, layout_int_or(entry, "font_size", 12));
        const std::optional<int> width = readable_width(entry);
        add_preview_text(items, "free_text_" + std::to_string(i), QPointF(x, y), QString::fromStdString(text),
                         own_or_preview_color(entry, in.layout, "text_dark"),
                         _preview_font(Json::array({"Arial", size}), m.scale), TextAnchor::top_left,
                         width ? m.sp(*width) : 0);
    }
}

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

void _draw_placeholder_preview_page(PreviewItems& items, const PreviewPageInput& in)
{
    add_preview_page_frame(items, in, true);
    _draw_layout_background_preview(items, in);
    if (layout_mode(in.layout) == "elements")
        draw_placeholder_elements(items, in);
}

}  // namespace zelvor
