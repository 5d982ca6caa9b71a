#include "layout/layout_defaults.h"
#include "layout/layout_numbers.h"
#include "render/barcode_payloads.h"
#include "render/preview/preview_blocks.h"
#include "render/preview/preview_renderers.h"

#include <optional>
#include <string>

namespace zelvor {

void _draw_single_label_classic_preview(PreviewItems& items, const PreviewPageInput& in, const GeneratedLabel& label)
{
    const QPoint base = preview_base_origin(in);
    const double centre = in.map.centre_x();
    std::optional<PreviewTableGrid> grid;
    std::optional<DefaultBarcodePayloads> payloads;
    int current_top = 0;
    for (const char* key : EDITABLE_SECTION_KEYS) {
        const std::string section(key);
        if (!_is_section_visible(in.layout, section))
            continue;
        if (section == "logo") {
            _draw_preview_logo(items, in, base);
        } else if (section == "sender") {
            _draw_preview_sender(items, in, base);
        } else if (section == "receiver") {
            _draw_preview_receiver(items, in, base);
        } else if (section == "line") {
            _draw_preview_line(items, in, base);
        } else if (section.rfind("table_", 0) == 0) {
            if (!grid)
                grid = _draw_preview_table_grid(items, in, base);
            _draw_preview_table_block(items, in, section, *grid);
        } else {
            const int n = section.back() - '0';
            if (!payloads) {
                payloads = _build_preview_barcode_payloads(label, in.layout, in.source.form, in.source.ruvo,
                                                           in.source.gs1);
                if (!grid)
                    grid = _draw_preview_table_grid(items, in, base);
                current_top = grid->table_bottom +
                              in.map.sp(required_layout_double(required_layout_member(in.layout, "barcode"),
                                                               "start_gap_top"));
            }
            current_top = _draw_preview_barcode_block(items, in, n, payloads->at(n), centre, current_top);
        }
    }
}

}  // namespace zelvor
