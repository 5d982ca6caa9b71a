#include "core/user_error.h"
#include "layout/element_values.h"
#include "layout/layout_numbers.h"
#include "render/barcode_fit.h"
#include "render/barcode_payloads.h"
#include "render/layout_images.h"
#include "render/preview/preview_element_fields.h"
#include "render/preview/preview_renderers.h"
#include "render/quarter_turns.h"

#include <cstdlib>
#include <string>

namespace zelvor {

namespace {

struct ElementsInput {
    const PreviewPageInput& page;
    DynamicValues values;
    ElementPayloads payloads;
};

void draw_text_element(PreviewItems& items, const ElementsInput& in, const Json& element, int x, int y,
                       const std::string& role)
{
    const std::optional<std::string> text = _get_elements_text_value(element, in.values);
    if (!text)
        return;
    const PreviewPageInput& p = in.page;
    const std::string align = element_string_field(element, "align", "left");
    const auto w = element.find("w");
    const bool has_w = w != element.end() && !w->is_null();
    const int box = has_w ? p.map.sp(layout_int(*w, "w")) : 0;
    QPointF anchor_point(x, y);
    TextAnchor anchor = TextAnchor::top_left;
    if (has_w && align == "center") {
        anchor_point = QPointF(x + box / 2.0, y);
        anchor = TextAnchor::top;
    } else if (has_w && align == "right") {
        anchor_point = QPointF(x + box, y);
        anchor = TextAnchor::top_right;
    }
    const int rotation = normalize_rotation(element_int_or(element, "rotation", 0, true));
    add_preview_text(items, role, anchor_point, QString::fromStdString(*text),
                     own_or_preview_color(element, p.layout, "text_dark"),
                     preview_element_font(element, p.layout, p.map.scale), anchor, box, rotation);
}

void draw_line_element(PreviewItems& items, const ElementsInput& in, const Json& element, int x, int y,
                       const std::string& role)
{
    const PreviewPageInput& p = in.page;
    int w = element_int_or(element, "w", 0, false);
    const int h = element_int_or(element, "h", 0, false);
    const int width = p.map.sp(element_int_or(element, "width", 1, false));
    const QColor color = own_or_preview_color(element, p.layout, "page_outline");
    if (std::abs(h) > std::abs(w)) {
        add_preview_line(items, role, x, y, x, y + p.map.sp(h), color, width);
        return;
    }
    if (w == 0)
        w = 180;
    add_preview_line(items, role, x, y, x + p.map.sp(w), y, color, width);
}

void draw_box_element(PreviewItems& items, const ElementsInput& in, const Json& element, int x, int y,
                      const std::string& role)
{
    const PreviewPageInput& p = in.page;
    const int w = p.map.sp(element_int_or(element, "w", 0, false));
    const int h = p.map.sp(element_int_or(element, "h", 0, false));
    add_preview_rectangle(items, role, x, y, x + w, y + h, QColor(), own_or_preview_color(element, p.layout, "page_outline"),
                          p.map.sp(element_int_or(element, "width", 1, false)));
}

void draw_image_element(PreviewItems& items, const ElementsInput& in, const Json& element, int x, int y,
                        const std::string& role)
{
    const PreviewPageInput& p = in.page;
    const int w = p.map.sp(element_nonzero_int_or(element, "w", 120));
    const int h = p.map.sp(element_nonzero_int_or(element, "h", 60));
    const int rotation = element_int_or(element, "rotation", 0, true);
    const QImage picture = _get_image_element_base(element, p.source.logo);
    if (!picture.isNull()) {
        add_preview_image(items, role, QPointF(x, y),
                          _rotate_image_by_quadrants(p.cache.resized(picture, w, h, role), rotation));
        return;
    }
    const QColor color = own_or_preview_color(element, p.layout, "page_outline");
    add_preview_rectangle(items, role, x, y, x + w, y + h, QColor(), color, 1);
    add_preview_text(items, role + ".placeholder", QPointF(x + w / 2.0, y + h / 2.0), "IMAGE", color,
                     required_preview_font(p.layout, "table_label", p.map.scale), TextAnchor::center);
}

void draw_barcode_element(PreviewItems& items, const ElementsInput& in, const Json& element, int x, int y,
                          const std::string& role)
{
    const PreviewPageInput& p = in.page;
    const std::string profile = _resolve_barcode_profile(element, p.layout, p.source.ruvo);
    const BarcodePayload* payload = in.payloads.select(element, profile);
    if (payload == nullptr)
        return;
    const int n = _get_element_barcode_index(element);
    const bool known = n >= 1 && n <= 3;
    // Appended rather than "literal" + a temporary: g++ 12 at -O3 warns falsely inside that operator.
    const std::string suffix = std::string("_").append(std::to_string(n));
    const auto barcode = p.layout.find("barcode");
    const Json empty = Json::object();
    const Json& settings = barcode != p.layout.end() && barcode->is_object() ? *barcode : empty;
    const auto box_side = [&](const char* own, const char* stem, int fallback) {
        const auto it = element.find(own);
        if (it != element.end() && !it->is_null())
            return layout_int(*it, own);
        return known ? layout_int_or(settings, stem + suffix, fallback) : fallback;
    };
    const int box_w = p.map.sp(box_side("w", "target_width", PREVIEW_FIXED_BARCODE_WIDTH));
    const int box_h = p.map.sp(box_side("h", "target_height", PREVIEW_FIXED_BARCODE_HEIGHT));
    check_preview_raster_size(box_w, box_h, role);
    const QImage symbol = _rotate_image_by_quadrants(fit_barcode_payload(*payload, box_w, box_h),
                                                     element_int_or(element, "rotation", 0, true));
    add_preview_image(items, role, QPointF(x, y), symbol);

    const double gap = known ? layout_double_or(settings, "hri_gap" + suffix, 0) : 0;
    const double hri_x = x + symbol.width() / 2.0 + p.map.sp(element_int_or(element, "hri_offset_x", 0, false));
    const int hri_y = y + symbol.height() + p.map.sp(gap) + p.map.sp(element_int_or(element, "hri_offset_y", 0, false));
    const auto fonts = p.layout.find("fonts");
    const bool own_font = known && fonts != p.layout.end() && fonts->is_object() && fonts->contains("barcode_hri" + suffix);
    add_preview_text(items, role + ".hri", QPointF(hri_x, hri_y), QString::fromStdString(payload->hri),
                     required_preview_color(p.layout, "text_dark"),
                     required_preview_font(p.layout, own_font ? "barcode_hri" + suffix : "barcode_hri_1", p.map.scale),
                     TextAnchor::top);
}

}  // namespace

void _draw_single_label_elements_preview(PreviewItems& items, const PreviewPageInput& page,
                                         const GeneratedLabel& label)
{
    add_preview_page_frame(items, page, _get_layout_background_path(page.layout).isEmpty());
    const Json* elements = preview_element_list(page.layout);
    if (elements == nullptr)
        return;
    const Json* recipient = page.source.recipient ? &*page.source.recipient : nullptr;
    const ElementsInput in{page, _build_elements_dynamic_values(label, recipient, page.source.form),
                           ElementPayloads(label, page.layout, page.source.form, page.source.ruvo, page.source.gs1,
                                           {layout_raster_settings(page.layout, 1), layout_raster_settings(page.layout, 2),
                                            layout_raster_settings(page.layout, 3)})};
    for (std::size_t i = 0; i < elements->size(); ++i) {
        const Json* element = preview_drawn_element(*elements, i);
        if (element == nullptr)
            continue;
        const int x = page.map.px(element_int_or(*element, "x", 0, false));
        const int y = page.map.py(element_int_or(*element, "y", 0, false));
        const std::string type = element_string_field(*element, "type", "");
        const std::string role = preview_element_role(*element, i);
        if (type == "text")
            draw_text_element(items, in, *element, x, y, role);
        else if (type == "line")
            draw_line_element(items, in, *element, x, y, role);
        else if (type == "box")
            draw_box_element(items, in, *element, x, y, role);
        else if (type == "image")
            draw_image_element(items, in, *element, x, y, role);
        else if (type == "barcode")
            draw_barcode_element(items, in, *element, x, y, role);
    }
}

}  // namespace zelvor
