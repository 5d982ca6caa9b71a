/*
 * Builds the two built-in layouts once, as JSON objects, from a single shared template. Only the
 * twelve numbers in ClassicGeometry vary between them; page size, table columns, fonts and colours
 * are written once in classic_layout and so can't drift apart. The finished object is a constant
 * that other code copies from or compares with.
 */
#include "catalog/default_layouts.h"

#include "layout/layout_fonts.h"
#include "storage/template_names.h"

#include <string>

namespace zelvor {

namespace {

// The values in which the two built-in layouts differ.
struct ClassicGeometry {
    // The initialisers in make_default_layouts are positional and all ints, so reordering these
    // members would compile and silently move values to other keys.
    int logo_x, logo_y;
    int sender_x;
    int receiver_x, receiver_y, receiver_width;
    int line_y;
    int table_y;
    int start_gap_top;
    int gap_after;
    int bar_height_1_2, bar_height_3;
};

Json font(int size, const char* style = nullptr)
{
    return layout_font(size, style);
}

Json classic_layout(const ClassicGeometry& g)
{
    Json layout = Json::object();

    // Each section is filled through its reference before the next key is added to layout, so no
    // reference is used after its parent object has grown.
    Json& page = layout["page"];
    page["canvas_w"] = 860;
    page["page_w"] = 592;
    page["page_h"] = 840;
    page["page_gap"] = 36;
    page["top_margin"] = 28;
    page["border_width"] = 1;

    Json& base = layout["base"];
    base["x0"] = 22;
    base["y0"] = 18;

    Json& logo = layout["logo"];
    logo["x"] = g.logo_x;
    logo["y"] = g.logo_y;

    Json& sender = layout["sender"];
    sender["x"] = g.sender_x;
    sender["y"] = 20;
    sender["gap"] = 15;

    Json& receiver = layout["receiver"];
    receiver["x"] = g.receiver_x;
    receiver["y"] = g.receiver_y;
    receiver["width"] = g.receiver_width;

    Json& line = layout["line"];
    line["y"] = g.line_y;
    line["color"] = "#b6c7e8";
    line["width"] = 1;
    line["x1_offset"] = 0;
    line["x2_offset"] = 0;

    Json& table = layout["table"];
    table["x"] = 10;
    table["y"] = g.table_y;
    table["w"] = 548;
    table["h_product"] = 28;
    table["h_row1"] = 44;
    table["h_row2"] = 44;
    table["h_row3"] = 44;
    table["col1"] = 210;
    table["col2"] = 150;
    table["text_pad_x"] = 8;
    table["product_y"] = 5;
    table["label_y"] = 4;
    table["value_y"] = 22;

    Json& barcode = layout["barcode"];
    barcode["max_width"] = 574;
    barcode["start_gap_top"] = g.start_gap_top;
    barcode["gap_after_1"] = g.gap_after;
    barcode["gap_after_2"] = g.gap_after;
    barcode["hri_gap_1"] = 8;
    barcode["hri_gap_2"] = 8;
    barcode["hri_gap_3"] = 10;
    // The std::string is needed to join the parts, as two C strings can't be added; this gives
    // scale_1 to scale_3.
    for (const char* i : {"1", "2", "3"})
        barcode[std::string("scale_") + i] = 3;
    barcode["bar_height_1"] = g.bar_height_1_2;
    barcode["bar_height_2"] = g.bar_height_1_2;
    barcode["bar_height_3"] = g.bar_height_3;
    for (const char* i : {"1", "2", "3"})
        barcode[std::string("quiet_zone_modules_") + i] = 4;
    // Two prefixes, three barcodes and two axes give twelve zero entries, from offset_x_1 to
    // hri_offset_y_3.
    for (const char* prefix : {"offset", "hri_offset"})
        for (const char* i : {"1", "2", "3"}) {
            barcode[std::string(prefix) + "_x_" + i] = 0;
            barcode[std::string(prefix) + "_y_" + i] = 0;
        }
    for (const char* i : {"1", "2", "3"}) {
        barcode[std::string("target_width_") + i] = 560;
        barcode[std::string("target_height_") + i] = 110;
    }

    Json& fonts = layout["fonts"];
    fonts["fallback_logo"] = font(22, "bold");
    fonts["sender_header"] = font(10);
    fonts["sender_text"] = font(10);
    fonts["receiver_text"] = font(11);
    fonts["table_product"] = font(11);
    fonts["table_label"] = font(10);
    fonts["table_value"] = font(11);
    fonts["barcode_hri_1"] = font(9);
    fonts["barcode_hri_2"] = font(9);
    fonts["barcode_hri_3"] = font(13, "bold");

    Json& colors = layout["colors"];
    colors["canvas_bg"] = "#efefef";
    colors["page_fill"] = "white";
    colors["page_outline"] = "#111111";
    colors["text_dark"] = "#111111";
    colors["text_gray"] = "#707070";
    colors["text_light"] = "#808080";

    layout["texts"] = german_profile_texts();
    return layout;
}

Json make_default_layouts()
{
    Json layouts = Json::object();
    layouts["kelvardin_a5"] = classic_layout({0, 0, 160, 390, 62, 150, 155, 179, 18, 34, 102, 118});
    layouts["kelvardin_a5_test"] = classic_layout({12, 8, 178, 372, 76, 165, 168, 192, 22, 36, 110, 126});
    return layouts;
}

}  // namespace

// Filled during static initialisation, so static initialisers in other source files can't count on
// it being ready.
const Json DEFAULT_LAYOUTS = make_default_layouts();

}  // namespace zelvor
