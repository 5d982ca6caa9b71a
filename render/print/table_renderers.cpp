#include "render/print/table_renderers.h"

#include "layout/layout_defaults.h"
#include "layout/layout_numbers.h"
#include "render/print/data_table.h"
#include "render/print/label_head.h"
#include "render/text_drawing.h"

namespace zelvor {

namespace {

QString form_text(const PrintContext& context, std::string_view key)
{
    return QString::fromStdString(form_value(context.form, key));
}

QString weight_with_comma(const PrintContext& context)
{
    QString weight = form_text(context, "weight");
    weight.replace('.', ',');
    return weight;
}

void append_head(std::vector<DrawItem>& items, const PrintContext& context, const Json& layout, const PrintScale& ps)
{
    append_page_frame(items, layout, ps);
    append_logo(items, layout, ps, context.logo);
    append_sender(items, layout, ps);
    append_receiver(items, layout, ps, context.recipient);
}

// A separator across the label at height y.
void append_separator(std::vector<DrawItem>& items, int x1, int x2, int y, int stroke, const QColor& color,
                      const std::string& role)
{
    append_line(items, QPointF(x1, y), QPointF(x2, y), stroke, color, role);
}

// The table grid is always one pixel wide.
void append_grid_line(std::vector<DrawItem>& items, int x1, int y1, int x2, int y2, const QColor& color,
                      const std::string& role)
{
    append_line(items, QPointF(x1, y1), QPointF(x2, y2), 1, color, role);
}

// Left end, right end (measured from the page's left edge with the fixed 22 units) of the separators.
std::pair<int, int> separator_ends(const Json& layout, const Json& line, const PrintScale& ps)
{
    const double page_w = required_layout_double(required_layout_member(layout, "page"), "page_w");
    const int x1 = ps.x0 + ps.S(required_layout_double(line, "x1_offset"));
    const int x2 = ps.S(page_w - 22) + ps.S(required_layout_double(line, "x2_offset"));
    return {x1, x2};
}

}  // namespace

BarcodeStack compute_table_barcode_stack(const PrintContext& context, const Json& layout, const GeneratedLabel& label,
                                         const PrintScale& ps, bool sections)
{
    const TableGeometry t = compute_table_geometry(required_layout_member(layout, "table"), ps, !sections);
    return compute_barcode_stack(label, context.form, layout, ps, t.bottom, context.ruvo, context.gs1);
}

LabelDrawing compute_classic_label(const PrintContext& context, const Json& layout, const GeneratedLabel& label,
                                   const PrintScale& ps)
{
    LabelDrawing drawing = blank_label_drawing(ps);
    auto& items = drawing.items;
    append_head(items, context, layout, ps);

    if (_is_section_visible(layout, "line")) {
        const Json& line = required_layout_member(layout, "line");
        const auto [x1, x2] = separator_ends(layout, line, ps);
        append_separator(items, x1, x2, ps.y0 + ps.S(required_layout_double(line, "y")),
                               ps.S(required_layout_double(line, "width")),
                               parse_layout_color(required_layout_member(line, "color"), "color"), "separator");
    }

    const TableGeometry t = compute_table_geometry(required_layout_member(layout, "table"), ps, true);
    const QColor outline = layout_color(layout, "page_outline");
    DrawItem frame;
    frame.kind = DrawKind::rectangle;
    frame.role = "table_frame";
    frame.at = QPointF(t.tx, t.ty);
    frame.to = QPointF(t.tx + t.tw, t.bottom);
    frame.stroke = 1;
    frame.color = outline;
    items.push_back(std::move(frame));
    for (int row_top : {t.r1, t.r2, t.r3})
        append_grid_line(items, t.tx, row_top, t.tx + t.tw, row_top, outline, "table_row_line");
    append_grid_line(items, t.tx + t.c1, t.r1, t.tx + t.c1, t.bottom, outline, "table_column_line_1");
    append_grid_line(items, t.tx + t.c1 + t.c2, t.r3, t.tx + t.c1 + t.c2, t.bottom, outline, "table_column_line_2");

    append_table_product(items, layout, ps, t, form_text(context, "product"));
    append_table_block(items, layout, ps, t, "table_ean_block", t.tx, t.r1, layout_text(layout, "ean_label"),
                       form_text(context, "ean"));
    append_table_block(items, layout, ps, t, "table_batch_block", t.tx, t.r2, layout_text(layout, "batch_label"),
                       form_text(context, "batch"));
    append_table_block(items, layout, ps, t, "table_weight_block", t.tx + t.c1, t.r2,
                       layout_text(layout, "weight_label"), weight_with_comma(context));
    append_table_block(items, layout, ps, t, "table_order_block", t.tx, t.r3, layout_text(layout, "order_label"),
                       form_text(context, "order"));
    append_table_block(items, layout, ps, t, "table_qty_block", t.tx + t.c1, t.r3, layout_text(layout, "qty_label"),
                       form_text(context, "qty"));
    append_table_block(items, layout, ps, t, "table_date_block", t.tx + t.c1 + t.c2, t.r3,
                       layout_text(layout, "date_label"), form_text(context, "date"));

    const BarcodeStack stack =
        compute_barcode_stack(label, context.form, layout, ps, t.bottom, context.ruvo, context.gs1);
    append_barcode_stack(drawing, stack, layout_color(layout, "text_dark"));
    return drawing;
}

LabelDrawing compute_sections_label(const PrintContext& context, const Json& layout, const GeneratedLabel& label,
                                    const PrintScale& ps)
{
    LabelDrawing drawing = blank_label_drawing(ps);
    auto& items = drawing.items;
    append_head(items, context, layout, ps);

    const TableGeometry t = compute_table_geometry(required_layout_member(layout, "table"), ps, false);

    const Json& line = required_layout_member(layout, "line");
    const auto [x1, x2] = separator_ends(layout, line, ps);
    const QColor line_color = line.contains("color") && !line["color"].is_null()
                                  ? parse_layout_color(line["color"], "color")
                                  : layout_color(layout, "page_outline");
    const int stroke = std::max(1, ps.S(layout_double_or(line, "width", 1)));
    if (_is_section_visible(layout, "line"))
        append_separator(items, x1, x2, ps.y0 + ps.S(layout_double_or(line, "y", 0)), stroke, line_color,
                               "separator");
    append_separator(items, x1, x2, t.r3, stroke, line_color, "separator_row_3");
    append_separator(items, x1, x2, t.bottom, stroke, line_color, "separator_bottom");

    append_table_product(items, layout, ps, t, form_text(context, "product"));
    append_table_block(items, layout, ps, t, "table_ean_block", t.tx, t.r1, layout_text(layout, "ean_label"),
                       form_text(context, "ean"));
    append_table_block(items, layout, ps, t, "table_batch_block", t.tx, t.r2, layout_text(layout, "batch_label"),
                       form_text(context, "batch"));
    append_table_block(items, layout, ps, t, "table_order_block", t.tx + t.c1, t.r1,
                       layout_text(layout, "order_label"), form_text(context, "order"));
    append_table_block(items, layout, ps, t, "table_weight_block", t.tx + t.c1, t.r2,
                       layout_text(layout, "weight_label"), weight_with_comma(context));
    append_table_block(items, layout, ps, t, "table_date_block", t.tx, t.r3, "SSCC",
                       QString::fromStdString(label.sscc_hri));
    append_table_block(items, layout, ps, t, "table_date_block", t.tx + t.c1, t.r3, "GTIN",
                       form_text(context, "ean"), "_2");

    const BarcodeStack stack =
        compute_barcode_stack(label, context.form, layout, ps, t.bottom, context.ruvo, context.gs1);
    append_barcode_stack(drawing, stack, layout_color(layout, "text_dark"));
    return drawing;
}

}  // namespace zelvor
