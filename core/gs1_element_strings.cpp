#include "core/gs1_element_strings.h"

#include "core/gs1_core.h"
#include "core/text.h"

namespace zelvor {

namespace {

// GTIN as the bars carry it: thirteen digits get a leading zero; other counts
// are left as they are, unchecked.
std::string gtin_for_symbol(std::string_view gtin)
{
    std::string digits = digits_only(gtin);
    if (digits.size() == 13)
        digits.insert(digits.begin(), '0');
    return digits;
}

}  // namespace

std::string build_gs1_data_code1(std::string_view order, std::int64_t quantity, std::string_view date_text)
{
    const std::string yymmdd = parse_production_date_to_gs1_yy_mm_dd(date_text);
    std::string data = "400" + trim(order);
    data += FNC1_MARKER;
    // AI (37) fills its eight characters, so no separator follows it.
    return data + "37" + quantity_to_gs1_37(quantity) + "11" + yymmdd;
}

std::string build_gs1_data_code2(std::string_view gtin, std::string_view batch, const Decimal& weight_kg)
{
    std::string data = "02" + gtin_for_symbol(gtin) + "10" + trim(batch);
    data += FNC1_MARKER;
    return data + "3103" + weight_kg_to_gs1_3103(weight_kg);
}

std::string build_gs1_data_sscc(std::string_view sscc)
{
    return "00" + std::string(sscc);
}

std::string build_gs1_data_ruvo_top(std::string_view gtin, std::int64_t quantity)
{
    return "02" + gtin_for_symbol(gtin) + "37" + quantity_to_gs1_37(quantity);
}

std::string build_gs1_data_order_only(std::string_view order)
{
    return "400" + trim(order);
}

std::string build_gs1_data_sscc_batch(std::string_view sscc, std::string_view batch)
{
    return "00" + std::string(sscc) + "10" + trim(batch);
}

}  // namespace zelvor
