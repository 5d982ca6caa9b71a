#include "render/print/barcode_stack.h"

#include "core/rounding.h"
#include "core/user_error.h"
#include "layout/layout_defaults.h"
#include "layout/layout_numbers.h"
#include "render/barcode_fit.h"
#include "render/barcode_payloads.h"
#include "render/raster_bounds.h"
#include "render/text_drawing.h"

#include <algorithm>
#include <limits>
#include <string>

namespace zelvor {

namespace {

std::string key(const char* stem, int index)
{
    return std::string(stem) + "_" + std::to_string(index);
}

int print_gap(const Json& barcode, int index)
{
    const double gap = required_layout_double(barcode, key("gap_after", index));
    return static_cast<int>(std::max(1LL, round_half_even(gap * PRINT_BARCODE_GAP_MULTIPLIER)));
}

// The lowest end of the shown HRI lines with blocks 2 and 3 raised by the gap cuts.
int lowest_hri_end(const BarcodeStack& stack, int cut_1, int cut_2)
{
    const int raise[3] = {0, cut_1, cut_1 + cut_2};
    int lowest = std::numeric_limits<int>::min();
    for (int i = 0; i < 3; ++i) {
        const BarcodeBlock& b = stack.blocks[static_cast<std::size_t>(i)];
        if (!b.shown || b.hri_ink_bottom == 0)
            continue;
        lowest = std::max(lowest, b.hri_y - raise[i] + b.hri_ink_bottom);
    }
    return lowest;
}

// How far each gap shrinks: the smallest equal cut (each gap stopping at its
// floor) that brings the lowest HRI line up to `limit`, or the cut that brings
// it highest when the floors don't allow that.
std::array<int, 2> gap_cuts(const BarcodeStack& stack, const std::array<int, 2>& floors, int image_height, int limit)
{
    const int uncut = lowest_hri_end(stack, 0, 0);
    if (uncut <= image_height)
        return {0, 0};
    const int room_1 = std::max(0, stack.formula_gaps[0] - floors[0]);
    const int room_2 = std::max(0, stack.formula_gaps[1] - floors[1]);
    const auto cuts_for = [&](int d) { return std::array<int, 2>{std::min(d, room_1), std::min(d, room_2)}; };
    const int widest = std::max(room_1, room_2);
    const std::array<int, 2> deepest = cuts_for(widest);
    const int best = lowest_hri_end(stack, deepest[0], deepest[1]);
    if (best >= uncut)
        return {0, 0};  // raising blocks 2 and 3 doesn't help (the lowest line is block 1's)
    const int goal = std::max(limit, best);
    for (int d = 1; d <= widest; ++d) {
        const std::array<int, 2> cuts = cuts_for(d);
        if (lowest_hri_end(stack, cuts[0], cuts[1]) <= goal)
            return cuts;
    }
    return deepest;
}

constexpr const char* SYMBOL_NAMES[3] = {"Kod 1", "Kod 2", "SSCC"};

// A label whose HRI line is cut or lost is a wrong label: it fails instead.
void require_whole_hri_lines(const BarcodeStack& stack, const std::array<int, 2>& cuts, int image_height)
{
    const int raise[3] = {0, cuts[0], cuts[0] + cuts[1]};
    for (int i = 0; i < 3; ++i) {
        const BarcodeBlock& b = stack.blocks[static_cast<std::size_t>(i)];
        if (!b.shown || b.hri_ink_bottom == 0)
            continue;
        const int overflow = b.hri_y - raise[i] + b.hri_ink_bottom - image_height;
        if (overflow <= 0)
            continue;
        const std::string n = std::to_string(i + 1);
        throw UserError("Linia HRI kodu " + std::string(SYMBOL_NAMES[i]) + " nie mieści się na etykiecie " +
                        "(brakuje " + std::to_string(overflow) + " pikseli, także bez odstępów między kodami). " +
                        "Zmniejsz w układzie „barcode.target_height_" + n + "”, „barcode.hri_gap_" + n +
                        "”, „barcode.hri_offset_y_" + n + "”, „barcode.offset_y_" + n +
                        "” lub „barcode.start_gap_top” albo czcionkę „fonts.barcode_hri_" + n + "”.");
    }
}

}  // namespace

BarcodeStack compute_barcode_stack(const GeneratedLabel& label, const FormValues& form, const Json& layout,
                                   const PrintScale& ps, int table_bottom, const RuvoContext& ruvo,
                                   const Gs1FormReading& reading)
{
    const Json& barcode = required_layout_member(layout, "barcode");
    const DefaultBarcodePayloads payloads = _build_print_barcode_payloads(
        label, layout, form, PRINT_BARCODE_SCALE_MULTIPLIER, PRINT_BARCODE_HEIGHT_MULTIPLIER, ruvo, reading);

    BarcodeStack stack;
    const double cx = ps.width / 2.0;
    for (int n = 1; n <= 3; ++n) {
        BarcodeBlock& b = stack.blocks[static_cast<std::size_t>(n - 1)];
        b.index = n;
        b.shown = _is_section_visible(layout, "barcode_block_" + std::to_string(n));
        const BarcodePayload& payload = payloads.at(n);
        const int box_w = ps.S(layout_double_or(barcode, key("target_width", n), 560));
        const int box_h = ps.S(layout_double_or(barcode, key("target_height", n), 110));
        require_raster_within_bounds(box_w, box_h, "pole kodu kreskowego nr " + std::to_string(n),
                                     quoted_keys({key("barcode.target_width", n), key("barcode.target_height", n)}));
        b.fitted = fit_barcode_payload(payload, box_w, box_h);
        b.symbol = describe_fitted_payload(payload, box_w, box_h);
        b.symbol.role = "barcode_" + std::to_string(n);
        b.hri = QString::fromStdString(payload.hri);
        b.hri_font = required_layout_font(layout, key("barcode_hri", n).c_str(),
                                          ps.scale * PRINT_HRI_FONT_MULTIPLIER);
        b.hri_width = text_width(b.hri_font, b.hri);
        b.hri_ink_bottom = text_ink_bottom(b.hri_font, b.hri);
    }
    stack.formula_gaps = {ps.S(print_gap(barcode, 1)), ps.S(print_gap(barcode, 2))};

    int top = table_bottom + ps.S(required_layout_double(barcode, "start_gap_top"));
    for (int n = 1; n <= 3; ++n) {
        BarcodeBlock& b = stack.blocks[static_cast<std::size_t>(n - 1)];
        if (n > 1)
            top += stack.blocks[static_cast<std::size_t>(n - 2)].fitted.height() +
                   stack.formula_gaps[static_cast<std::size_t>(n - 2)];
        top += ps.S(required_layout_double(barcode, key("offset_y", n)));
        b.top = top;
        stack.formula_tops[static_cast<std::size_t>(n - 1)] = top;
        b.left = static_cast<int>(round_half_even(cx - b.fitted.width() / 2.0 +
                                                  ps.S(required_layout_double(barcode, key("offset_x", n)))));
        b.hri_x = cx + ps.S(required_layout_double(barcode, key("hri_offset_x", n)));
        b.hri_y = top + b.fitted.height() + ps.S(required_layout_double(barcode, key("hri_gap", n))) +
                  ps.S(required_layout_double(barcode, key("hri_offset_y", n)));
    }

    // A gap may shrink to nothing, but never so far that the next symbol's white
    // box would be pasted over the HRI line above it.
    std::array<int, 2> floors{};
    for (std::size_t g = 0; g < 2; ++g) {
        const BarcodeBlock& above = stack.blocks[g];
        const BarcodeBlock& below = stack.blocks[g + 1];
        const int room = above.shown && below.shown && above.hri_ink_bottom != 0
                             ? below.top - (above.hri_y + above.hri_ink_bottom)
                             : stack.formula_gaps[g];
        floors[g] = stack.formula_gaps[g] - std::clamp(room, 0, stack.formula_gaps[g]);
    }
    const std::array<int, 2> cuts = gap_cuts(stack, floors, ps.height, ps.height - ps.S(4));
    require_whole_hri_lines(stack, cuts, ps.height);
    stack.gaps = {stack.formula_gaps[0] - cuts[0], stack.formula_gaps[1] - cuts[1]};
    const int raise[3] = {0, cuts[0], cuts[0] + cuts[1]};
    for (int i = 0; i < 3; ++i) {
        stack.blocks[static_cast<std::size_t>(i)].top -= raise[i];
        stack.blocks[static_cast<std::size_t>(i)].hri_y -= raise[i];
    }
    return stack;
}

void append_barcode_stack(LabelDrawing& drawing, const BarcodeStack& stack, const QColor& hri_color)
{
    std::vector<DrawItem>& items = drawing.items;
    for (const BarcodeBlock& b : stack.blocks) {
        if (!b.shown)
            continue;
        drawing.symbols.push_back(b.symbol);
        DrawItem symbol;
        symbol.kind = DrawKind::image;
        symbol.role = "barcode_" + std::to_string(b.index);
        symbol.at = QPointF(b.left, b.top);
        symbol.image = b.fitted;
        items.push_back(std::move(symbol));
        append_text(items, b.hri_x - b.hri_width / 2.0, b.hri_y, b.hri, hri_color, b.hri_font,
                    "hri_" + std::to_string(b.index));
    }
}

}  // namespace zelvor
