#include "core/gs1_core.h"

#include "core/text.h"
#include "core/user_error.h"

#include <functional>
#include <limits>
#include <stdexcept>

namespace zelvor {

namespace {

constexpr const char* EMPTY_PREFIX_MESSAGE = "sscc_prefix nie może być pusty.";
constexpr const char* SSCC_TOO_LONG_MESSAGE =
    "sscc_prefix + sscc_serial_start jest za długie. Razem przed cyfrą kontrolną musi wyjść "
    "dokładnie 17 cyfr.";

constexpr std::size_t SSCC_BASE_DIGITS = 17;

// Decimal text of a number, zero-padded on the left to `width`; a minus sign stays
// in front of the zeros and counts in the width.
std::string zero_padded(std::int64_t value, std::size_t width)
{
    std::string text = std::to_string(value);
    const bool negative = value < 0;
    if (text.size() < width)
        text.insert(negative ? 1 : 0, width - text.size(), '0');
    return text;
}

// The SSCCs of the first and the last pallet; positive serials only grow, so
// when both can be built, every one between can.
void check_sscc_range(const LabelInput& input)
{
    build_sscc_18(input.sscc_prefix, input.sscc_serial_start);
    const std::int64_t last_offset = input.pallets_count - 1;
    if (input.sscc_serial_start > std::numeric_limits<std::int64_t>::max() - last_offset)
        throw UserError(SSCC_TOO_LONG_MESSAGE);  // such a serial has more than 17 digits
    build_sscc_18(input.sscc_prefix, input.sscc_serial_start + last_offset);
}

void check_pallets_and_ssccs(const LabelInput& input)
{
    check_pallet_count(input.pallets_count, input.reading);
    check_sscc_range(input);
    if (input.pallets_count > MAX_PALLETS_PER_BATCH)
        throw UserError("Za dużo palet w jednej partii (pole „Palety”): najwyżej " +
                        std::to_string(MAX_PALLETS_PER_BATCH) + ".");
}

}  // namespace

std::string build_sscc_18(std::string_view prefix, std::int64_t serial)
{
    const std::string prefix_digits = digits_only(prefix);
    if (prefix_digits.empty())
        throw UserError(EMPTY_PREFIX_MESSAGE);
    const std::string serial_text = std::to_string(serial);
    if (prefix_digits.size() + serial_text.size() > SSCC_BASE_DIGITS)
        throw UserError(SSCC_TOO_LONG_MESSAGE);
    const std::string base = prefix_digits + zero_padded(serial, SSCC_BASE_DIGITS - prefix_digits.size());
    return base + calc_gs1_mod10_check_digit(base);
}

GS1ElementString code_1_element_string(std::string_view order, std::int64_t quantity, std::string_view date_text,
                                       const Gs1FormReading& reading)
{
    std::string yymmdd = production_date_to_gs1_11(date_text, reading);  // its error comes first
    std::string order_400 = text_to_gs1("400", order, "order", reading);
    GS1ElementString elements;
    elements.add("400", std::move(order_400))
        .add("37", quantity_to_gs1_37(quantity, reading))
        .add("11", std::move(yymmdd));
    return elements;
}

GS1ElementString code_2_element_string(std::string_view gtin, std::string_view batch, const Decimal& weight_kg,
                                       const Gs1FormReading& reading, std::string_view batch_field)
{
    std::string gtin_14 = gtin_to_gs1_02(gtin, reading);
    std::string batch_10 = text_to_gs1("10", batch, batch_field, reading);
    Gs1NetWeight weight = weight_kg_to_gs1_310n(weight_kg, reading);
    GS1ElementString elements;
    elements.add("02", std::move(gtin_14)).add("10", std::move(batch_10)).add(weight.ai, std::move(weight.data));
    return elements;
}

GS1ElementString sscc_element_string(std::string_view sscc)
{
    GS1ElementString elements;
    elements.add("00", sscc_to_gs1_00(sscc));
    return elements;
}

std::string build_code_1(std::string_view order, std::int64_t quantity, std::string_view date_text,
                         const Gs1FormReading& reading)
{
    return code_1_element_string(order, quantity, date_text, reading).hri();
}

std::string build_code_2(std::string_view gtin, std::string_view batch, const Decimal& weight_kg,
                         const Gs1FormReading& reading, std::string_view batch_field)
{
    return code_2_element_string(gtin, batch, weight_kg, reading, batch_field).hri();
}

LabelBatch::LabelBatch(const LabelInput& input)
    : code_1_hri_(build_code_1(input.order_number_400, input.quantity_per_pallet, input.production_date,
                               input.reading)),
      code_2_hri_(build_code_2(input.ean, input.batch_10, input.weight_kg, input.reading, input.batch_10_field)),
      sscc_prefix_(input.sscc_prefix),
      serial_start_(input.sscc_serial_start)
{
    // Checking the first and the last SSCC first fails a batch with the message
    // its pallet loop would give, before any label is made.
    check_pallets_and_ssccs(input);
    count_ = input.pallets_count;
}

GeneratedLabel LabelBatch::label(std::int64_t index) const
{
    if (index < 0 || index >= count_)
        throw std::out_of_range("pallet index " + std::to_string(index) + " outside a batch of " +
                                std::to_string(count_));
    const std::string sscc = build_sscc_18(sscc_prefix_, serial_start_ + index);
    return GeneratedLabel{index + 1, code_1_hri_, code_2_hri_, sscc_element_string(sscc).hri(), sscc};
}

std::vector<GeneratedLabel> generate_labels(const LabelInput& input)
{
    const LabelBatch batch(input);
    std::vector<GeneratedLabel> labels;
    labels.reserve(static_cast<std::size_t>(batch.size()));
    for (std::int64_t i = 0; i < batch.size(); ++i)
        labels.push_back(batch.label(i));
    return labels;
}

std::vector<std::string> label_input_faults(const LabelInput& input)
{
    const Gs1FormReading& r = input.reading;
    const std::function<void()> checks[] = {
        [&] { production_date_to_gs1_11(input.production_date, r); },
        [&] { text_to_gs1("400", input.order_number_400, "order", r); },
        [&] { quantity_to_gs1_37(input.quantity_per_pallet, r); },
        [&] { gtin_to_gs1_02(input.ean, r); },
        [&] { text_to_gs1("10", input.batch_10, input.batch_10_field, r); },
        [&] { weight_kg_to_gs1_310n(input.weight_kg, r); },
        [&] { check_pallets_and_ssccs(input); },
    };
    std::vector<std::string> faults;
    for (const std::function<void()>& check : checks) {
        try {
            check();
        } catch (const UserError& error) {
            faults.emplace_back(error.what());
        }
    }
    return faults;
}

}  // namespace zelvor
