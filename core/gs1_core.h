#pragma once
// Label data of one production batch: HRI texts, check digits, SSCC numbering.

#include "core/decimal.h"
#include "core/gs1_element_string.h"
#include "core/gs1_field_values.h"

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
    // Which form row the batch came from ("serial" in the ruvo template context),
    // how the form names its rows and the year of GS1's century window.
    std::string batch_10_field = "batch";
    Gs1FormReading reading;
};

struct GeneratedLabel {
    std::int64_t pallet_no = 0;
    std::string code_1_hri;
    std::string code_2_hri;
    std::string sscc_hri;
    std::string sscc_raw;
};

std::string build_sscc_18(std::string_view prefix, std::int64_t serial);
// The element strings of a label's own symbols, every value checked against
// the GS1 AI rules: Kod 1 (400)(37)(11), Kod 2 (02)(10)(310n) and the SSCC (00).
GS1ElementString code_1_element_string(std::string_view order, std::int64_t quantity, std::string_view date_text,
                                       const Gs1FormReading& reading = {});
GS1ElementString code_2_element_string(std::string_view gtin, std::string_view batch, const Decimal& weight_kg,
                                       const Gs1FormReading& reading = {}, std::string_view batch_field = "batch");
GS1ElementString sscc_element_string(std::string_view sscc);
// HRI texts of Kod 1 and Kod 2.
std::string build_code_1(std::string_view order, std::int64_t quantity, std::string_view date_text,
                         const Gs1FormReading& reading = {});
std::string build_code_2(std::string_view gtin, std::string_view batch, const Decimal& weight_kg,
                         const Gs1FormReading& reading = {}, std::string_view batch_field = "batch");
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

    // The number of labels, at least 1.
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

// One label per pallet; fewer than 1 or more than MAX_PALLETS_PER_BATCH pallets are refused.
std::vector<GeneratedLabel> generate_labels(const LabelInput& input);

// Every message generate_labels could give for this input, one per field (the
// first of each field's faults), in the order generate_labels checks them.
std::vector<std::string> label_input_faults(const LabelInput& input);

}  // namespace zelvor
