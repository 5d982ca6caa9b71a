#include "core/gs1_element_strings.h"

#include "core/gs1_core.h"
#include "core/text.h"

namespace zelvor {

namespace {

std::size_t code_point_count(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count)
        next_code_point(text, pos);
    return count;
}

}  // namespace

GS1ElementString ruvo_top_element_string(std::string_view gtin, std::int64_t quantity)
{
    // Appended rather than "0" + text: g++ 12 at -O3 warns falsely inside that operator.
    std::string shown_gtin = code_point_count(gtin) == 14 ? std::string(gtin) : std::string("0").append(trim(gtin));
    GS1ElementString elements;
    elements.add("02", gtin_for_symbol(gtin), std::move(shown_gtin)).add("37", quantity_to_gs1_37(quantity));
    return elements;
}

GS1ElementString order_only_element_string(std::string_view order)
{
    GS1ElementString elements;
    elements.add("400", trim(order));
    return elements;
}

GS1ElementString sscc_batch_element_string(std::string_view sscc, std::string_view batch)
{
    GS1ElementString elements;
    elements.add("00", std::string(sscc)).add("10", trim(batch));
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
