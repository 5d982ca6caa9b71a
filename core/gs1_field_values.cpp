#include "core/gs1_field_values.h"

#include "core/text.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <stdexcept>

namespace zelvor {

namespace {

constexpr const char* DATE_FORMAT_MESSAGE = "Niepoprawny format daty. Użyj np. DD.MM.YYYY albo YYYY-MM-DD.";
constexpr std::size_t WEIGHT_DIGITS = 6;  // the data of every (310n)
constexpr int MOST_WEIGHT_DECIMALS = 5;   // (3105)
constexpr int TODAYS_WEIGHT_DECIMALS = 3; // (3103), which the labels have always carried
constexpr std::int64_t MAX_QUANTITY = 99'999'999;  // eight digits of AI (37)

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string zero_padded(std::int64_t value, std::size_t width)
{
    std::string text = std::to_string(value);
    if (text.size() < width)
        text.insert(value < 0 ? 1 : 0, width - text.size(), '0');
    return text;
}

// "1 miejsce", "2 miejsca", "5 miejsc": the number and the word its count asks for.
std::string places(std::uint64_t n)
{
    const char* word = "miejsc";
    if (n == 1)
        word = "miejsce";
    else if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14))
        word = "miejsca";
    return std::to_string(n) + " " + word;
}

// ---- dates ---------------------------------------------------------------

struct TypedDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// One or two digits (day, month), or exactly four (year).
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

struct DateForm {
    char separator;
    bool year_first;
};

// The accepted forms, in the order they are tried; a text fits at most one.
constexpr std::array<DateForm, 4> DATE_FORMS = {{{'.', false}, {'-', true}, {'-', false}, {'/', false}}};

std::optional<TypedDate> match_date_form(std::string_view text, DateForm form)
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
    const std::optional<int> year = read_date_number(form.year_first ? part_1 : part_3, 4, 4);
    const std::optional<int> month = read_date_number(part_2, 1, 2);
    const std::optional<int> day = read_date_number(form.year_first ? part_3 : part_1, 1, 2);
    if (!year || !month || !day || *year < 1)
        return std::nullopt;
    return TypedDate{*year, *month, *day};
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

constexpr std::array<const char*, 12> MONTH_NAMES = {"styczeń", "luty",     "marzec",   "kwiecień",
                                                     "maj",     "czerwiec", "lipiec",   "sierpień",
                                                     "wrzesień", "październik", "listopad", "grudzień"};

// The typed date read and held to the calendar; `text` is trimmed.
TypedDate read_production_date(const std::string& text)
{
    std::optional<TypedDate> date;
    for (const DateForm& form : DATE_FORMS)
        if ((date = match_date_form(text, form)))
            break;
    if (!date)
        throw Gs1RuleError(DATE_FORMAT_MESSAGE);
    if (date->month < 1 || date->month > 12)
        throw Gs1RuleError(text + ": miesiąc " + std::to_string(date->month) + " nie istnieje.");
    static constexpr std::array<int, 12> DAYS = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const std::size_t m = static_cast<std::size_t>(date->month - 1);
    const int days = DAYS[m] + (date->month == 2 && is_leap_year(date->year) ? 1 : 0);
    // Day 00 is GS1's "no day" of a production date.
    if (date->day > days) {
        if (date->month == 2)
            throw Gs1RuleError(text + ": w " + std::to_string(date->year) + " roku luty ma " + std::to_string(days) +
                               " dni.");
        throw Gs1RuleError(text + ": " + MONTH_NAMES[m] + " ma " + std::to_string(days) + " dni.");
    }
    return *date;
}

std::string yymmdd(const TypedDate& date)
{
    return zero_padded(date.year % 100, 2) + zero_padded(date.month, 2) + zero_padded(date.day, 2);
}

// ---- weights -------------------------------------------------------------

std::string weight_text(const Decimal& weight)
{
    std::string text = weight.to_plain_string();
    std::replace(text.begin(), text.end(), '.', ',');
    return text + " kg";
}

// A digit string with an exponent; value = digits * 10^exponent, no leading or trailing zeros.
struct Significant {
    std::string digits;
    std::int64_t exponent = 0;
};

}  // namespace

FormRowLabels default_form_row_labels()
{
    return {{"product", "Produkt"},
            {"size", "Size"},
            {"ean", "EAN"},
            {"batch", "Auftrags-Nr"},
            {"serial", "Serial number"},
            {"weight", "Nettowicht"},
            {"order", "Bestellnummer"},
            {"qty", "Stück"},
            {"date", "Herstellungsdatum"},
            {"prefix", "SSCC prefix"},
            {"sscc_start", "SSCC start"},
            {"pallets", "Palety"}};
}

std::string Gs1FormReading::row_label(std::string_view key) const
{
    const auto own = row_labels.find(key);
    if (own != row_labels.end() && !own->second.empty())
        return own->second;
    const FormRowLabels defaults = default_form_row_labels();
    const auto fallback = defaults.find(key);
    return fallback != defaults.end() ? fallback->second : std::string(key);
}

int Gs1FormReading::year() const
{
    if (current_year > 0)
        return current_year;
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return static_cast<int>(std::chrono::year_month_day(today).year());
}

std::string gs1_field_message(const Gs1FormReading& reading, std::string_view key, std::string_view ai,
                              std::string_view rule)
{
    return "Pole „" + reading.row_label(key) + "” (AI " + std::string(ai) + "): " + std::string(rule) + ".";
}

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
    return yymmdd(read_production_date(trim(date_text)));
}

std::string production_date_to_gs1_11(std::string_view date_text, const Gs1FormReading& reading)
{
    const std::string text = trim(date_text);
    const TypedDate date = read_production_date(text);
    const int current_year = reading.year();
    const Gs1YearWindow window = gs1_year_window(current_year);
    if (date.year < window.first || date.year > window.last) {
        const std::string yy = zero_padded(date.year % 100, 2);
        throw Gs1RuleError(text + ": rok " + std::to_string(date.year) + " jest poza oknem dat GS1 " +
                           std::to_string(window.first) + "–" + std::to_string(window.last) +
                           ": czytnik odczyta rok " + yy + " z AI (11) jako " +
                           std::to_string(gs1_year_of_yy(date.year % 100, current_year)) + ".");
    }
    return yymmdd(date);
}

std::string gtin_to_gs1_02(std::string_view gtin, const Gs1FormReading& reading)
{
    const std::string digits = digits_only(gtin);
    const std::size_t n = digits.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        throw Gs1RuleError(gs1_field_message(reading, "ean", "02",
                                             "GTIN ma 8, 12, 13 albo 14 cyfr, a tu jest ich " + std::to_string(n)));
    const std::string expected = calc_gs1_mod10_check_digit(std::string_view(digits).substr(0, n - 1));
    if (digits.back() != expected.front())
        throw Gs1RuleError("EAN " + digits + ": zła cyfra kontrolna, powinna być " + expected + ".");
    return std::string(14 - n, '0') + digits;
}

std::string text_to_gs1(std::string_view ai, std::string_view typed, std::string_view field_key,
                        const Gs1FormReading& reading)
{
    const Gs1AiRule* rule = find_gs1_ai_rule(ai);
    if (rule == nullptr)
        throw std::invalid_argument("no GS1 rule for AI " + std::string(ai));
    std::string value = trim(typed);
    const std::vector<std::string> faults = gs1_data_faults(*rule, value);
    if (!faults.empty())
        throw Gs1RuleError(gs1_field_message(reading, field_key, ai, faults.front()));
    return value;
}

std::string quantity_to_gs1_37(std::int64_t quantity, const Gs1FormReading& reading)
{
    if (quantity < 0)
        throw Gs1RuleError(
            gs1_field_message(reading, "qty", "37", "ilość nie może być ujemna, jest " + std::to_string(quantity)));
    if (quantity > MAX_QUANTITY)
        throw Gs1RuleError(gs1_field_message(reading, "qty", "37",
                                             "najwyżej 8 cyfr (99999999), jest " + std::to_string(quantity)));
    return zero_padded(quantity, 8);
}

Gs1NetWeight weight_kg_to_gs1_310n(const Decimal& weight_kg, const Gs1FormReading& reading)
{
    const auto refuse = [&](const std::string& rule) {
        return Gs1RuleError(gs1_field_message(reading, "weight", "310n", rule));
    };
    std::string_view digits = weight_kg.coefficient;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        throw std::invalid_argument("weight coefficient holds a non-digit");
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty())
        return {"3103", "000000"};
    if (weight_kg.negative)
        throw refuse("waga nie może być ujemna, jest " + weight_text(weight_kg));
    // Exponents this far out are refused before any sum below could overflow.
    if (weight_kg.exponent > 16)
        throw refuse("najwyżej 999999 kg, jest " + weight_text(weight_kg));

    const std::size_t trailing = digits.size() - 1 - digits.find_last_not_of('0');
    Significant value{std::string(digits.substr(0, digits.size() - trailing)),
                      weight_kg.exponent + static_cast<std::int64_t>(trailing)};
    const auto length = static_cast<std::int64_t>(value.digits.size());
    // The number of decimals the weight needs, and those it is written with.
    const std::uint64_t needed = value.exponent >= 0 ? 0 : static_cast<std::uint64_t>(-(value.exponent + 1)) + 1;
    const std::uint64_t written =
        weight_kg.exponent >= 0 ? 0 : static_cast<std::uint64_t>(-(weight_kg.exponent + 1)) + 1;
    const std::int64_t whole_digits = std::max<std::int64_t>(0, length + value.exponent);
    if (whole_digits > static_cast<std::int64_t>(WEIGHT_DIGITS))
        throw refuse("najwyżej 999999 kg, jest " + weight_text(weight_kg));

    int decimals = TODAYS_WEIGHT_DECIMALS;
    if (whole_digits > TODAYS_WEIGHT_DECIMALS || needed > static_cast<std::uint64_t>(TODAYS_WEIGHT_DECIMALS)) {
        const int fit = std::min<int>(MOST_WEIGHT_DECIMALS, static_cast<int>(WEIGHT_DIGITS - whole_digits));
        if (needed > static_cast<std::uint64_t>(fit))
            throw refuse(weight_text(weight_kg) + " ma " + places(needed) + " po przecinku, a " +
                         (fit == 0 ? std::string("przy tej wadze mieszczą się tylko pełne kilogramy")
                                   : "przy tej wadze zmieszczą się najwyżej " + std::to_string(fit)));
        decimals = static_cast<int>(std::min<std::uint64_t>(written, static_cast<std::uint64_t>(fit)));
    }
    // The weight times 10^decimals, a whole number of at most six digits.
    std::string data = value.digits;
    const std::int64_t shift = value.exponent + decimals;
    data.append(static_cast<std::size_t>(shift), '0');  // shift >= 0: `decimals` covers every needed one
    data.insert(0, WEIGHT_DIGITS - data.size(), '0');
    return {"310" + std::to_string(decimals), data};
}

std::string sscc_to_gs1_00(std::string_view sscc)
{
    const std::vector<std::string> faults = gs1_data_faults(*find_gs1_ai_rule("00"), sscc);
    if (!faults.empty())
        throw Gs1RuleError("SSCC " + std::string(sscc) + ": " + faults.front() + ".");
    return std::string(sscc);
}

void check_pallet_count(std::int64_t pallets, const Gs1FormReading& reading)
{
    if (pallets < 1)
        throw Gs1RuleError("Pole „" + reading.row_label("pallets") +
                           "”: liczba palet musi wynosić co najmniej 1, a jest " + std::to_string(pallets) + ".");
}

}  // namespace zelvor
