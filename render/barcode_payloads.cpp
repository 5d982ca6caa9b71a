#include "render/barcode_payloads.h"

#include "core/code128.h"
#include "core/gs1_core.h"
#include "core/rounding.h"
#include "layout/barcode_options.h"
#include "layout/layout_numbers.h"
#include "render/barcode_fit.h"
#include "render/barcode_image.h"
#include "render/raster_bounds.h"
#include "render/render_memo.h"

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

BarcodePayload encode(const std::string& element_string, const SymbolRasterSettings& s, std::string hri,
                      std::string name, int settings_index)
{
    const std::vector<int> values = gs1_128_symbol_values(element_string, s.code_set);
    BarcodePayload payload;
    const std::string n = std::to_string(settings_index);
    require_raster_within_bounds((static_cast<qint64>(values.size()) * 11 + 2 + 2LL * s.quiet_zone_modules) * s.scale,
                                 s.bar_height, "kod kreskowy " + name,
                                 quoted_keys({"barcode.scale_" + n, "barcode.bar_height_" + n,
                                              "barcode.quiet_zone_modules_" + n}));
    payload.raw = render_code128_image(values, s.scale, s.bar_height, s.quiet_zone_modules);
    payload.hri = std::move(hri);
    payload.element_string = element_string;
    // Every symbol character is 11 modules wide, the stop character 13.
    payload.modules = static_cast<int>(values.size() - 1) * 11 + 13 + 2 * s.quiet_zone_modules;
    payload.quiet_zone_modules = s.quiet_zone_modules;
    payload.whole_modules = s.whole_modules;
    payload.code_set = s.code_set;
    payload.name = std::move(name);
    payload.settings_index = settings_index;
    return payload;
}

BarcodePayload encode(const GS1ElementString& elements, const SymbolRasterSettings& s, std::string name,
                      int settings_index)
{
    return encode(elements.symbol_data(s.fnc1_after_variable), s, elements.hri(), std::move(name), settings_index);
}

void read_layout_options(const Json& layout, SymbolRasterSettings& s)
{
    s.code_set = layout_code_set(layout);
    s.whole_modules = layout_whole_modules(layout);
    s.fnc1_after_variable = layout_fnc1_after_variable(layout);
}

}  // namespace

SymbolRasterSettings layout_raster_settings(const Json& layout, int index)
{
    const Json& barcode = barcode_section(layout);
    SymbolRasterSettings s;
    s.scale = required_layout_int(barcode, indexed_key("scale", index));
    s.bar_height = required_layout_int(barcode, indexed_key("bar_height", index));
    s.quiet_zone_modules = required_layout_int(barcode, indexed_key("quiet_zone_modules", index));
    read_layout_options(layout, s);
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
    read_layout_options(layout, s);
    return s;
}

DefaultBarcodePayloads build_default_barcode_payloads(const GeneratedLabel& label, const FormValues& form,
                                                      const std::array<SymbolRasterSettings, 3>& settings,
                                                      const RuvoContext& ruvo, const Gs1FormReading& reading)
{
    DefaultBarcodePayloads payloads;
    const LabelSymbol symbols[] = {LabelSymbol::kod_1, LabelSymbol::kod_2, LabelSymbol::sscc};
    for (int n = 1; n <= 3; ++n) {
        const LabelSymbol symbol = symbols[n - 1];
        const SymbolRasterSettings& s = settings[static_cast<std::size_t>(n - 1)];
        payloads[n] = encode(label_symbol_elements(symbol, label, form, ruvo, reading), s, label_symbol_name(symbol), n);
    }
    return payloads;
}

DefaultBarcodePayloads _build_preview_barcode_payloads(const GeneratedLabel& label, const Json& layout,
                                                       const FormValues& form, const RuvoContext& ruvo,
                                                       const Gs1FormReading& reading)
{
    return build_default_barcode_payloads(
        label, form,
        {layout_raster_settings(layout, 1), layout_raster_settings(layout, 2), layout_raster_settings(layout, 3)},
        ruvo, reading);
}

DefaultBarcodePayloads _build_print_barcode_payloads(const GeneratedLabel& label, const Json& layout,
                                                     const FormValues& form, double scale_multiplier,
                                                     double height_multiplier, const RuvoContext& ruvo,
                                                     const Gs1FormReading& reading)
{
    return build_default_barcode_payloads(label, form,
                                          {print_raster_settings(layout, 1, scale_multiplier, height_multiplier),
                                           print_raster_settings(layout, 2, scale_multiplier, height_multiplier),
                                           print_raster_settings(layout, 3, scale_multiplier, height_multiplier)},
                                          ruvo, reading);
}

CustomBarcodePayloads _build_custom_barcode_payloads(const GeneratedLabel& label, const Json& layout,
                                                     const FormValues& form, const Gs1FormReading& reading)
{
    const RuvoContext no_context;
    const auto custom = [&](LabelSymbol symbol) {
        const int n = label_symbol_settings_index(symbol);
        return encode(label_symbol_elements(symbol, label, form, no_context, reading), layout_raster_settings(layout, n),
                      label_symbol_name(symbol), n);
    };
    CustomBarcodePayloads payloads;
    // Encoded in this order: (02)+(37), (400), (00)+(10).
    payloads["ruvo_top"] = custom(LabelSymbol::ruvo_top);
    payloads["ruvo_order"] = custom(LabelSymbol::ruvo_order);
    payloads["ruvo_sscc_batch"] = custom(LabelSymbol::ruvo_sscc_batch);
    // QImage shares its pixels, so each twin costs no second raster.
    payloads["html_gtin_qty"] = payloads["ruvo_top"];
    payloads["html_order"] = payloads["ruvo_order"];
    payloads["html_sscc_batch"] = payloads["ruvo_sscc_batch"];
    return payloads;
}

ElementPayloads::ElementPayloads(const GeneratedLabel& label, const Json& layout, const FormValues& form,
                                 const RuvoContext& ruvo, const Gs1FormReading& reading,
                                 const std::array<SymbolRasterSettings, 3>& default_settings)
    : label_(label), layout_(layout), form_(form), ruvo_(ruvo), reading_(reading), default_settings_(default_settings)
{
}

const BarcodePayload* ElementPayloads::select(const Json& element, std::string_view profile) const
{
    const std::optional<LabelSymbol> symbol = element_label_symbol(element, profile);
    if (!symbol)
        return nullptr;
    const auto found = built_.find(*symbol);
    if (found != built_.end())
        return &found->second;
    const int n = label_symbol_settings_index(*symbol);
    const bool custom = !profile.empty();
    const SymbolRasterSettings settings =
        custom ? layout_raster_settings(layout_, n) : default_settings_[static_cast<std::size_t>(n - 1)];
    BarcodePayload payload =
        encode(label_symbol_elements(*symbol, label_, form_, ruvo_, reading_), settings, label_symbol_name(*symbol), n);
    return &built_.emplace(*symbol, std::move(payload)).first->second;
}

QImage fit_barcode_payload(const BarcodePayload& payload, int target_width, int target_height)
{
    const auto fit = [&] {
        if (payload.whole_modules)
            return fit_barcode_whole_modules(payload.raw, payload.modules, target_width, target_height);
        return _normalize_barcode_to_box(payload.raw, target_width, target_height);
    };
    if (RenderMemo* memo = RenderMemo::current())
        return memo->fitted_raster(payload.raw, payload.modules, payload.whole_modules, target_width, target_height,
                                   fit);
    return fit();
}

PrintedSymbol describe_fitted_payload(const BarcodePayload& payload, int target_width, int target_height)
{
    PrintedSymbol symbol;
    symbol.name = payload.name;
    symbol.settings_index = payload.settings_index;
    symbol.element_string = payload.element_string;
    symbol.modules = payload.modules;
    symbol.quiet_zone_modules = payload.quiet_zone_modules;
    symbol.shortest_encoding = payload.code_set == Code128CodeSet::automatic;
    symbol.box_width = target_width;
    symbol.box_height = target_height;
    const QImage& raw = payload.raw;
    if (target_width <= 0 || target_height <= 0 || raw.isNull() || payload.modules <= 0) {
        symbol.symbol_width = raw.width();
        symbol.symbol_height = raw.height();
        symbol.module_px = payload.modules > 0 ? static_cast<double>(raw.width()) / payload.modules : 0.0;
        return symbol;
    }
    const FittedSymbolPlace place = fitted_symbol_place(raw.width(), raw.height(), target_width, target_height);
    symbol.symbol_height = place.height;
    symbol.fitted_by_height = static_cast<double>(target_height) / raw.height() <
                              static_cast<double>(target_width) / raw.width();
    const int whole = payload.whole_modules ? whole_module_width(raw.width(), raw.height(), payload.modules,
                                                                 target_width, target_height)
                                            : 0;
    if (whole > 0) {
        symbol.whole_modules = true;
        symbol.module_px = whole;
        symbol.symbol_width = whole * payload.modules;
        symbol.symbol_left = std::max(0, (target_width - symbol.symbol_width) / 2);
    } else {
        symbol.module_px = static_cast<double>(place.width) / payload.modules;
        symbol.symbol_width = place.width;
        symbol.symbol_left = place.left;
    }
    return symbol;
}

const BarcodePayload* select_element_payload(const Json& element, std::string_view profile,
                                             const DefaultBarcodePayloads& defaults,
                                             const CustomBarcodePayloads& customs)
{
    const std::optional<LabelSymbol> symbol = element_label_symbol(element, profile);
    if (!symbol)
        return nullptr;
    if (!profile.empty()) {
        const auto found = customs.find(profile);
        return found == customs.end() ? nullptr : &found->second;
    }
    const auto found = defaults.find(label_symbol_settings_index(*symbol));
    return found == defaults.end() ? nullptr : &found->second;
}

}  // namespace zelvor
