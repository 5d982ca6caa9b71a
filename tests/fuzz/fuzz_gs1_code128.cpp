// GS1 data and the Code 128 encoder: the input's lines are the twelve form
// fields in their order, then one free element string. Every symbol a batch
// would carry, and the free text, is encoded in both code sets and decoded
// back here value by value: it must give its element string again, with a
// valid check character, and the shortest encoding must not be longer.

#include "core/code128.h"
#include "core/form_values.h"
#include "core/gs1_core.h"
#include "core/gs1_element_string.h"
#include "core/user_error.h"
#include "tests/fuzz/fuzz_support.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace zelvor;

constexpr std::size_t MAX_INPUT_BYTES = 4096;

namespace {

// The data of a GS1-128 value sequence as the encoder's input spells it (FNC1 as ñ).
std::string decode_values(const std::vector<int>& values)
{
    if (values.size() < 4 || (values.front() != START_B && values.front() != START_C) || values[1] != FNC1 ||
        values.back() != STOP)
        __builtin_trap();
    long sum = values.front();
    for (std::size_t i = 1; i + 2 < values.size(); ++i)
        sum += static_cast<long>(i) * values[i];
    if (sum % 103 != values[values.size() - 2])
        __builtin_trap();
    bool set_c = values.front() == START_C;
    std::string data;
    for (std::size_t i = 2; i + 2 < values.size(); ++i) {
        const int v = values[i];
        if (v < 0 || v > 105)
            __builtin_trap();
        if (v == FNC1) {
            data += FNC1_MARKER;
        } else if (set_c) {
            if (v == CODE_B)
                set_c = false;
            else if (v < 100)
                data += std::to_string(v / 10) + std::to_string(v % 10);
            else
                __builtin_trap();
        } else {
            if (v == CODE_C)
                set_c = true;
            else if (v < 95)
                data.push_back(static_cast<char>(v + 32));
            else
                __builtin_trap();
        }
    }
    return data;
}

void check_symbol(const std::string& element_string)
{
    const std::vector<int> b = gs1_128_symbol_values(element_string, Code128CodeSet::b);
    const std::vector<int> shortest = gs1_128_symbol_values(element_string, Code128CodeSet::automatic);
    if (decode_values(b) != element_string || decode_values(shortest) != element_string ||
        shortest.size() > b.size())
        __builtin_trap();
    // 11 modules a symbol character, 13 for the stop.
    if (codes_to_modules(shortest).size() != 11 * shortest.size() + 2)
        __builtin_trap();
}

void check_sscc(const std::string& sscc)
{
    if (sscc.size() != 18 || digits_only(sscc) != sscc || calc_gs1_mod10_check_digit(sscc.substr(0, 17)) != sscc.substr(17))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > MAX_INPUT_BYTES)
        return -1;
    std::vector<std::string> lines(1);
    for (const char c : fuzz::as_text(data, size)) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    try {
        if (lines.size() > FORM_FIELD_KEYS.size())
            check_symbol(lines[FORM_FIELD_KEYS.size()]);
    } catch (const UserError&) {
    }

    FormValues form = default_form_values();
    for (std::size_t i = 0; i < FORM_FIELD_KEYS.size() && i < lines.size(); ++i)
        form[std::string(FORM_FIELD_KEYS[i])] = lines[i];
    for (const bool ruvo : {false, true}) {
        try {
            const LabelInput input = build_label_input_from_form(form, ruvo);
            const std::vector<GeneratedLabel> labels = generate_labels(input);
            // Zero pallets or fewer make an empty batch.
            if (static_cast<std::int64_t>(labels.size()) != std::max<std::int64_t>(input.pallets_count, 0))
                __builtin_trap();
            if (labels.empty())
                continue;
            check_symbol(
                code_1_element_string(input.order_number_400, input.quantity_per_pallet, input.production_date)
                    .symbol_data());
            check_symbol(code_2_element_string(input.ean, input.batch_10, input.weight_kg).symbol_data());
            for (const GeneratedLabel* label : {&labels.front(), &labels.back()}) {
                check_sscc(label->sscc_raw);
                check_symbol(sscc_element_string(label->sscc_raw).symbol_data());
            }
        } catch (const UserError&) {
        }
    }
    return 0;
}
