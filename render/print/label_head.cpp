/*
 * Turns the page, logo, sender and receiver settings of a layout into draw items at the end of the
 * caller's list; nothing is painted here. Logo, sender and receiver positions are scaled with ps.S
 * and shifted by ps.x0 and ps.y0, while the page frame follows the image edge and ignores that
 * shift. A hidden section adds no item, and its position is not even read.
 */
#include "render/print/label_head.h"

#include "core/rounding.h"
#include "layout/layout_defaults.h"
#include "layout/layout_numbers.h"
#include "render/barcode_fit.h"
#include "render/company_logo.h"
#include "render/lanczos.h"
#include "render/text_drawing.h"

#include <algorithm>
#include <cmath>

namespace zelvor {

void append_page_frame(std::vector<DrawItem>& items, const Json& layout, const PrintScale& ps)
{
    const Json& page = required_layout_member(layout, "page");
    DrawItem frame;
    frame.kind = DrawKind::rectangle;
    frame.role = "page_frame";
    frame.at = QPointF(0, 0);
    // The end point is the last pixel, not the size: an image 800 pixels wide has its right edge
    // at 799.
    frame.to = QPointF(ps.width - 1, ps.height - 1);
    frame.stroke = std::max(1, ps.S(required_layout_double(page, "border_width")));
    frame.color = layout_color(layout, "page_outline");
    items.push_back(std::move(frame));
}

void append_logo(std::vector<DrawItem>& items, const Json& layout, const PrintScale& ps, const QImage& logo)
{
    if (!_is_section_visible(layout, "logo"))
        return;
    const Json& section = required_layout_member(layout, "logo");
    // Without a scale the factor is 1.0; zero or a negative value is raised to 0.1, so the size
    // can't collapse or turn negative.
    const double factor = std::max(0.1, layout_double_or(section, "scale", 1.0));
    const int x = ps.x0 + ps.S(required_layout_double(section, "x"));
    const int y = ps.y0 + ps.S(required_layout_double(section, "y"));
    if (!logo.isNull()) {
        const LogoPlacement placement =
            place_company_logo(logo, ps.scale, factor, QPoint(x, y), QRect(0, 0, ps.width, ps.height));
        // An empty part adds nothing, not even the fallback text, which is only for a null logo.
        if (placement.part.isEmpty())
            return;
        DrawItem item;
        item.kind = DrawKind::image;
        item.role = "logo";
        item.at = placement.at;
        item.image = resize_lanczos_part(logo, placement.width, placement.height, placement.part);
        items.push_back(std::move(item));
        return;
    }
    append_text(items, x, y + ps.S(20), "ZELVOR", layout_color(layout, "text_gray"),
                required_layout_font(layout, "fallback_logo", ps.scale), "logo_fallback");
}

void append_sender(std::vector<DrawItem>& items, const Json& layout, const PrintScale& ps)
{
    if (!_is_section_visible(layout, "sender"))
        return;
    const Json& section = required_layout_member(layout, "sender");
    const int x = ps.x0 + ps.S(required_layout_double(section, "x"));
    const int y = ps.y0 + ps.S(required_layout_double(section, "y"));
    const int gap = ps.S(required_layout_double(section, "gap"));
    append_text(items, x, y, layout_text(layout, "sender_header"), layout_color(layout, "text_light"),
                required_layout_font(layout, "sender_header", ps.scale), "sender_header");
    const PrintFont font = required_layout_font(layout, "sender_text", ps.scale);
    const QColor color = layout_color(layout, "text_gray");
    // The header sits at y itself, so the lines start at one gap below it. The gap is already
    // whole pixels, which keeps the spacing equal: with a gap of 15 they are at y + 15, 30, 45 and
    // 60.
    for (int k = 1; k <= 4; ++k) {
        const std::string key = "sender_line_" + std::to_string(k);
        append_text(items, x, y + k * gap, layout_text(layout, key), color, font, key);
    }
}

void append_receiver(std::vector<DrawItem>& items, const Json& layout, const PrintScale& ps,
                     const std::optional<Json>& recipient)
{
    if (!recipient || !_is_section_visible(layout, "receiver"))
        return;
    const Json& section = required_layout_member(layout, "receiver");
    const int x = ps.x0 + ps.S(required_layout_double(section, "x"));
    const int y = ps.y0 + ps.S(required_layout_double(section, "y"));
    // A recipient that is not an object, or has no name, gives an empty text instead of an error.
    // If there is still an address, the text then begins with the line break.
    QString text = recipient->is_object() && recipient->contains("name") ? json_qtext((*recipient)["name"])
                                                                          : QString();
    const QString address = recipient->is_object() && recipient->contains("address")
                                ? json_qtext((*recipient)["address"])
                                : QString();
    if (!address.isEmpty())
        text += "\n" + address;
    _draw_multiline_text_print(items, x, y, text, layout_color(layout, "text_gray"),
                               required_layout_font(layout, "receiver_text", ps.scale), std::max(2, ps.S(3)),
                               "receiver");
}

void append_line(std::vector<DrawItem>& items, QPointF from, QPointF to, int stroke, const QColor& color,
                 const std::string& role)
{
    DrawItem item;
    item.kind = DrawKind::line;
    item.role = role;
    item.at = from;
    item.to = to;
    // A thin line at a small scale can come in as 0 pixels; it is raised to 1.
    item.stroke = std::max(1, stroke);
    item.color = color;
    items.push_back(std::move(item));
}

}  // namespace zelvor
