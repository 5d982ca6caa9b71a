#include "layout/layout_defaults.h"
#include "layout/layout_numbers.h"
#include "render/barcode_payloads.h"
#include "render/preview/preview_blocks.h"
#include "render/preview/preview_renderers.h"
#include "render/layout_images.h"
#include "storage/json_text.h"

#include <string>

namespace zelvor {

namespace {

struct SectionsLines {
    int separator_1 = 0, separator_2 = 0, separator_3 = 0;
    int left = 0, right = 0;
    QColor color;
    int width = 2;
    int data_top = 0, left_column = 0, right_column = 0, value_step = 0;
};

SectionsLines sections_lines(const PreviewPageInput& in, QPoint base)
{
    const PreviewMapping& m = in.map;
    const Json& line = required_layout_member(in.layout, "line");
    SectionsLines s;
    s.separator_1 = base.y() + m.sp(layout_double_or(line, "y", 0));
    s.separator_2 = s.separator_1 + m.sp(130);
    s.separator_3 = s.separator_2 + m.sp(90);
    s.left = base.x() + m.sp(layout_double_or(line, "x1_offset", 0));
    s.right = m.page_x + m.page_w - m.sp(22) + m.sp(layout_double_or(line, "x2_offset", 0));
    const auto color = line.find("color");
    s.color = color != line.end() && !color->is_null() ? preview_color(*color, "color") : required_preview_color(in.layout, "page_outline");
    s.width = std::max(2, 2 * m.sp(layout_double_or(line, "width", 1)));
    s.data_top = s.separator_1 + m.sp(28);
    s.left_column = base.x() + m.sp(36);
    s.right_column = base.x() + m.sp(320);
    s.value_step = m.sp(18);
    return s;
}

}  // namespace

void _draw_single_label_sections_preview(PreviewItems& items, const PreviewPageInput& in,
                                         const GeneratedLabel& label)
{
    add_preview_page_frame(items, in, _get_layout_background_path(in.layout).isEmpty());
    const PreviewMapping& m = in.map;
    const QPoint base = preview_base_origin(in);
    const SectionsLines s = sections_lines(in, base);

    if (_is_section_visible(in.layout, "logo"))
        _draw_preview_logo(items, in, base);
    if (_is_section_visible(in.layout, "sender"))
        _draw_preview_sender(items, in, base);
    if (_is_section_visible(in.layout, "receiver"))
        _draw_preview_receiver(items, in, base);
    if (_is_section_visible(in.layout, "line")) {
        int k = 1;
        for (int y : {s.separator_1, s.separator_2, s.separator_3})
            add_preview_line(items, "separator_" + std::to_string(k++), s.left, y, s.right, y, s.color, s.width);
    }

    const QColor dark = required_preview_color(in.layout, "text_dark");
    const auto texts_entry = [&](const char* key) {
        return QString::fromStdString(
            json_as_text(required_layout_member(required_layout_member(in.layout, "texts"), key)));
    };
    struct Block {
        const char* section;
        int left;
        int top;
        const char* label;  // a key of `texts`
        const char* field;
    };
    const Block blocks[] = {
        {"table_ean_block", s.left_column, s.data_top + m.sp(38), "ean_label", "ean"},
        {"table_batch_block", s.left_column, s.data_top + m.sp(72), "batch_label", "batch"},
        {"table_weight_block", s.right_column, s.data_top, "weight_label", "weight"},
        {"table_order_block", s.right_column, s.data_top + m.sp(38), "order_label", "order"},
        {"table_qty_block", s.right_column, s.data_top + m.sp(76), "qty_label", "qty"},
    };
    for (const char* key : TABLE_SECTION_KEYS) {
        const std::string section(key);
        if (!_is_section_visible(in.layout, section))
            continue;
        const auto [ox, oy] = preview_section_offset(in.layout, section);
        const int dx = m.sp(ox);
        const int dy = m.sp(oy);
        if (section == "table_product") {
            add_preview_text(items, section, QPointF(s.left_column + dx, s.data_top + dy),
                             preview_form_text(in, "product"), dark,
                             required_preview_font(in.layout, "table_product", m.scale), TextAnchor::top_left,
                             m.sp(240));
            continue;
        }
        if (section == "table_date_block") {
            const int left = base.x() + m.sp(36) + dx;
            const int top = s.separator_2 + m.sp(22) + dy;
            add_preview_text(items, section + ".label", QPointF(left, top), "SSCC", dark,
                             required_preview_font(in.layout, "table_label", m.scale));
            add_preview_text(items, section + ".value", QPointF(left, top + m.sp(22)),
                             QString::fromStdString(label.sscc_hri), dark,
                             required_preview_font(in.layout, "table_value", m.scale));
            continue;
        }
        for (const Block& block : blocks) {
            if (section != block.section)
                continue;
            QString value = preview_form_text(in, block.field);
            if (std::string_view(block.field) == "weight")
                value.replace('.', ',');
            add_preview_text(items, section + ".label", QPointF(block.left + dx, block.top + dy),
                             texts_entry(block.label), dark, required_preview_font(in.layout, "table_label", m.scale));
            add_preview_text(items, section + ".value", QPointF(block.left + dx, block.top + dy + s.value_step),
                             value, dark, required_preview_font(in.layout, "table_value", m.scale));
        }
    }

    const DefaultBarcodePayloads payloads =
        _build_preview_barcode_payloads(label, in.layout, in.source.form, in.source.ruvo, in.source.gs1);
    const Json& barcode = required_layout_member(in.layout, "barcode");
    int top = s.separator_3 + m.sp(layout_double_or(barcode, "start_gap_top", 0)) + m.sp(20);
    for (int n = 1; n <= 3; ++n) {
        if (!_is_section_visible(in.layout, "barcode_block_" + std::to_string(n)))
            continue;
        top = _draw_preview_barcode_block(items, in, n, payloads.at(n), m.centre_x(), top);
        if (n < 3)
            top += m.sp(28);
    }
}

}  // namespace zelvor
