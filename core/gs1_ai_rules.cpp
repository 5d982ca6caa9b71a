#include "core/gs1_ai_rules.h"

#include "core/code128.h"
#include "core/text.h"
#include "core/user_error.h"

#include <algorithm>
#include <array>

namespace zelvor {

namespace {

constexpr const char* CHECK_DIGIT_MESSAGE = "Do wyliczenia cyfry kontrolnej można używać tylko cyfr.";

// GS1's mandatory partners of (10), (11) and the other attributes of a trade item.
const std::vector<std::string_view> TRADE_ITEM_KEYS = {"01", "02", "8006", "8026"};

Gs1AiRule named_rule(std::string_view ai, std::string_view title)
{
    Gs1AiRule rule;
    rule.ai = ai;
    rule.title = title;
    return rule;
}

std::vector<Gs1AiRule> make_rules()
{
    std::vector<Gs1AiRule> rules;
    auto add = [&rules](Gs1AiRule rule) { rules.push_back(std::move(rule)); };
    {
        Gs1AiRule r = named_rule("00", "SSCC");
        r.min_length = r.max_length = 18;
        r.check_digit = true;
        add(r);
    }
    {
        Gs1AiRule r = named_rule("02", "CONTENT");
        r.min_length = r.max_length = 14;
        r.check_digit = true;
        r.required = {{"37"}};
        add(r);
    }
    {
        Gs1AiRule r = named_rule("10", "BATCH/LOT");
        r.max_length = 20;
        r.charset = Gs1Charset::set_82;
        r.required = {TRADE_ITEM_KEYS};
        add(r);
    }
    {
        Gs1AiRule r = named_rule("11", "PROD DATE");
        r.min_length = r.max_length = 6;
        r.date = true;
        r.day_zero = true;
        r.required = {TRADE_ITEM_KEYS};
        add(r);
    }
    {
        Gs1AiRule r = named_rule("37", "COUNT");
        r.max_length = 8;
        r.required = {{"00"}, {"02", "8026"}};
        add(r);
    }
    {
        Gs1AiRule r = named_rule("400", "ORDER NUMBER");
        r.max_length = 30;
        r.charset = Gs1Charset::set_82;
        add(r);
    }
    static constexpr std::array<std::string_view, 6> NET_WEIGHT_AIS = {"3100", "3101", "3102",
                                                                       "3103", "3104", "3105"};
    for (int n = 0; n < 6; ++n) {
        Gs1AiRule r = named_rule(NET_WEIGHT_AIS[static_cast<std::size_t>(n)], "NET WEIGHT (kg)");
        r.min_length = r.max_length = 6;
        r.decimals = n;
        r.required = {{"01", "02"}};
        r.exclusive_stem = "310";
        add(r);
    }
    return rules;
}

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

std::vector<char32_t> code_points(std::string_view text)
{
    std::vector<char32_t> points;
    for (std::size_t pos = 0; pos < text.size();)
        points.push_back(next_code_point(text, pos));
    return points;
}

// "„#”", "spacja" or an escape such as „\t”, as a message names one character.
std::string named_character(char32_t c)
{
    if (c == ' ')
        return "spacja";
    return "„" + character_for_message(c) + "”";
}

int two_digits(const std::vector<char32_t>& digits, std::size_t at)
{
    return static_cast<int>(digits[at] - '0') * 10 + static_cast<int>(digits[at + 1] - '0');
}

std::string two_digit_text(int value)
{
    return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

std::string ai_in_parentheses(std::string_view ai)
{
    // Appended rather than "(" + text: g++ 12 at -O3 warns falsely inside that operator.
    return std::string("(").append(ai).append(")");
}

}  // namespace

const std::vector<Gs1AiRule>& gs1_ai_rules()
{
    static const std::vector<Gs1AiRule> rules = make_rules();
    return rules;
}

const Gs1AiRule* find_gs1_ai_rule(std::string_view ai)
{
    for (const Gs1AiRule& rule : gs1_ai_rules())
        if (rule.ai == ai)
            return &rule;
    return nullptr;
}

std::string calc_gs1_mod10_check_digit(std::string_view digits)
{
    if (digits.empty())
        throw UserError(CHECK_DIGIT_MESSAGE);
    int sum = 0;
    bool odd_position = true;  // counted from the right, starting at 1
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it < '0' || *it > '9')
            throw UserError(CHECK_DIGIT_MESSAGE);
        sum = (sum + (*it - '0') * (odd_position ? 3 : 1)) % 10;
        odd_position = !odd_position;
    }
    return std::string(1, static_cast<char>('0' + (10 - sum) % 10));
}

bool is_gs1_set_82_character(char32_t c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    static constexpr std::string_view OTHERS = "!\"%&'()*+,-./:;<=>?_";
    return c < 0x80 && OTHERS.find(static_cast<char>(c)) != std::string_view::npos;
}

std::vector<std::string> gs1_data_faults(const Gs1AiRule& rule, std::string_view data)
{
    const std::vector<char32_t> chars = code_points(data);
    const std::size_t n = chars.size();
    const bool numeric = rule.charset == Gs1Charset::numeric;
    const char* unit = numeric ? " cyfr" : " znaków";
    if (n == 0)
        return {"nie może być puste"};
    if (rule.fixed_length() && n != rule.min_length)
        return {"musi mieć dokładnie " + std::to_string(rule.min_length) + unit + ", ma " + std::to_string(n)};
    if (n > rule.max_length)
        return {"najwyżej " + std::to_string(rule.max_length) + unit + ", jest " + std::to_string(n)};

    if (numeric) {
        for (std::size_t i = 0; i < n; ++i)
            if (!is_digit(chars[i]))
                return {"tylko cyfry, a na pozycji " + std::to_string(i + 1) + " jest " + named_character(chars[i])};
    } else {
        std::vector<std::string> outside;
        char32_t first_outside = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (is_gs1_set_82_character(chars[i]))
                continue;
            if (outside.empty())
                first_outside = chars[i];
            outside.push_back(named_character(chars[i]) + " na pozycji " + std::to_string(i + 1));
        }
        if (outside.size() == 1)
            return {(first_outside == ' ' ? "" : "znak ") + outside.front() +
                    " jest spoza zestawu znaków GS1 (zestaw 82)"};
        if (!outside.empty()) {
            std::string list;
            for (const std::string& item : outside)
                list += (list.empty() ? "" : ", ") + item;
            return {"znaki spoza zestawu znaków GS1 (zestaw 82): " + list};
        }
    }

    std::vector<std::string> faults;
    if (rule.check_digit) {
        const std::string body(data.substr(0, data.size() - 1));
        const std::string expected = calc_gs1_mod10_check_digit(body);
        if (data.back() != expected.front())
            faults.push_back("zła cyfra kontrolna, powinna być " + expected);
    }
    if (rule.date) {
        static constexpr std::array<int, 12> DAYS = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const int yy = two_digits(chars, 0);
        const int month = two_digits(chars, 2);
        const int day = two_digits(chars, 4);
        if (month < 1 || month > 12) {
            faults.push_back("miesiąc " + two_digit_text(month) + " nie istnieje");
        } else {
            const int days = month == 2 && yy % 4 != 0 ? 28 : DAYS[static_cast<std::size_t>(month - 1)];
            if ((day == 0 && !rule.day_zero) || day > days)
                faults.push_back("dzień " + two_digit_text(day) + " nie istnieje w miesiącu " +
                                 two_digit_text(month));
        }
    }
    return faults;
}

Gs1YearWindow gs1_year_window(int current_year)
{
    return {current_year - 49, current_year + 50};
}

int gs1_year_of_yy(int yy, int current_year)
{
    const int current_yy = ((current_year % 100) + 100) % 100;
    const int century = current_year - current_yy;
    const int difference = yy - current_yy;
    if (difference >= 51)
        return century - 100 + yy;
    if (difference <= -50)
        return century + 100 + yy;
    return century + yy;
}

std::vector<std::string> gs1_association_faults(const std::vector<std::string>& ais)
{
    const auto present = [&ais](std::string_view ai) { return std::find(ais.begin(), ais.end(), ai) != ais.end(); };
    std::vector<std::string> faults;
    std::vector<std::string> seen;
    for (const std::string& ai : ais) {
        if (std::find(seen.begin(), seen.end(), ai) != seen.end())
            continue;
        seen.push_back(ai);
        const Gs1AiRule* rule = find_gs1_ai_rule(ai);
        if (rule == nullptr)
            continue;
        for (const std::vector<std::string_view>& partners : rule->required) {
            if (std::any_of(partners.begin(), partners.end(), present))
                continue;
            std::string names;
            for (std::string_view partner : partners)
                names += (names.empty() ? "" : ", ") + ai_in_parentheses(partner);
            faults.push_back("AI " + ai_in_parentheses(ai) + " wymaga na tej samej etykiecie " +
                             (partners.size() == 1 ? "AI " : "jednego z AI: ") + names +
                             ", a żaden kod etykiety go nie ma.");
        }
        if (!rule->exclusive_stem.empty()) {
            for (const std::string& other : ais) {
                if (other == ai || other.rfind(rule->exclusive_stem, 0) != 0 ||
                    std::find(seen.begin(), seen.end(), other) != seen.end())
                    continue;
                faults.push_back("AI " + ai_in_parentheses(ai) + " i AI " + ai_in_parentheses(other) +
                                 " nie mogą być razem na jednej etykiecie.");
                break;
            }
        }
    }
    return faults;
}

}  // namespace zelvor
