#include "render/barcode_payloads.h"

#include "core/code128.h"
#include "core/gs1_element_strings.h"
#include "core/number_readers.h"
#include "core/rounding.h"
#include "core/text.h"
#include "layout/layout_numbers.h"
#include "render/barcode_fit.h"
#include "render/barcode_image.h"
#include "render/raster_bounds.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace zelvor {

namespace {

std::string indexed_key(const char* stem, int index)
{
    return std::string(stem) + "_" + std::to_string(index);
}

const Json& barcode_section(const Json& layout)
{
    return required_layout_member(layout, "barcode");
}

int enlarged(double value, double multiplier)
{
    const long long rounded = round_half_even(value * multiplier);
    return static_cast<int>(std::clamp<long long>(rounded, 1, 1000000));
}

std::size_t code_point_count(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count)
        next_code_point(text, pos);
    return count;
}

// A number, or a text of digits as hand-edited profiles write it ("2"), which
// reads as that number here as in the ruvo context.
std::optional<double> barcode_index_number(const Json& index)
{
    if (index.is_number())
        return index.get<double>();
    if (!index.is_string())
        return std::nullopt;
    const std::string text = trim(index.get_ref<const std::string&>());
    const std::size_t first = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (first >= text.size() || text.size() > 18)
        return std::nullopt;
    for (std::size_t i = first; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    const double magnitude = static_cast<double>(std::stoll(text.substr(first)));
    return text[0] == '-' ? -magnitude : magnitude;
}

BarcodePayload encode(const std::string& element_string, const SymbolRasterSettings& s, std::string hri)
{
    BarcodePayload payload;
    if (s.index > 0) {
        const std::vector<int> values = gs1_128_symbol_values(element_string);
        const qint64 modules = static_cast<qint64>(codes_to_modules(values).size()) + 2LL * s.quiet_zone_modules;
        const std::string n = std::to_string(s.index);
        require_raster_within_bounds(modules * s.scale, s.bar_height, "kod kreskowy nr " + n,
                                     quoted_keys({"barcode.scale_" + n, "barcode.bar_height_" + n,
                                                  "barcode.quiet_zone_modules_" + n}));
    }
    payload.raw = make_gs1_barcode_image(element_string, s.scale, s.bar_height, s.quiet_zone_modules);
    payload.hri = std::move(hri);
    return payload;
}

}  // namespace

SymbolRasterSettings layout_raster_settings(const Json& layout, int index)
{
    const Json& barcode = barcode_section(layout);
    SymbolRasterSettings s;
    s.scale = required_layout_int(barcode, indexed_key("scale", index));
    s.bar_height = required_layout_int(barcode, indexed_key("bar_height", index));
    s.quiet_zone_modules = required_layout_int(barcode, indexed_key("quiet_zone_modules", index));
    s.index = index;
    return s;
}

SymbolRasterSettings print_raster_settings(const Json& layout, int index, double scale_multiplier,
                                           double height_multiplier)
{
    const Json& barcode = barcode_section(layout);
    SymbolRasterSettings s;
    s.scale = enlarged(required_layout_double(barcode, indexed_key("scale", index)), scale_multiplier);
    s.bar_height = enlarged(required_layout_double(barcode, indexed_key("bar_height", index)), height_multiplier);
    s.quiet_zone_modules = required_layout_int(barcode, indexed_key("quiet_zone_modules", index));
    s.index = index;
    return s;
}

DefaultBarcodePayloads build_default_barcode_payloads(const GeneratedLabel& label, const FormValues& form,
                                                      const std::array<SymbolRasterSettings, 3>& settings)
{
    DefaultBarcodePayloads payloads;
    const std::string code1 =
        build_gs1_data_code1(form_value(form, "order"),
                             read_whole_number_field(form_value(form, "qty"), NumberField::qty),
                             form_value(form, "date"));
    payloads[1] = encode(code1, settings[0], label.code_1_hri);
    const std::string code2 = build_gs1_data_code2(form_value(form, "ean"), form_value(form, "batch"),
                                                   read_weight_field(form_value(form, "weight")));
    payloads[2] = encode(code2, settings[1], label.code_2_hri);
    payloads[3] = encode(build_gs1_data_sscc(label.sscc_raw), settings[2], label.sscc_hri);
    return payloads;
}

DefaultBarcodePayloads _build_preview_barcode_payloads(const GeneratedLabel& label, const Json& layout,
                                                       const FormValues& form)
{
    return build_default_barcode_payloads(
        label, form,
        {layout_raster_settings(layout, 1), layout_raster_settings(layout, 2), layout_raster_settings(layout, 3)});
}

DefaultBarcodePayloads _build_print_barcode_payloads(const GeneratedLabel& label, const Json& layout,
                                                     const FormValues& form, double scale_multiplier,
                                                     double height_multiplier)
{
    return build_default_barcode_payloads(label, form,
                                          {print_raster_settings(layout, 1, scale_multiplier, height_multiplier),
                                           print_raster_settings(layout, 2, scale_multiplier, height_multiplier),
                                           print_raster_settings(layout, 3, scale_multiplier, height_multiplier)});
}

CustomBarcodePayloads _build_custom_barcode_payloads(const GeneratedLabel& label, const Json& layout,
                                                     const FormValues& form)
{
    const std::string ean = form_value(form, "ean");
    const std::int64_t qty = read_whole_number_field(form_value(form, "qty"), NumberField::qty);
    const std::string order = form_value(form, "order");
    const std::string serial = form_value(form, "serial");

    const std::string top = build_gs1_data_ruvo_top(ean, qty);
    const std::string order_only = build_gs1_data_order_only(order);
    const std::string sscc_batch = build_gs1_data_sscc_batch(label.sscc_raw, serial);

    const std::string gtin_text = code_point_count(ean) == 14 ? ean : "0" + trim(ean);
    CustomBarcodePayloads payloads;
    payloads["ruvo_top"] =
        encode(top, layout_raster_settings(layout, 2), "(02)" + gtin_text + "(37)" + quantity_to_gs1_37(qty));
    payloads["ruvo_order"] = encode(order_only, layout_raster_settings(layout, 1), "(400)" + trim(order));
    payloads["ruvo_sscc_batch"] =
        encode(sscc_batch, layout_raster_settings(layout, 3), "(00)" + label.sscc_raw + "(10)" + trim(serial));
    // QImage shares its pixels, so each twin costs no second raster.
    payloads["html_gtin_qty"] = payloads["ruvo_top"];
    payloads["html_order"] = payloads["ruvo_order"];
    payloads["html_sscc_batch"] = payloads["ruvo_sscc_batch"];
    return payloads;
}

const BarcodePayload* select_element_payload(const Json& element, std::string_view profile,
                                             const DefaultBarcodePayloads& defaults,
                                             const CustomBarcodePayloads& customs)
{
    if (!profile.empty()) {
        const auto found = customs.find(profile);
        return found == customs.end() ? nullptr : &found->second;
    }
    const auto index = element.find("barcode_index");
    if (index == element.end())
        return nullptr;
    const std::optional<double> number = barcode_index_number(*index);
    if (!number)
        return nullptr;
    const double value = *number;
    for (int n = 1; n <= 3; ++n) {
        if (value == n) {
            const auto found = defaults.find(n);
            return found == defaults.end() ? nullptr : &found->second;
        }
    }
    return nullptr;
}

}  // namespace zelvor
