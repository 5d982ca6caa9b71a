#include "core/form_values.h"

#include "core/number_readers.h"

#include <algorithm>

namespace zelvor {

FormValues default_form_values()
{
    return {
        {"product", "Papiersäcke Muster (100001)"},
        {"size", "50x85x15"},
        {"ean", "05901111222204"},
        {"batch", "06"},
        {"serial", "2026"},
        {"weight", "527.5"},
        {"order", "BA2236104"},
        {"qty", "1360"},
        {"date", "13.03.2026"},
        {"prefix", "0590111122220"},
        {"sscc_start", "1"},
        {"pallets", "3"},
    };
}

bool is_form_field_key(std::string_view key)
{
    return std::find(FORM_FIELD_KEYS.begin(), FORM_FIELD_KEYS.end(), key) != FORM_FIELD_KEYS.end();
}

std::string form_value(const FormValues& form, std::string_view key)
{
    const auto it = form.find(key);
    return it == form.end() ? std::string() : it->second;
}

std::string_view batch_field_key(bool ruvo_template_context)
{
    return ruvo_template_context ? "serial" : "batch";
}

LabelInput build_label_input_from_form(const FormValues& form, bool ruvo_template_context,
                                       const Gs1FormReading& reading)
{
    LabelInput input;
    input.ean = form_value(form, "ean");
    input.order_number_400 = form_value(form, "order");
    input.batch_10_field = std::string(batch_field_key(ruvo_template_context));
    input.batch_10 = form_value(form, input.batch_10_field);
    input.reading = reading;
    input.production_date = form_value(form, "date");
    // Converted in this order; the first failure is the one reported.
    input.weight_kg = read_weight_field(form_value(form, "weight"));
    input.quantity_per_pallet = read_whole_number_field(form_value(form, "qty"), NumberField::qty);
    input.sscc_prefix = form_value(form, "prefix");
    input.sscc_serial_start = read_whole_number_field(form_value(form, "sscc_start"), NumberField::sscc_start);
    input.pallets_count = read_whole_number_field(form_value(form, "pallets"), NumberField::pallets);
    return input;
}

}  // namespace zelvor
