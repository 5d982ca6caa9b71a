#pragma once
// The barcodes a label draws: for each, the symbol raster and its HRI text,
// both from one element string. Kod 1 and Kod 2 come from the form as it is
// at drawing time, the SSCC from the label.

#include "core/form_values.h"
#include "core/code128.h"
#include "core/gs1_core.h"
#include "layout/label_symbols.h"
#include "render/draw_items.h"
#include "storage/json.h"
#include "storage/template_names.h"

#include <QImage>

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace zelvor {

struct BarcodePayload {
    QImage raw;       // white background, black bars, Format_RGB888
    std::string hri;  // drawn centred under the symbol
    std::string element_string;  // what the bars say (ñ for FNC1)
    int modules = 0;             // modules of the raster, quiet zones included
    int quiet_zone_modules = 0;
    bool whole_modules = false;  // the layout's `barcode.whole_modules`
    Code128CodeSet code_set = Code128CodeSet::b;
    std::string name;        // "Kod 1", "Kod 2", "SSCC", "ruvo_top", "ruvo_order", "ruvo_sscc_batch"
    int settings_index = 1;  // whose scale_n, bar_height_n, quiet_zone_modules_n it takes
};

// Index 1 (Kod 1), 2 (Kod 2), 3 (SSCC).
using DefaultBarcodePayloads = std::map<int, BarcodePayload>;
// Profile name -> payload; each html_ name shares the raster of its ruvo_ twin.
using CustomBarcodePayloads = std::map<std::string, BarcodePayload, std::less<>>;

struct SymbolRasterSettings {
    int scale = 2;       // module width in pixels
    int bar_height = 90;
    int quiet_zone_modules = 10;
    Code128CodeSet code_set = Code128CodeSet::b;  // `barcode.code_set`, for every symbol
    bool whole_modules = false;                   // `barcode.whole_modules`, for every symbol
    bool fnc1_after_variable = true;              // `barcode.fnc1_after_variable`, for every symbol
};

// `scale_n`, `bar_height_n` and `quiet_zone_modules_n` of the layout's `barcode`,
// as they stand, with the layout's `code_set` and `whole_modules`.
SymbolRasterSettings layout_raster_settings(const Json& layout, int index);
// The same enlarged for print: max(1, value * multiplier rounded half to even)
// for module width and bar height; the quiet zone as it stands.
SymbolRasterSettings print_raster_settings(const Json& layout, int index, double scale_multiplier,
                                           double height_multiplier);

// Kod 1, Kod 2 and the SSCC, in that order, at the given settings (index 1..3).
// In the ruvo template context Kod 2's batch is the serial field, as on the label.
DefaultBarcodePayloads build_default_barcode_payloads(const GeneratedLabel& label, const FormValues& form,
                                                      const std::array<SymbolRasterSettings, 3>& settings,
                                                      const RuvoContext& ruvo = {},
                                                      const Gs1FormReading& reading = {});
DefaultBarcodePayloads _build_preview_barcode_payloads(const GeneratedLabel& label, const Json& layout,
                                                       const FormValues& form, const RuvoContext& ruvo = {},
                                                       const Gs1FormReading& reading = {});
DefaultBarcodePayloads _build_print_barcode_payloads(const GeneratedLabel& label, const Json& layout,
                                                     const FormValues& form, double scale_multiplier,
                                                     double height_multiplier, const RuvoContext& ruvo = {},
                                                     const Gs1FormReading& reading = {});

// The six ruvo_/html_ payloads, always at the layout's own settings.
CustomBarcodePayloads _build_custom_barcode_payloads(const GeneratedLabel& label, const Json& layout,
                                                     const FormValues& form, const Gs1FormReading& reading = {});

// The payloads of an elements layout's barcode elements, each built when an
// element first asks for it: a value that no element draws is neither encoded
// nor checked. Default payloads at the given settings, custom ones at the
// layout's own.
class ElementPayloads {
public:
    ElementPayloads(const GeneratedLabel& label, const Json& layout, const FormValues& form, const RuvoContext& ruvo,
                    const Gs1FormReading& reading, const std::array<SymbolRasterSettings, 3>& default_settings);

    // The payload a barcode element draws (select_element_payload's rule), or nullptr.
    const BarcodePayload* select(const Json& element, std::string_view profile) const;

private:
    const GeneratedLabel& label_;
    const Json& layout_;
    const FormValues& form_;
    const RuvoContext& ruvo_;
    const Gs1FormReading& reading_;
    std::array<SymbolRasterSettings, 3> default_settings_;
    mutable std::map<LabelSymbol, BarcodePayload> built_;
};

// The payload's symbol fitted into a box of target_width x target_height:
// _normalize_barcode_to_box, or whole pixels per module when the layout asks
// for them. Print and preview both draw symbols through this.
QImage fit_barcode_payload(const BarcodePayload& payload, int target_width, int target_height);
// What fit_barcode_payload draws, as a record (role and element fields left empty).
PrintedSymbol describe_fitted_payload(const BarcodePayload& payload, int target_width, int target_height);

// The payload a barcode element of an elements layout draws, or nullptr: a
// non-empty profile selects its custom payload, an empty one the default
// payload of a `barcode_index` that is the number 1, 2 or 3.
const BarcodePayload* select_element_payload(const Json& element, std::string_view profile,
                                             const DefaultBarcodePayloads& defaults,
                                             const CustomBarcodePayloads& customs);

}  // namespace zelvor
