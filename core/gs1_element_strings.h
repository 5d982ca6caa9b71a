#pragma once
// Element strings of the symbols the labels carry; "ñ" (UTF-8) marks FNC1.

#include "core/decimal.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zelvor {

inline constexpr std::string_view FNC1_MARKER = "\xC3\xB1";  // ñ

std::string build_gs1_data_code1(std::string_view order, std::int64_t quantity, std::string_view date_text);
std::string build_gs1_data_code2(std::string_view gtin, std::string_view batch, const Decimal& weight_kg);
std::string build_gs1_data_sscc(std::string_view sscc);
std::string build_gs1_data_ruvo_top(std::string_view gtin, std::int64_t quantity);
std::string build_gs1_data_order_only(std::string_view order);
std::string build_gs1_data_sscc_batch(std::string_view sscc, std::string_view batch);

}  // namespace zelvor
