#pragma once
// Label data of one production batch: HRI texts, check digits, SSCC numbering.

#include "core/decimal.h"
#include "core/gs1_element_string.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelvor {

struct LabelInput {
    std::string ean;
    std::string order_number_400;
    std::string batch_10;
    std::string production_date;
    Decimal weight_kg;
    std::int64_t quantity_per_pallet = 0;
    std::string sscc_prefix;
    std::int64_t sscc_serial_start = 0;
    std::int64_t pallets_count = 0;
};

struct GeneratedLabel {
    std::int64_t pallet_no = 0;
    std::string code_1_hri;
    std::string code_2_hri;
    std::string sscc_hri;
    std::string sscc_raw;
};

std::string digits_only(std::string_view text);
std::string parse_production_date_to_gs1_yy_mm_dd(std::string_view date_text);
// AI (3103) value; rejects weights outside 0 to 999.999 kg (after rounding).
std::string weight_kg_to_gs1_3103(const Decimal& weight_kg);
// AI (37) value, zero-padded to eight; rejects quantities outside 0 to 99999999.
std::string quantity_to_gs1_37(std::int64_t quantity);
std::string calc_gs1_mod10_check_digit(std::string_view digits);
std::string build_sscc_18(std::string_view prefix, std::int64_t serial);
// GTIN as the bars carry it: thirteen digits get a leading zero; other counts
// are left as they are, unchecked.
std::string gtin_for_symbol(std::string_view gtin);
// The element strings of a label's own symbols: Kod 1 (400)(37)(11), Kod 2
// (02)(10)(3103) with its GTIN unchecked, and the SSCC (00).
GS1ElementString code_1_element_string(std::string_view order, std::int64_t quantity, std::string_view date_text);
GS1ElementString code_2_element_string(std::string_view gtin, std::string_view batch, const Decimal& weight_kg);
GS1ElementString sscc_element_string(std::string_view sscc);
// HRI texts of Kod 1 and Kod 2; Kod 2 requires a GTIN of 13 or 14 digits.
std::string build_code_1(std::string_view order, std::int64_t quantity, std::string_view date_text);
std::string build_code_2(std::string_view gtin, std::string_view batch, const Decimal& weight_kg);
// A batch is a production run, not a year's output: 10,000 pallets make a PDF of
// about 350 MB and use a hundredth of the smallest SSCC serial range, 6 digits.
inline constexpr std::int64_t MAX_PALLETS_PER_BATCH = 10000;

// The labels of one batch, each made on its own when asked for: a caller that
// draws one pallet (or one page of the preview) makes only that pallet's label.
// The batch is checked whole when it is made, with the messages and in the order
// of generate_labels, which lists its labels.
class LabelBatch {
public:
    explicit LabelBatch(const LabelInput& input);

    // The number of labels; 0 for a pallet count of zero or less.
    std::int64_t size() const { return count_; }
    // The label of pallet `index`, counted from 0 (pallet number index + 1, SSCC
    // serial start + index); std::out_of_range outside 0 to size() - 1.
    GeneratedLabel label(std::int64_t index) const;

private:
    std::string code_1_hri_;
    std::string code_2_hri_;
    std::string sscc_prefix_;
    std::int64_t serial_start_ = 0;
    std::int64_t count_ = 0;
};

// One label per pallet; more than MAX_PALLETS_PER_BATCH pallets are refused.
std::vector<GeneratedLabel> generate_labels(const LabelInput& input);

}  // namespace zelvor
