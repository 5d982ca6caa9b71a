#pragma once
// Element strings of the symbols the labels carry; "ñ" (UTF-8) marks FNC1.

#include "core/decimal.h"
#include "core/gs1_element_string.h"
#include "core/gs1_field_values.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zelvor {

std::string build_gs1_data_code1(std::string_view order, std::int64_t quantity, std::string_view date_text);
std::string build_gs1_data_code2(std::string_view gtin, std::string_view batch, const Decimal& weight_kg);
std::string build_gs1_data_sscc(std::string_view sscc);
std::string build_gs1_data_ruvo_top(std::string_view gtin, std::int64_t quantity);
std::string build_gs1_data_order_only(std::string_view order);
std::string build_gs1_data_sscc_batch(std::string_view sscc, std::string_view batch);

// The three symbols of the ruvo elements layout, each value checked against
// the GS1 AI rules and shown in the HRI as the bars carry it: (02)+(37), (400),
// and (00)+(10) with the batch from the form row `batch_field` (the serial).
GS1ElementString ruvo_top_element_string(std::string_view gtin, std::int64_t quantity,
                                         const Gs1FormReading& reading = {});
GS1ElementString order_only_element_string(std::string_view order, const Gs1FormReading& reading = {});
GS1ElementString sscc_batch_element_string(std::string_view sscc, std::string_view batch,
                                           const Gs1FormReading& reading = {},
                                           std::string_view batch_field = "serial");

}  // namespace zelvor
