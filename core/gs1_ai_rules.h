#pragma once
// The GS1 application identifiers the labels can carry, each with GS1's rules:
// data type and length, character set, check digit, date, implied decimal
// point, and the AIs that must (or must not) share a label with it. Every
// check of GS1 data in the program asks this table.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelvor {

enum class Gs1Charset {
    numeric,  // digits 0 to 9
    set_82,   // GS1 AI encodable character set 82
};

struct Gs1AiRule {
    std::string_view ai;
    std::string_view title;  // GS1's data title
    std::size_t min_length = 1;
    std::size_t max_length = 1;  // equal to min_length: a fixed length
    Gs1Charset charset = Gs1Charset::numeric;
    bool check_digit = false;  // the last digit is the GS1 modulo-10 check digit
    bool date = false;         // YYMMDD
    bool day_zero = false;     // a DD of 00 stands for "no day"
    int decimals = -1;         // digits after the implied decimal point, -1 for none
    // For each list, one of its AIs must be on the same label.
    std::vector<std::vector<std::string_view>> required;
    // No two different AIs beginning with this stem on one label ("310": one net weight).
    std::string_view exclusive_stem;

    bool fixed_length() const { return min_length == max_length; }
};

// 00, 02, 10, 11, 37, 400 and 3100 to 3105, in that order.
const std::vector<Gs1AiRule>& gs1_ai_rules();
// The rule of an AI the labels can carry, or nullptr.
const Gs1AiRule* find_gs1_ai_rule(std::string_view ai);

// The GS1 modulo-10 check digit of a text of digits; UserError for an empty
// text or one holding anything but digits.
std::string calc_gs1_mod10_check_digit(std::string_view digits);

// True for the 82 characters of GS1's AI encodable character set.
bool is_gs1_set_82_character(char32_t c);

// The rules `data` (UTF-8) breaks as the data of `rule`'s AI, each a Polish
// clause without a full stop ("najwyżej 20 znaków, jest 21"); empty when it
// keeps them all. A date's 29 February is taken as in a year divisible by 4:
// the century comes from the typed date, which gs1_field_values checks.
std::vector<std::string> gs1_data_faults(const Gs1AiRule& rule, std::string_view data);

// GS1 resolves a two-digit year YY within 49 years back and 50 ahead of the
// current year: [current_year - 49, current_year + 50].
struct Gs1YearWindow {
    int first = 0;
    int last = 0;
};
Gs1YearWindow gs1_year_window(int current_year);
// The full year a reader takes YY (0 to 99) for in `current_year`.
int gs1_year_of_yy(int yy, int current_year);

// The associations GS1 requires among the AIs of one label (all its symbols
// together), each broken one a Polish sentence with its full stop. AIs outside
// the table are ignored.
std::vector<std::string> gs1_association_faults(const std::vector<std::string>& ais);

}  // namespace zelvor
