#pragma once
// Element strings of the symbols the labels carry; "ñ" (UTF-8) marks FNC1.

#include "core/decimal.h"
#include "core/gs1_element_string.h"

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

// The three symbols of the ruvo elements layout, with the HRI they show: (02)+(37)
// shows the GTIN as typed when it has exactly 14 characters, otherwise "0" and
// the trimmed text; (400); (00)+(10) with the serial as the batch.
GS1ElementString ruvo_top_element_string(std::string_view gtin, std::int64_t quantity);
GS1ElementString order_only_element_string(std::string_view order);
GS1ElementString sscc_batch_element_string(std::string_view sscc, std::string_view batch);

}  // namespace zelvor
