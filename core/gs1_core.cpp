#include "core/gs1_core.h"

#include "core/text.h"
#include "core/user_error.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <limits>
#include <optional>

namespace zelvor {

namespace {

constexpr const char* DATE_FORMAT_MESSAGE = "Niepoprawny format daty. Użyj np. DD.MM.YYYY albo YYYY-MM-DD.";
constexpr const char* GTIN_MESSAGE =
    "EAN/GTIN do (02) powinien mieć 14 cyfr albo 13 cyfr EAN do dopełnienia zerem.";
constexpr const char* EMPTY_PREFIX_MESSAGE = "sscc_prefix nie może być pusty.";
constexpr const char* SSCC_TOO_LONG_MESSAGE =
    "sscc_prefix + sscc_serial_start jest za długie. Razem przed cyfrą kontrolną musi wyjść "
    "dokładnie 17 cyfr.";
constexpr const char* CHECK_DIGIT_MESSAGE = "Do wyliczenia cyfry kontrolnej można używać tylko cyfr.";
constexpr const char* WEIGHT_RANGE_MESSAGE = "Waga netto musi być w zakresie od 0 do 999,999 kg.";
constexpr const char* QUANTITY_RANGE_MESSAGE = "Ilość na palecie musi być w zakresie od 0 do 99999999.";

constexpr std::int64_t MAX_WEIGHT_GRAMS = 999'999;       // six digits of AI (3103)
constexpr std::int64_t MAX_QUANTITY = 99'999'999;        // eight digits of AI (37)
constexpr std::size_t SSCC_BASE_DIGITS = 17;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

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

// A number of one or two digits (day, month) or of exactly `width` digits (year).
std::optional<int> read_date_number(std::string_view text, std::size_t min_width, std::size_t max_width)
{
    if (text.size() < min_width || text.size() > max_width)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (!is_digit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool is_calendar_date(int year, int month, int day)
{
    static constexpr std::array<int, 12> DAYS_IN_MONTH = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    const int days = DAYS_IN_MONTH[static_cast<std::size_t>(month - 1)] + (month == 2 && is_leap_year(year));
    return day <= days;
}

struct DateForm {
    char separator;
    bool year_first;
};

// The accepted forms, in the order they are tried.
constexpr std::array<DateForm, 4> DATE_FORMS = {{{'.', false}, {'-', true}, {'-', false}, {'/', false}}};

std::optional<std::string> match_date_form(std::string_view text, DateForm form)
{
    const auto first = text.find(form.separator);
    if (first == std::string_view::npos)
        return std::nullopt;
    const auto second = text.find(form.separator, first + 1);
    if (second == std::string_view::npos || text.find(form.separator, second + 1) != std::string_view::npos)
        return std::nullopt;
    const std::string_view part_1 = text.substr(0, first);
    const std::string_view part_2 = text.substr(first + 1, second - first - 1);
    const std::string_view part_3 = text.substr(second + 1);
    const std::optional<int> year = form.year_first ? read_date_number(part_1, 4, 4) : read_date_number(part_3, 4, 4);
    const std::optional<int> month = read_date_number(part_2, 1, 2);
    const std::optional<int> day = form.year_first ? read_date_number(part_3, 1, 2) : read_date_number(part_1, 1, 2);
    if (!year || !month || !day || !is_calendar_date(*year, *month, *day))
        return std::nullopt;
    return zero_padded(*year % 100, 2) + zero_padded(*month, 2) + zero_padded(*day, 2);
}

std::string gtin_14_for_hri(std::string_view gtin)
{
    std::string digits = digits_only(gtin);
    if (digits.size() == 13)
        return "0" + digits;
    if (digits.size() == 14)
        return digits;
    throw UserError(GTIN_MESSAGE);
}

}  // namespace

std::string digits_only(std::string_view text)
{
    std::string digits;
    for (char c : text)
        if (is_digit(c))
            digits.push_back(c);
    return digits;
}

std::string parse_production_date_to_gs1_yy_mm_dd(std::string_view date_text)
{
    const std::string text = trim(date_text);
    for (const DateForm& form : DATE_FORMS)
        if (std::optional<std::string> yymmdd = match_date_form(text, form))
            return *yymmdd;
    throw UserError(DATE_FORMAT_MESSAGE);
}

std::string weight_kg_to_gs1_3103(const Decimal& weight_kg)
{
    std::string_view digits = weight_kg.coefficient;
    if (digits.find_first_not_of("0123456789") != std::string_view::npos)
        throw std::invalid_argument("weight coefficient holds a non-digit");
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty())
        return "000000";
    // A typed negative weight is refused even when it would round to 0 g.
    if (weight_kg.negative)
        throw UserError(WEIGHT_RANGE_MESSAGE);

    // Grams = coefficient * 10^(exponent + 3); the leading digit's power of ten
    // tells the range without writing the number out.
    const auto digit_count = static_cast<std::int64_t>(digits.size());
    // Far-out exponents are settled first, so that the sums below cannot overflow.
    if (weight_kg.exponent > 16)
        throw UserError(WEIGHT_RANGE_MESSAGE);
    if (weight_kg.exponent < -digit_count - 16)
        return "000000";
    const std::int64_t gram_exponent = weight_kg.exponent + 3;
    const std::int64_t leading_power = digit_count - 1 + gram_exponent;
    if (leading_power >= 7)
        throw UserError(WEIGHT_RANGE_MESSAGE);
    if (leading_power < -1)  // under 0.1 g
        return "000000";

    std::int64_t grams = 0;
    if (gram_exponent >= 0) {
        for (char c : digits)
            grams = grams * 10 + (c - '0');
        for (std::int64_t i = 0; i < gram_exponent; ++i)
            grams *= 10;
    } else {
        const auto whole_digits = static_cast<std::size_t>(static_cast<std::int64_t>(digits.size()) + gram_exponent);
        for (std::size_t i = 0; i < whole_digits; ++i)
            grams = grams * 10 + (digits[i] - '0');
        // Ties go away from zero: a first dropped digit of 5 or more rounds up.
        if (digits[whole_digits] >= '5')
            ++grams;
    }
    if (grams > MAX_WEIGHT_GRAMS)
        throw UserError(WEIGHT_RANGE_MESSAGE);
    return zero_padded(grams, 6);
}

std::string quantity_to_gs1_37(std::int64_t quantity)
{
    if (quantity < 0 || quantity > MAX_QUANTITY)
        throw UserError(QUANTITY_RANGE_MESSAGE);
    return zero_padded(quantity, 8);
}

std::string calc_gs1_mod10_check_digit(std::string_view digits)
{
    if (digits.empty())
        throw UserError(CHECK_DIGIT_MESSAGE);
    int sum = 0;
    bool odd_position = true;  // counted from the right, starting at 1
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (!is_digit(*it))
            throw UserError(CHECK_DIGIT_MESSAGE);
        sum = (sum + (*it - '0') * (odd_position ? 3 : 1)) % 10;
        odd_position = !odd_position;
    }
    return std::string(1, static_cast<char>('0' + (10 - sum) % 10));
}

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

std::string gtin_for_symbol(std::string_view gtin)
{
    std::string digits = digits_only(gtin);
    if (digits.size() == 13)
        digits.insert(digits.begin(), '0');
    return digits;
}

GS1ElementString code_1_element_string(std::string_view order, std::int64_t quantity, std::string_view date_text)
{
    std::string yymmdd = parse_production_date_to_gs1_yy_mm_dd(date_text);  // its error comes first
    GS1ElementString elements;
    elements.add("400", trim(order)).add("37", quantity_to_gs1_37(quantity)).add("11", std::move(yymmdd));
    return elements;
}

GS1ElementString code_2_element_string(std::string_view gtin, std::string_view batch, const Decimal& weight_kg)
{
    GS1ElementString elements;
    elements.add("02", gtin_for_symbol(gtin)).add("10", trim(batch)).add("3103", weight_kg_to_gs1_3103(weight_kg));
    return elements;
}

GS1ElementString sscc_element_string(std::string_view sscc)
{
    GS1ElementString elements;
    elements.add("00", std::string(sscc));
    return elements;
}

std::string build_code_1(std::string_view order, std::int64_t quantity, std::string_view date_text)
{
    return code_1_element_string(order, quantity, date_text).hri();
}

std::string build_code_2(std::string_view gtin, std::string_view batch, const Decimal& weight_kg)
{
    // A checked GTIN of 13 or 14 digits is exactly the one the bars carry.
    gtin_14_for_hri(gtin);
    return code_2_element_string(gtin, batch, weight_kg).hri();
}

LabelBatch::LabelBatch(const LabelInput& input)
    : code_1_hri_(build_code_1(input.order_number_400, input.quantity_per_pallet, input.production_date)),
      code_2_hri_(build_code_2(input.ean, input.batch_10, input.weight_kg)),
      sscc_prefix_(input.sscc_prefix),
      serial_start_(input.sscc_serial_start)
{
    if (input.pallets_count <= 0)
        return;

    // Positive serials only grow, so when the first and the last SSCC can be built,
    // every one between can; checking both first fails a batch with the message its
    // pallet loop would give, before any label is made.
    build_sscc_18(input.sscc_prefix, input.sscc_serial_start);
    const std::int64_t last_offset = input.pallets_count - 1;
    if (input.sscc_serial_start > std::numeric_limits<std::int64_t>::max() - last_offset)
        throw UserError(SSCC_TOO_LONG_MESSAGE);  // such a serial has more than 17 digits
    build_sscc_18(input.sscc_prefix, input.sscc_serial_start + last_offset);
    if (input.pallets_count > MAX_PALLETS_PER_BATCH)
        throw UserError("Za dużo palet w jednej partii (pole „Palety”): najwyżej " +
                        std::to_string(MAX_PALLETS_PER_BATCH) + ".");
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

}  // namespace zelvor
