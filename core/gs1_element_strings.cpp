#include "core/gs1_element_strings.h"

#include "core/gs1_core.h"

namespace zelvor {

GS1ElementString ruvo_top_element_string(std::string_view gtin, std::int64_t quantity,
                                         const Gs1FormReading& reading)
{
    std::string gtin_14 = gtin_to_gs1_02(gtin, reading);
    GS1ElementString elements;
    elements.add("02", std::move(gtin_14)).add("37", quantity_to_gs1_37(quantity, reading));
    return elements;
}

GS1ElementString order_only_element_string(std::string_view order, const Gs1FormReading& reading)
{
    GS1ElementString elements;
    elements.add("400", text_to_gs1("400", order, "order", reading));
    return elements;
}

GS1ElementString sscc_batch_element_string(std::string_view sscc, std::string_view batch,
                                           const Gs1FormReading& reading, std::string_view batch_field)
{
    std::string sscc_18 = sscc_to_gs1_00(sscc);
    GS1ElementString elements;
    elements.add("00", std::move(sscc_18)).add("10", text_to_gs1("10", batch, batch_field, reading));
    return elements;
}

std::string build_gs1_data_code1(std::string_view order, std::int64_t quantity, std::string_view date_text)
{
    return code_1_element_string(order, quantity, date_text).symbol_data();
}

std::string build_gs1_data_code2(std::string_view gtin, std::string_view batch, const Decimal& weight_kg)
{
    return code_2_element_string(gtin, batch, weight_kg).symbol_data();
}

std::string build_gs1_data_sscc(std::string_view sscc)
{
    return sscc_element_string(sscc).symbol_data();
}

std::string build_gs1_data_ruvo_top(std::string_view gtin, std::int64_t quantity)
{
    return ruvo_top_element_string(gtin, quantity).symbol_data();
}

std::string build_gs1_data_order_only(std::string_view order)
{
    return order_only_element_string(order).symbol_data();
}

std::string build_gs1_data_sscc_batch(std::string_view sscc, std::string_view batch)
{
    return sscc_batch_element_string(sscc, batch).symbol_data();
}

}  // namespace zelvor
