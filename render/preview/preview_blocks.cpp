/*
 * Turns the fixed blocks of a label into preview items: logo, sender, recipient, separator, table
 * and barcodes. Most blocks take the base origin in pixels and add offsets that the mapping scales
 * from layout units. Two results carry control from one call to the next: the grid's pixel
 * measures place the table texts, so the grid comes first, and a barcode block returns the top
 * from which the next one starts. Each item gets a role naming its part, by which it can be found
 * again.
 */
#include "render/preview/preview_blocks.h"

#include "core/user_error.h"
#include "layout/layout_numbers.h"
#include "layout/table_geometry.h"
#include "render/barcode_fit.h"
#include "render/barcode_payloads.h"
#include "render/company_logo.h"
#include "storage/json_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <string>

namespace zelvor {

namespace {

// indexed("hri_gap", 2) gives "hri_gap_2", the form used for both layout keys and item roles.
std::string indexed(const char* stem, int index)
{
    return std::string(stem) + "_" + std::to_string(index);
}

double number(const Json& object, std::string_view key)
{
    return required_layout_double(object, key);
}

QString layout_label_text(const Json& layout, std::string_view key)
{
    return QString::fromStdString(json_as_text(required_layout_member(required_layout_member(layout, "texts"), key)));
}

}  // namespace

QStringList split_preview_lines(const QString& text)
{
    // "\r\n" has to stand first, or a Windows line break would match as two breaks and leave an
    // empty line between.
    static const QRegularExpression breaks("\r\n|\n|\r");
    QStringList lines = text.split(breaks);
    // Only one empty line at the end is dropped: "A\n" gives one line, "A\n\n" gives "A" and an
    // empty one. An empty text stays a single empty line.
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QPoint preview_base_origin(const PreviewPageInput& in)
{
    const Json& base = required_layout_member(in.layout, "base");
    return QPoint(in.map.px(number(base, "x0")), in.map.py(number(base, "y0")));
}

void _draw_preview_logo(PreviewItems& items, const PreviewPageInput& in, QPoint base)
{
    const Json& logo = required_layout_member(in.layout, "logo");
    const int x = base.x() + in.map.sp(number(logo, "x"));
    const int y = base.y() + in.map.sp(number(logo, "y"));
    // Scales below 0.1, zero and negative ones included, are raised to 0.1 so the logo keeps a
    // positive size.
    const double factor = std::max(0.1, number(logo, "scale"));
    const QImage& raster = in.source.logo;
    if (!raster.isNull()) {
        // The frame's outline on the far edges belongs to the page too.
        const QRect page(in.map.page_x, in.map.page_y, in.map.page_w + 1, in.map.page_h + 1);
        // Only the part the placement leaves is resized. When that part is empty no item is added,
        // and the fallback text is not used either, as it stands in for a missing picture only.
        const LogoPlacement placement = place_company_logo(raster, in.map.scale * factor, 1.0, QPoint(x, y), page);
        if (!placement.part.isEmpty())
            add_preview_image(items, "logo", placement.at,
                              in.cache.resized_part(raster, placement.width, placement.height, placement.part,
                                                    "logo"));
        return;
    }
    add_preview_text(items, "logo_fallback", QPointF(x, y + in.map.sp(20)), "ZELVOR",
                     required_preview_color(in.layout, "text_gray"),
                     required_preview_font(in.layout, "fallback_logo", in.map.scale));
}

void _draw_preview_sender(PreviewItems& items, const PreviewPageInput& in, QPoint base)
{
    const Json& sender = required_layout_member(in.layout, "sender");
    const int x = base.x() + in.map.sp(number(sender, "x"));
    const int y = base.y() + in.map.sp(number(sender, "y"));
    const int gap = in.map.sp(number(sender, "gap"));
    add_preview_text(items, "sender_header", QPointF(x, y), layout_label_text(in.layout, "sender_header"),
                     required_preview_color(in.layout, "text_light"),
                     required_preview_font(in.layout, "sender_header", in.map.scale));
    const QColor gray = required_preview_color(in.layout, "text_gray");
    const PreviewFont font = required_preview_font(in.layout, "sender_text", in.map.scale);
    // The header takes the first line, so the texts start one gap below it: with y = 100 and a gap
    // of 12 pixels they sit at 112, 124, 136 and 148. The gap is scaled once, which keeps the
    // spacing even.
    for (int k = 1; k <= 4; ++k) {
        const std::string key = indexed("sender_line", k);
        add_preview_text(items, key, QPointF(x, y + k * gap), layout_label_text(in.layout, key), gray, font);
    }
}

void _draw_preview_receiver(PreviewItems& items, const PreviewPageInput& in, QPoint base)
{
    // Without a recipient the block is left out before its layout settings are read.
    if (!in.source.recipient)
        return;
    const Json& receiver = required_layout_member(in.layout, "receiver");
    const int x = base.x() + in.map.sp(number(receiver, "x"));
    const int y = base.y() + in.map.sp(number(receiver, "y"));
    const int wrap = in.map.sp(number(receiver, "width"));
    const Json& record = *in.source.recipient;
    // The name is a required member, while an empty address adds no line. All lines go into one
    // item, so a name that wraps pushes the address down instead of running into it.
    QStringList lines{QString::fromStdString(json_as_text(required_layout_member(record, "name")))};
    const QString address = QString::fromStdString(member_text(record, "address"));
    if (!address.isEmpty())
        lines += split_preview_lines(address);
    add_preview_text(items, "receiver", QPointF(x, y), lines.join('\n'), required_preview_color(in.layout, "text_gray"),
                     required_preview_font(in.layout, "receiver_text", in.map.scale), TextAnchor::top_left, wrap);
}

void _draw_preview_line(PreviewItems& items, const PreviewPageInput& in, QPoint base)
{
    const Json& line = required_layout_member(in.layout, "line");
    const int y = base.y() + in.map.sp(number(line, "y"));
    const int x1 = base.x() + in.map.sp(layout_double_or(line, "x1_offset", 0));
    // The right end is measured from the page's right edge, not from the base origin, so moving
    // the base leaves it in place. With page_x = 10, page_w = 400 and a scale of 1 it lies at 388
    // before the offset.
    const int x2 = in.map.page_x + in.map.page_w - in.map.sp(22) + in.map.sp(layout_double_or(line, "x2_offset", 0));
    add_preview_line(items, "separator", x1, y, x2, y, preview_color(required_layout_member(line, "color"), "color"),
                     in.map.sp(number(line, "width")));
}

// Draws the frame and grid lines and returns their measures in pixels, so that the text blocks use
// the same rounded values as the lines.
PreviewTableGrid _draw_preview_table_grid(PreviewItems& items, const PreviewPageInput& in, QPoint base)
{
    const TableGeometryUnits t = read_table_geometry(required_layout_member(in.layout, "table"), true);
    const PreviewMapping& m = in.map;
    PreviewTableGrid g;
    g.table_x = base.x() + m.sp(t.x);
    g.table_y = base.y() + m.sp(t.y);
    g.table_w = m.sp(t.w);
    g.h_product = m.sp(t.h_product);
    g.h_row1 = m.sp(t.h_row1);
    g.h_row2 = m.sp(t.h_row2);
    g.h_row3 = m.sp(t.h_row3);
    // Adds up the scaled heights instead of scaling their total, which could round to a different
    // pixel and part the frame from the rows.
    g.table_bottom = g.table_y + g.h_product + g.h_row1 + g.h_row2 + g.h_row3;
    g.col1 = m.sp(t.col1);
    g.col2 = m.sp(*t.col2);
    g.text_pad_x = m.sp(t.text_pad_x);
    g.product_y = m.sp(t.product_y);
    g.label_y = m.sp(t.label_y);
    g.value_y = m.sp(t.value_y);

    add_preview_rectangle(items, "table_frame", g.table_x, g.table_y, g.table_x + g.table_w, g.table_bottom, QColor(),
                          required_preview_color(in.layout, "page_outline"), 1);
    const QColor black(Qt::black);
    const int r1 = g.table_y + g.h_product;
    const int r2 = r1 + g.h_row1;
    const int r3 = r2 + g.h_row2;
    for (int row : {r1, r2, r3})
        add_preview_line(items, "table_row_line", g.table_x, row, g.table_x + g.table_w, row, black, 1);
    // Starts below the product row, which spans the full width. The second column line exists only
    // in the last row, so the rows hold one, two, two and three cells from top to bottom.
    add_preview_line(items, "table_column_line_1", g.table_x + g.col1, r1, g.table_x + g.col1, g.table_bottom, black, 1);
    add_preview_line(items, "table_column_line_2", g.table_x + g.col1 + g.col2, r3, g.table_x + g.col1 + g.col2,
                     g.table_bottom, black, 1);
    return g;
}

// The result is in layout units and still has to be scaled. A missing table, offset list or entry
// means the section is not moved.
std::pair<double, double> preview_section_offset(const Json& layout, std::string_view section_key)
{
    const auto table = layout.find("table");
    if (table == layout.end() || !table->is_object())
        return {0, 0};
    const auto offsets = table->find("section_offsets");
    if (offsets == table->end() || !offsets->is_object())
        return {0, 0};
    const auto entry = offsets->find(section_key);
    if (entry == offsets->end())
        return {0, 0};
    return {layout_double_or(*entry, "x", 0), layout_double_or(*entry, "y", 0)};
}

// Draws the texts of one section; an unknown key adds nothing. The section offset moves only the
// texts, and the grid lines stay where they are.
void _draw_preview_table_block(PreviewItems& items, const PreviewPageInput& in, std::string_view section_key,
                               const PreviewTableGrid& g)
{
    const auto [ox, oy] = preview_section_offset(in.layout, section_key);
    const int dx = in.map.sp(ox);
    const int dy = in.map.sp(oy);
    // Row tops are derived from the grid exactly as the row lines were, so the two sums must be
    // changed together.
    const int r1 = g.table_y + g.h_product;
    const int r2 = r1 + g.h_row1;
    const int r3 = r2 + g.h_row2;
    const int l1 = g.table_x + g.text_pad_x + dx;
    const int l2 = g.table_x + g.col1 + g.text_pad_x + dx;
    const int l3 = g.table_x + g.col1 + g.col2 + g.text_pad_x + dx;
    const QColor dark = required_preview_color(in.layout, "text_dark");
    const std::string key(section_key);

    // The product has no label, and it is the only table text that wraps: a table 500 pixels wide
    // with a padding of 8 leaves 484.
    if (section_key == "table_product") {
        add_preview_text(items, key, QPointF(l1, g.table_y + g.product_y + dy), preview_form_text(in, "product"), dark,
                         required_preview_font(in.layout, "table_product", in.map.scale), TextAnchor::top_left,
                         g.table_w - 2 * g.text_pad_x);
        return;
    }
    struct Cell {
        const char* section;
        int left;
        int row_top;
        const char* label;
        const char* field;
    };
    // Ties each section to its cell's left edge, its row top, its label key in the layout and its
    // form field. A new section needs an entry here.
    const Cell cells[] = {
        {"table_ean_block", l1, r1, "ean_label", "ean"},       {"table_batch_block", l1, r2, "batch_label", "batch"},
        {"table_weight_block", l2, r2, "weight_label", "weight"}, {"table_order_block", l1, r3, "order_label", "order"},
        {"table_qty_block", l2, r3, "qty_label", "qty"},       {"table_date_block", l3, r3, "date_label", "date"},
    };
    for (const Cell& cell : cells) {
        if (section_key != cell.section)
            continue;
        QString value = preview_form_text(in, cell.field);
        // The weight is shown with a decimal comma: "12.5" becomes "12,5".
        if (std::string_view(cell.field) == "weight")
            value.replace('.', ',');
        add_preview_text(items, key + ".label", QPointF(cell.left, cell.row_top + g.label_y + dy),
                         layout_label_text(in.layout, cell.label), dark,
                         required_preview_font(in.layout, "table_label", in.map.scale));
        add_preview_text(items, key + ".value", QPointF(cell.left, cell.row_top + g.value_y + dy), value, dark,
                         required_preview_font(in.layout, "table_value", in.map.scale));
    }
}

// Places one symbol and its HRI text, with `n` choosing the numbered settings in the layout.
int _draw_preview_barcode_block(PreviewItems& items, const PreviewPageInput& in, int n, const BarcodePayload& payload,
                                double page_centre, int current_top)
{
    const Json& barcode = required_layout_member(in.layout, "barcode");
    const PreviewMapping& m = in.map;
    const int box_w = m.sp(number(barcode, indexed("target_width", n)));
    const int box_h = m.sp(number(barcode, indexed("target_height", n)));
    // An oversized box has to be refused before the symbol is fitted into it.
    check_preview_raster_size(box_w, box_h, indexed("barcode", n));
    const QImage fitted = fit_barcode_payload(payload, box_w, box_h);
    const int top = current_top + m.sp(number(barcode, indexed("offset_y", n)));
    // Halves round to the even pixel: around a centre of 200, a width of 101 gives 149.5 and so
    // 150, while 103 gives 148.5 and so 148.
    const int left = static_cast<int>(
        round_half_even(page_centre - box_w / 2.0 + m.sp(number(barcode, indexed("offset_x", n)))));
    add_preview_image(items, indexed("barcode", n), QPointF(left, top), fitted);
    // The text is centred on the page centre with its own offset, so the symbol's `offset_x` does
    // not move it. Its height does follow `offset_y`, through `top`.
    const double hri_x = page_centre + m.sp(number(barcode, indexed("hri_offset_x", n)));
    const int hri_y = top + box_h + m.sp(number(barcode, indexed("hri_gap", n))) +
                      m.sp(number(barcode, indexed("hri_offset_y", n)));
    add_preview_text(items, indexed("hri", n), QPointF(hri_x, hri_y), QString::fromStdString(payload.hri),
                     required_preview_color(in.layout, "text_dark"),
                     required_preview_font(in.layout, indexed("barcode_hri", n), m.scale), TextAnchor::top);
    // For the third block the result is the symbol's own top, and `gap_after_3` is not looked up.
    if (n == 3)
        return top;
    // Counted from the bottom of the box, not of the HRI text, so the gap must leave room for that
    // text. From 100, with an offset of 5, a height of 60 and a gap of 10 pixels, the next block
    // starts at 175.
    return top + box_h + m.sp(number(barcode, indexed("gap_after", n)));
}

}  // namespace zelvor
