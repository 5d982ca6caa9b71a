/*
 * Builds the ready-made list of elements for a ruvo label as a JSON array. The small makers give
 * each kind of element its full set of keys, and _build_ruvo_elements_preset calls them with fixed
 * positions, sizes and texts. The layout passed in supplies just two text colours and is not
 * changed. Whoever uses the preset has to put the returned array where it belongs.
 */
#include "layout/ruvo_preset.h"

#include "layout/layout_fonts.h"

namespace zelvor {

namespace {

// A colour found in the layout is returned as stored, whatever its kind, even null; the fallback
// covers only a missing key or a missing or unusable `colors`.
Json colour_or(const Json& layout, const char* key, const char* fallback)
{
    if (layout.is_object()) {
        const auto colors = layout.find("colors");
        if (colors != layout.end() && colors->is_object()) {
            const auto colour = colors->find(key);
            if (colour != colors->end())
                return *colour;
        }
    }
    return fallback;
}

Json box_element(const char* id, int x, int y, int w, int h, const char* color)
{
    // A box has the same keys as a line, including the stroke `width` of 1, so only the type is
    // replaced. A key added to ruvo_line_element therefore shows up in boxes too.
    Json element = ruvo_line_element(id, x, y, w, h, color);
    element["type"] = "box";
    return element;
}

Json barcode_element(const char* id, int index, const char* profile, int x, int y, int w, int h)
{
    Json element = Json::object();
    element["id"] = id;
    element["type"] = "barcode";
    // Index and profile are both written, and _resolve_barcode_profile lets a profile that is not
    // blank win. The preset's pairs match the defaults that function has for indexes 1 to 3, so
    // clearing a profile later keeps the same payload in a ruvo context.
    element["barcode_index"] = index;
    element["barcode_profile"] = profile;
    element["x"] = x;
    element["y"] = y;
    element["w"] = w;
    element["h"] = h;
    element["rotation"] = 0;
    element["visible"] = true;
    return element;
}

}  // namespace

Json ruvo_font(int size, const char* style)
{
    return layout_font(size, style);
}

Json ruvo_text_element(const char* id, const char* content_key, const Json& content, int x, int y, int w, int h,
                       const Json& font, const char* align, const Json& color)
{
    Json element = Json::object();
    element["id"] = id;
    element["type"] = "text";
    // The caller chooses the key: "text" for a template that may hold placeholders, "source" for
    // the name of one dynamic value. Writing just one of them matters, as _get_elements_text_value
    // prefers `text` when both are there.
    element[content_key] = content;
    element["x"] = x;
    element["y"] = y;
    element["w"] = w;
    element["h"] = h;
    element["font"] = font;
    element["align"] = align;
    element["rotation"] = 0;
    element["color"] = color;
    element["visible"] = true;
    return element;
}

Json ruvo_line_element(const char* id, int x, int y, int w, int h, const char* color)
{
    Json element = Json::object();
    element["id"] = id;
    element["type"] = "line";
    element["x"] = x;
    element["y"] = y;
    element["w"] = w;
    element["h"] = h;
    element["width"] = 1;
    element["color"] = color;
    element["visible"] = true;
    return element;
}

Json ruvo_logo_image_element()
{
    Json element = Json::object();
    element["id"] = "logo_image";
    element["type"] = "image";
    element["source"] = "zelvor_logo";
    element["x"] = 452;
    element["y"] = 58;
    element["w"] = 98;
    element["h"] = 60;
    element["rotation"] = 0;
    element["visible"] = true;
    return element;
}

Json _build_ruvo_elements_preset(const Json& layout)
{
    const Json text = colour_or(layout, "text_dark", "#111111");
    const Json muted = colour_or(layout, "text_gray", "#707070");
    const char* const sender_text = "Supplier:\nZelvor Sp. z o.o.\nul. Lipowa 12\n10-101 Krzemlin\nPoland";
    // The names in braces must be keys of the dynamic values. A single unknown one would make
    // fill_element_template return the block unfilled, with the braces visible on the label.
    const char* const pallet_text =
        "Number of pallet:\n{pallet_no} of {pallets_count}\nQuantity per pallet (37):\n{qty}\n"
        "Gross weight (3103):\n{weight} kg\nDate of production (11):\n{date}";

    // Elements are appended roughly from top to bottom, and the ids given below are distinct
    // within the array.
    Json elements = Json::array();
    elements.push_back(ruvo_text_element("recipient_label", "text", "Recipient", 36, 70, 140, 18, ruvo_font(9),
                                         "left", muted));
    elements.push_back(ruvo_text_element("recipient_name", "source", "recipient_name", 36, 92, 180, 34,
                                         ruvo_font(22), "left", text));
    elements.push_back(
        ruvo_text_element("sender_block", "text", sender_text, 315, 62, 126, 72, ruvo_font(10), "left", text));
    elements.push_back(ruvo_logo_image_element());
    // A height of 0 leaves the divider no vertical extent; it starts at x = 30 and its width of
    // 520 takes it to 550. The three dividers share these values and differ in y.
    elements.push_back(ruvo_line_element("top_divider", 30, 150, 520, 0, "#777777"));
    elements.push_back(box_element("header_box", 300, 55, 245, 90, "#999999"));
    elements.push_back(
        ruvo_text_element("product_label", "text", "Product", 36, 170, 70, 18, ruvo_font(9), "left", muted));
    elements.push_back(ruvo_text_element("product_value", "source", "product", 112, 168, 230, 24,
                                         ruvo_font(11, "bold"), "left", text));
    elements.push_back(ruvo_text_element("details_block", "text", RUVO_DETAILS_TEXT, 36, 214, 220, 88,
                                         ruvo_font(10), "left", text));
    elements.push_back(
        ruvo_text_element("pallet_info", "text", pallet_text, 330, 170, 170, 120, ruvo_font(10), "left", text));
    // This divider and the one at y = 398 enclose the codes text, which takes up y = 324 to 388.
    // Moving one of the three means checking the other two.
    elements.push_back(ruvo_line_element("mid_divider", 30, 308, 520, 0, "#777777"));
    elements.push_back(ruvo_text_element("mid_codes_info", "text", RUVO_MID_CODES_TEXT, 175, 324, 230, 64,
                                         ruvo_font(9), "center", text));
    elements.push_back(ruvo_line_element("mid_divider_bottom", 30, 398, 520, 0, "#777777"));
    // The barcodes stand in the order 2, 1, 3 down the label, at y = 438, 572 and 702. With
    // heights of 88, 82 and 88 they end at 526, 654 and 790, which leaves gaps of 46 and 48 units
    // between them.
    elements.push_back(barcode_element("barcode_2", 2, "ruvo_top", 40, 438, 500, 88));
    elements.push_back(barcode_element("barcode_1", 1, "ruvo_order", 90, 572, 410, 82));
    elements.push_back(barcode_element("barcode_3", 3, "ruvo_sscc_batch", 40, 702, 500, 88));
    return elements;
}

}  // namespace zelvor
