#include "render/print/elements_renderer.h"

#include "core/user_error.h"
#include "layout/element_values.h"
#include "layout/layout_numbers.h"
#include "render/barcode_fit.h"
#include "render/barcode_payloads.h"
#include "render/lanczos.h"
#include "render/image_file.h"
#include "render/layout_images.h"
#include "render/print/label_head.h"
#include "render/quarter_turns.h"
#include "render/raster_bounds.h"
#include "render/render_memo.h"
#include "render/text_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

namespace zelvor {

namespace {

// One label's rasters, made once for all elements that ask for the same one:
// a layout of thousands of elements costs time and memory for its distinct rasters only.
struct ElementRasters {
    std::map<std::tuple<const BarcodePayload*, int, int, int>, QImage> barcodes;  // payload, box, rotation
    std::map<std::tuple<int, int, int>, QImage> pictures;                         // box, rotation
    std::map<std::tuple<QString, QRgb, QString, int, bool, int>, QImage> turned_texts;
};

struct ElementInputs {
    const PrintContext& context;
    const Json& layout;
    const PrintScale& ps;
    DynamicValues values;
    ElementPayloads payloads;
    std::vector<PrintedSymbol>* symbols;
    mutable ElementRasters rasters;
};

// What a message calls the element of `role`.
std::string element_name(const std::string& role)
{
    return "element „" + role.substr(role.find_first_of(":#") + 1) + "”";
}

// A symbol whose HRI line is cut or lost is a wrong label: it fails instead, as
// the stacked symbols of the other modes do.
void require_hri_on_label(const TextInk& ink, double left, int top, const PrintScale& ps, const std::string& role,
                          const std::string& suffix, const std::string& font_key)
{
    if (!ink.any)
        return;
    const int x = static_cast<int>(std::floor(left));
    const int missing = std::max({0 - (x + ink.left), x + ink.right - ps.width, 0 - (top + ink.top),
                                  top + ink.bottom - ps.height});
    if (missing <= 0)
        return;
    throw UserError("Linia HRI kodu kreskowego (" + element_name(role) + ") nie mieści się na etykiecie (brakuje " +
                    std::to_string(missing) + " pikseli). Przesuń lub zmniejsz w układzie „x”, „y”, „w”, „h”, " +
                    "„hri_offset_x” lub „hri_offset_y” elementu, „barcode.hri_gap" + suffix + "” albo czcionkę „fonts." +
                    font_key + "”.");
}

std::string element_role(const Json& element, std::size_t position)
{
    const auto id = element.find("id");
    if (id != element.end() && id->is_string() && !id->get<std::string>().empty())
        return "element:" + id->get<std::string>();
    return "element#" + std::to_string(position);
}

std::string element_type(const Json& element)
{
    const auto type = element.find("type");
    return type != element.end() && type->is_string() ? type->get<std::string>() : std::string();
}

// A number field that may be absent or null (both meaning `fallback`).
int int_field(const Json& element, const char* key, int fallback)
{
    const auto it = element.find(key);
    if (it == element.end() || it->is_null())
        return fallback;
    return layout_int(*it, key);
}

// A number field where absent, null and 0 all mean `fallback`.
int nonzero_int_field(const Json& element, const char* key, int fallback)
{
    const int value = int_field(element, key, 0);
    return value == 0 ? fallback : value;
}

bool element_shown(const Json& element)
{
    const auto visible = element.find("visible");
    return visible == element.end() || !is_blank_json(*visible);
}

PrintFont element_font(const Json& element, const Json& layout, double scale)
{
    const auto font = element.find("font");
    if (font == element.end() || is_blank_json(*font))
        return layout_font_or_default(layout, "table_value", scale);
    if (font->is_string()) {
        const std::string name = font->get<std::string>();
        return layout_font_or_default(layout, layout_has_font(layout, name) ? name : "table_value", scale);
    }
    return _print_font(*font, scale, "font");
}

TextAlign element_align(const Json& element)
{
    const auto align = element.find("align");
    if (align == element.end() || !align->is_string())
        return TextAlign::left;
    const std::string value = align->get<std::string>();
    if (value == "center")
        return TextAlign::center;
    if (value == "right")
        return TextAlign::right;
    return TextAlign::left;
}

void append_text_element(std::vector<DrawItem>& items, const ElementInputs& in, const Json& element, int ex, int ey,
                         const std::string& role)
{
    const std::optional<std::string> text = _get_elements_text_value(element, in.values);
    if (!text)
        return;
    const QString content = QString::fromStdString(*text);
    const PrintFont font = element_font(element, in.layout, in.ps.scale);
    const QColor color = own_or_layout_color(element, in.layout, "text_dark");
    const int rotation = normalize_rotation(int_field(element, "rotation", 0));
    if (rotation != 0) {
        const auto key = std::make_tuple(content, color.rgba(), font.font.family(), font.pixel_size, font.bold, rotation);
        const auto known = in.rasters.turned_texts.find(key);
        if (known == in.rasters.turned_texts.end()) {
            const std::size_t before = items.size();
            _draw_rotated_text_print(items, ex, ey, content, color, font, rotation, role);
            in.rasters.turned_texts.emplace(key, items.size() > before ? items.back().image : QImage());
            return;
        }
        if (known->second.isNull())
            return;
        // The same text turned the same way on an earlier element: its raster is shared.
        items.push_back(turned_text_item(ex, ey, content, color, font, known->second, role));
        return;
    }
    TextAlign align = element_align(element);
    double anchor = ex;
    const auto w = element.find("w");
    if (w != element.end() && !w->is_null()) {
        const int box_width = in.ps.S(layout_int(*w, "w"));
        if (align == TextAlign::center)
            anchor = ex + box_width / 2.0;
        else if (align == TextAlign::right)
            anchor = ex + box_width;
    } else {
        align = TextAlign::left;  // centre and right need the box width
    }
    append_text_block(items, anchor, ey, content, color, font, align, 4, role);
}

void append_line_element(std::vector<DrawItem>& items, const ElementInputs& in, const Json& element, int ex, int ey,
                         const std::string& role)
{
    int w = int_field(element, "w", 0);
    const int h = int_field(element, "h", 0);
    DrawItem item;
    item.kind = DrawKind::line;
    item.role = role;
    item.stroke = std::max(1, in.ps.S(int_field(element, "width", 1)));
    item.color = own_or_layout_color(element, in.layout, "page_outline");
    item.at = QPointF(ex, ey);
    if (std::abs(h) > std::abs(w)) {
        item.to = QPointF(ex, ey + in.ps.S(h));
    } else {
        if (w == 0)
            w = 180;
        item.to = QPointF(ex + in.ps.S(w), ey);
    }
    items.push_back(std::move(item));
}

void append_box_element(std::vector<DrawItem>& items, const ElementInputs& in, const Json& element, int ex, int ey,
                        const std::string& role)
{
    const int units_w = int_field(element, "w", 0);
    const int units_h = int_field(element, "h", 0);
    // Checked in layout units: a small print scale would truncate -1 to a harmless 0.
    if (units_w < 0 || units_h < 0)
        throw UserError("Niepoprawny układ etykiety: ramka „" + role.substr(role.find_first_of(":#") + 1) +
                        "” ma ujemną szerokość lub wysokość.");
    const int w = in.ps.S(units_w);
    const int h = in.ps.S(units_h);
    DrawItem item;
    item.kind = DrawKind::rectangle;
    item.role = role;
    item.at = QPointF(ex, ey);
    item.to = QPointF(ex + w, ey + h);
    item.stroke = std::max(1, in.ps.S(int_field(element, "width", 1)));
    item.color = own_or_layout_color(element, in.layout, "page_outline");
    items.push_back(std::move(item));
}

void append_image_element(std::vector<DrawItem>& items, const ElementInputs& in, const Json& element, int ex, int ey,
                          const std::string& role)
{
    const int w = std::max(1, in.ps.S(nonzero_int_field(element, "w", 120)));
    const int h = std::max(1, in.ps.S(nonzero_int_field(element, "h", 60)));
    const int rotation = int_field(element, "rotation", 0);
    const QImage picture = _get_image_element_base(element, in.context.logo);
    if (!picture.isNull()) {
        require_raster_within_bounds(w, h, "obraz (" + element_name(role) + ")", quoted_keys({"w", "h"}));
        QImage& resized = in.rasters.pictures[std::make_tuple(w, h, normalize_rotation(rotation))];
        if (resized.isNull())
            resized = _rotate_image_by_quadrants(resize_lanczos(picture, w, h), rotation);
        DrawItem item;
        item.kind = DrawKind::image;
        item.role = role;
        item.at = QPointF(ex, ey);
        item.image = resized;
        items.push_back(std::move(item));
        return;
    }
    const QColor color = own_or_layout_color(element, in.layout, "page_outline");
    DrawItem frame;
    frame.kind = DrawKind::rectangle;
    frame.role = role;
    frame.at = QPointF(ex, ey);
    frame.to = QPointF(ex + w, ey + h);
    frame.stroke = 1;
    frame.color = color;
    items.push_back(std::move(frame));
    append_text(items, ex + 8, ey + 8, "IMAGE", color, layout_font_or_default(in.layout, "table_label", in.ps.scale),
                role + ".placeholder");
}

void append_barcode_element(std::vector<DrawItem>& items, const ElementInputs& in, const Json& element, int ex,
                            int ey, const std::string& role)
{
    const std::string profile = _resolve_barcode_profile(element, in.layout, in.context.ruvo);
    const BarcodePayload* payload = in.payloads.select(element, profile);
    if (payload == nullptr)
        return;
    const int n = _get_element_barcode_index(element);
    const std::string suffix = "_" + std::to_string(n);
    static const Json no_barcode_settings = Json::object();
    const auto found = in.layout.find("barcode");
    const Json& barcode = found != in.layout.end() ? *found : no_barcode_settings;
    const auto box_side = [&](const char* own, const std::string& layout_key, int fallback) {
        const auto it = element.find(own);
        if (it != element.end() && !it->is_null())
            return layout_int(*it, own);
        return layout_int_or(barcode, layout_key, fallback);
    };
    const int box_w = in.ps.S(box_side("w", "target_width" + suffix, 560));
    const int box_h = in.ps.S(box_side("h", "target_height" + suffix, 110));
    if (box_w <= 0 || box_h <= 0)
        return;
    require_raster_within_bounds(box_w, box_h, "pole kodu kreskowego (" + element_name(role) + ")",
                                 quoted_keys({"w", "h", "barcode.target_width" + suffix, "barcode.target_height" + suffix}));
    const int rotation = int_field(element, "rotation", 0);
    QImage& fitted = in.rasters.barcodes[std::make_tuple(payload, box_w, box_h, normalize_rotation(rotation))];
    if (fitted.isNull())
        fitted = _rotate_image_by_quadrants(fit_barcode_payload(*payload, box_w, box_h), rotation);
    DrawItem symbol;
    symbol.kind = DrawKind::image;
    symbol.role = role;
    symbol.at = QPointF(ex, ey);
    PrintedSymbol record = describe_fitted_payload(*payload, box_w, box_h);
    record.role = role;
    const auto id = element.find("id");
    record.element_id = id != element.end() && id->is_string() ? id->get<std::string>() : std::string();
    record.own_box_width = element.contains("w") && !element["w"].is_null();
    record.own_box_height = element.contains("h") && !element["h"].is_null();
    record.rotation = normalize_rotation(int_field(element, "rotation", 0));
    if (record.rotation % 90 != 0) {
        record.rotation = 0;  // other angles are drawn unturned
        record.other_angle = true;
    }
    in.symbols->push_back(std::move(record));
    symbol.image = fitted;
    const int pasted_w = symbol.image.width();
    const int pasted_h = symbol.image.height();
    items.push_back(std::move(symbol));

    const int gap = in.ps.S(layout_double_or(barcode, "hri_gap" + suffix, 0));
    const double hri_x = ex + pasted_w / 2.0 + in.ps.S(int_field(element, "hri_offset_x", 0));
    const int hri_y = ey + pasted_h + gap + in.ps.S(int_field(element, "hri_offset_y", 0));
    const std::string font_key = layout_has_font(in.layout, "barcode_hri" + suffix) ? "barcode_hri" + suffix
                                                                                     : std::string("barcode_hri_1");
    const PrintFont font =
        layout_font_or_default(in.layout, font_key, in.ps.scale * PRINT_HRI_FONT_MULTIPLIER);
    const QString hri = QString::fromStdString(payload->hri);
    const double hri_left = hri_x - text_width(font, hri) / 2.0;
    require_hri_on_label(measure_text_line(font, hri).ink, hri_left, hri_y, in.ps, role, suffix, font_key);
    append_text(items, hri_left, hri_y, hri, layout_color(in.layout, "text_dark"), font, role + ".hri");
}

}  // namespace

void _draw_layout_background_print(std::vector<DrawItem>& items, const Json& layout, const PrintScale& ps)
{
    const QString path = _get_layout_background_path(layout);
    if (path.isEmpty())
        return;
    const auto decode_and_resize = [&] {
        const QImage picture = read_image_file(path);
        if (picture.isNull())
            return QImage();
        // Resized once here; the memo keeps the result, not the decoded picture.
        const RenderMemoScope no_memo(nullptr);
        return resize_lanczos(picture.convertToFormat(QImage::Format_RGB32), ps.width, ps.height);
    };
    RenderMemo* memo = RenderMemo::current();
    DrawItem item;
    item.kind = DrawKind::image;
    item.role = "background";
    item.at = QPointF(0, 0);
    item.image = memo != nullptr ? memo->picture_file(path, ps.width, ps.height, decode_and_resize) : decode_and_resize();
    if (item.image.isNull())
        return;
    items.push_back(std::move(item));
}

LabelDrawing compute_elements_label(const PrintContext& context, const Json& layout, const GeneratedLabel& label,
                                    const PrintScale& ps)
{
    LabelDrawing drawing = blank_label_drawing(ps);
    auto& items = drawing.items;
    _draw_layout_background_print(items, layout, ps);
    append_page_frame(items, layout, ps);

    const auto elements = layout.find("elements");
    if (elements == layout.end() || is_blank_json(*elements))
        return drawing;
    if (!elements->is_array())
        throw UserError("Niepoprawny układ etykiety: „elements” musi być listą.");

    ElementInputs in{context, layout, ps, _build_elements_dynamic_values(label, context.recipient ? &*context.recipient
                                                                                                  : nullptr,
                                                                         context.form),
                     ElementPayloads(label, layout, context.form, context.ruvo, context.gs1,
                                     {print_raster_settings(layout, 1, PRINT_BARCODE_SCALE_MULTIPLIER,
                                                            PRINT_BARCODE_HEIGHT_MULTIPLIER),
                                      print_raster_settings(layout, 2, PRINT_BARCODE_SCALE_MULTIPLIER,
                                                            PRINT_BARCODE_HEIGHT_MULTIPLIER),
                                      print_raster_settings(layout, 3, PRINT_BARCODE_SCALE_MULTIPLIER,
                                                            PRINT_BARCODE_HEIGHT_MULTIPLIER)}),
                     &drawing.symbols, {}};

    for (std::size_t i = 0; i < elements->size(); ++i) {
        const Json& element = (*elements)[i];
        if (is_blank_json(element))
            continue;
        if (!element.is_object())
            throw UserError("Niepoprawny układ etykiety: element nr " + std::to_string(i + 1) +
                            " listy „elements” nie jest obiektem.");
        if (!element_shown(element))
            continue;
        const int ex = ps.x0 + ps.S(int_field(element, "x", 0));
        const int ey = ps.y0 + ps.S(int_field(element, "y", 0));
        const std::string type = element_type(element);
        const std::string role = element_role(element, i);
        if (type == "text")
            append_text_element(items, in, element, ex, ey, role);
        else if (type == "line")
            append_line_element(items, in, element, ex, ey, role);
        else if (type == "box")
            append_box_element(items, in, element, ex, ey, role);
        else if (type == "image")
            append_image_element(items, in, element, ex, ey, role);
        else if (type == "barcode")
            append_barcode_element(items, in, element, ex, ey, role);
    }
    return drawing;
}

}  // namespace zelvor
