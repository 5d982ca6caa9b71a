#include "core/code128.h"

#include "core/text.h"
#include "core/user_error.h"

#include <algorithm>
#include <stdexcept>

namespace zelvor {

// Bar and space widths in modules, bar first; ISO/IEC 15417, values 0 to 106.
const std::array<const char*, 107> CODE128_PATTERNS = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",  //   0
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",  //  10
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",  //  20
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",  //  30
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",  //  40
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",  //  50
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",  //  60
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",  //  70
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",  //  80
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",  //  90
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",                               // 100
};

namespace {

constexpr char32_t FNC1_CHARACTER = 0xF1;  // ñ
constexpr int CHECK_MODULUS = 103;

char hex_digit(unsigned value) { return "0123456789abcdef"[value & 0xF]; }

std::string hex(char32_t value, int digits)
{
    std::string out;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out.push_back(hex_digit(static_cast<unsigned>(value >> shift)));
    return out;
}

// Characters that do not print on their own: controls, format characters,
// separators other than the blank, surrogates, private use and non-characters.
// Without a character database, other unassigned code points count as printing.
bool is_non_printing(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD)
        return true;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xF8FF))  // surrogates and private use
        return true;
    if (c >= 0xF0000 || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
        return true;
    if (is_white_space(c))
        return true;
    struct Range { char32_t first, last; };
    static constexpr Range FORMAT_CHARACTERS[] = {
        {0x0600, 0x0605}, {0x061C, 0x061C}, {0x06DD, 0x06DD}, {0x070F, 0x070F}, {0x0890, 0x0891},
        {0x08E2, 0x08E2}, {0x180E, 0x180E}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F},
        {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
        {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
    };
    for (const Range& range : FORMAT_CHARACTERS)
        if (c >= range.first && c <= range.last)
            return true;
    return false;
}

}  // namespace

std::string character_for_message(char32_t c)
{
    std::string text;
    if (c == '\t')
        text = "\\t";
    else if (c == '\n')
        text = "\\n";
    else if (c == '\r')
        text = "\\r";
    else if (!is_non_printing(c))
        append_utf8(text, c);
    else if (c <= 0xFF)
        text = "\\x" + hex(c, 2);
    else if (c <= 0xFFFF)
        text = "\\u" + hex(c, 4);
    else
        text = "\\U" + hex(c, 8);
    return text;
}

int code128_b_value(char32_t character)
{
    if (character < 32 || character > 126)
        throw UserError("Znak spoza Code128-B: '" + character_for_message(character) + "'");
    return static_cast<int>(character) - 32;
}

std::string codes_to_modules(const std::vector<int>& values)
{
    std::string modules;
    for (int value : values) {
        if (value < 0 || value >= static_cast<int>(CODE128_PATTERNS.size()))
            throw std::out_of_range("Code 128 symbol value out of range: " + std::to_string(value));
        bool bar = true;
        for (const char* width = CODE128_PATTERNS[static_cast<std::size_t>(value)]; *width != '\0'; ++width) {
            modules.append(static_cast<std::size_t>(*width - '0'), bar ? '1' : '0');
            bar = !bar;
        }
    }
    return modules;
}

namespace {

// One unit of the element string: FNC1, a digit or another character.
struct Token {
    bool fnc1 = false;
    int digit = -1;  // 0 to 9 for a digit
    int b_value = 0;
};

std::vector<Token> element_string_tokens(std::string_view element_string_utf8)
{
    std::vector<Token> tokens = {Token{true, -1, FNC1}};  // the leading FNC1 of GS1-128
    for (std::size_t pos = 0; pos < element_string_utf8.size();) {
        const char32_t character = next_code_point(element_string_utf8, pos);
        Token token;
        if (character == FNC1_CHARACTER) {
            token.fnc1 = true;
            token.b_value = FNC1;
        } else {
            token.b_value = code128_b_value(character);
            if (character >= U'0' && character <= U'9')
                token.digit = static_cast<int>(character - U'0');
        }
        tokens.push_back(token);
    }
    return tokens;
}

// Code set A is never needed: element strings hold only characters 32 to 126,
// which set B covers, so the shortest symbol uses sets B and C alone.
enum CodeSetIndex { SET_B = 0, SET_C = 1 };

std::vector<int> set_b_values(const std::vector<Token>& tokens)
{
    std::vector<int> values = {START_B};
    for (const Token& token : tokens)
        values.push_back(token.b_value);
    return values;
}

// Fewest symbol characters by dynamic programming from the end: cost[i][s] is
// the length of the rest from token i on with set s current.
std::vector<int> shortest_values(const std::vector<Token>& tokens)
{
    constexpr int UNREACHABLE = 1 << 29;
    const std::size_t n = tokens.size();
    std::vector<std::array<int, 2>> cost(n + 1, {0, 0});
    std::vector<std::array<bool, 2>> switches(n + 1, {false, false});
    const auto stay_cost = [&](std::size_t i, int set) {
        if (set == SET_B || tokens[i].fnc1)
            return 1 + cost[i + 1][set];
        // A FNC1 right after one digit pair as the first data reads to some
        // readers as an AIM symbol (FNC1 in second position): such a pair stays in set B.
        const bool aim_lookalike = i == 1 && i + 2 < n && tokens[i + 2].fnc1;
        if (tokens[i].digit >= 0 && i + 1 < n && tokens[i + 1].digit >= 0 && !aim_lookalike)
            return 1 + cost[i + 2][SET_C];
        return UNREACHABLE;
    };
    for (std::size_t i = n; i-- > 0;) {
        for (int set : {SET_B, SET_C}) {
            const int stay = stay_cost(i, set);
            const int change = 1 + stay_cost(i, 1 - set);
            // On equal length the current set stays: fewer switches, same bars count.
            switches[i][set] = change < stay;
            cost[i][set] = std::min(stay, change);
        }
    }
    // The first token is the leading FNC1, valid in either set; set B wins a tie.
    int set = stay_cost(0, SET_C) < stay_cost(0, SET_B) ? SET_C : SET_B;
    std::vector<int> values = {set == SET_C ? START_C : START_B};
    for (std::size_t i = 0; i < n;) {
        if (i > 0 && switches[i][set]) {
            values.push_back(set == SET_B ? CODE_C : CODE_B);
            set = 1 - set;
        }
        if (tokens[i].fnc1) {
            values.push_back(FNC1);
            ++i;
        } else if (set == SET_C) {
            values.push_back(tokens[i].digit * 10 + tokens[i + 1].digit);
            i += 2;
        } else {
            values.push_back(tokens[i].b_value);
            ++i;
        }
    }
    return values;
}

}  // namespace

std::vector<int> gs1_128_symbol_values(std::string_view element_string_utf8, Code128CodeSet code_set)
{
    const std::vector<Token> tokens = element_string_tokens(element_string_utf8);
    std::vector<int> values = code_set == Code128CodeSet::automatic ? shortest_values(tokens) : set_b_values(tokens);
    // The start counts once, every later value times its position (leading FNC1 = 1).
    long long sum = values.front();
    for (std::size_t position = 1; position < values.size(); ++position)
        sum = (sum + static_cast<long long>(values[position]) * static_cast<long long>(position)) % CHECK_MODULUS;
    values.push_back(static_cast<int>(sum));
    values.push_back(STOP);
    return values;
}

}  // namespace zelvor
