#include "core/code128.h"

#include "core/user_error_message.h"

#include <gtest/gtest.h>

#include <numeric>

namespace zelvor {
namespace {

using test::user_error_message;

std::vector<int> widths_of(const char* pattern)
{
    std::vector<int> widths;
    for (const char* c = pattern; *c != '\0'; ++c)
        widths.push_back(*c - '0');
    return widths;
}

TEST(Code128Patterns, HoldTheStandardsShapes)
{
    ASSERT_EQ(CODE128_PATTERNS.size(), 107u);
    for (int value = 0; value <= 105; ++value) {
        SCOPED_TRACE(value);
        const std::vector<int> widths = widths_of(CODE128_PATTERNS[static_cast<std::size_t>(value)]);
        ASSERT_EQ(widths.size(), 6u);
        EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), 11);
        for (int width : widths) {
            EXPECT_GE(width, 1);
            EXPECT_LE(width, 4);
        }
        // Even parity: the three bars cover an even number of modules, the spaces an odd one.
        EXPECT_EQ((widths[0] + widths[2] + widths[4]) % 2, 0);
        EXPECT_EQ((widths[1] + widths[3] + widths[5]) % 2, 1);
    }
    const std::vector<int> stop = widths_of(CODE128_PATTERNS[STOP]);
    ASSERT_EQ(stop.size(), 7u);
    EXPECT_EQ(std::accumulate(stop.begin(), stop.end(), 0), 13);
    // Every pattern is different, so a reader can tell each value from the others.
    for (std::size_t a = 0; a < CODE128_PATTERNS.size(); ++a)
        for (std::size_t b = a + 1; b < CODE128_PATTERNS.size(); ++b)
            EXPECT_STRNE(CODE128_PATTERNS[a], CODE128_PATTERNS[b]) << a << " and " << b;
}

TEST(Code128Patterns, NamedEntriesAreTheStandardOnes)
{
    EXPECT_STREQ(CODE128_PATTERNS[0], "212222");
    EXPECT_STREQ(CODE128_PATTERNS[16], "123122");  // the digit 0 in code set B
    EXPECT_STREQ(CODE128_PATTERNS[33], "111323");  // A
    EXPECT_STREQ(CODE128_PATTERNS[FNC1], "411131");
    EXPECT_STREQ(CODE128_PATTERNS[103], "211412");
    EXPECT_STREQ(CODE128_PATTERNS[START_B], "211214");
    EXPECT_STREQ(CODE128_PATTERNS[105], "211232");
    EXPECT_STREQ(CODE128_PATTERNS[STOP], "2331112");
}

TEST(Code128BValue, IsTheCodePointLess32)
{
    EXPECT_EQ(code128_b_value(U' '), 0);
    EXPECT_EQ(code128_b_value(U'0'), 16);
    EXPECT_EQ(code128_b_value(U'A'), 33);
    EXPECT_EQ(code128_b_value(U'~'), 94);
}

TEST(Code128BValue, NamesTheRefusedCharacterAsItReads)
{
    const std::pair<char32_t, const char*> cases[] = {
        {U'ą', "'ą'"},          {U'ñ', "'ñ'"},           {U'€', "'€'"},          {U'😀', "'😀'"},
        {U'\t', "'\\t'"},       {U'\n', "'\\n'"},        {U'\r', "'\\r'"},       {0x00, "'\\x00'"},
        {0x07, "'\\x07'"},      {0x1F, "'\\x1f'"},       {0x7F, "'\\x7f'"},      {0x85, "'\\x85'"},
        {0xA0, "'\\xa0'"},      {0xAD, "'\\xad'"},       {0x200B, "'\\u200b'"},  {0x2028, "'\\u2028'"},
        {0x3000, "'\\u3000'"},  {0xFEFF, "'\\ufeff'"},   {0xDCFF, "'\\udcff'"},  {0xE000, "'\\ue000'"},
        {0xFFFF, "'\\uffff'"},  {0xE0001, "'\\U000e0001'"}, {0x10FFFF, "'\\U0010ffff'"},
    };
    for (const auto& [character, quoted] : cases) {
        SCOPED_TRACE(quoted);
        EXPECT_EQ(user_error_message([character = character] { code128_b_value(character); }),
                  std::string("Znak spoza Code128-B: ") + quoted);
    }
}

TEST(Gs1SymbolValues, FollowTheWorkedSsccExample)
{
    const std::vector<int> expected = {104, 102, 16, 16, 16, 21, 25, 16, 17, 17, 17, 17,
                                       18,  18,  18, 18, 16, 16, 16, 16, 17, 17, 32, 106};
    const std::vector<int> values = gs1_128_symbol_values("00059011112222000011");
    EXPECT_EQ(values, expected);
    EXPECT_EQ(codes_to_modules(values).size(), 266u);
}

TEST(Gs1SymbolValues, HaveNPlus4CharactersAnd11NPlus46Modules)
{
    for (const std::string& element_string : {std::string(), std::string("10"), std::string("400BAñ3700001360"),
                                             std::string("02") + std::string(60, '9')}) {
        SCOPED_TRACE(element_string);
        std::size_t characters = 0;
        for (std::size_t i = 0; i < element_string.size(); ++i, ++characters)
            if (element_string.compare(i, 2, "ñ") == 0)
                ++i;
        const std::vector<int> values = gs1_128_symbol_values(element_string);
        EXPECT_EQ(values.size(), characters + 4);
        EXPECT_EQ(codes_to_modules(values).size(), 11 * characters + 46);
        EXPECT_EQ(values.front(), START_B);
        EXPECT_EQ(values[1], FNC1);
        EXPECT_EQ(values.back(), STOP);
    }
}

TEST(Gs1SymbolValues, TurnEachNIntoFnc1)
{
    // 104 + 102*1 + 17*2 + 102*3 + 18*4 = 618; 618 mod 103 = 0
    EXPECT_EQ(gs1_128_symbol_values("1ñ2"), (std::vector<int>{104, 102, 17, 102, 18, 0, 106}));
}

TEST(Gs1SymbolValues, RefuseCharactersOutsideCodeSetB)
{
    const std::pair<const char*, const char*> cases[] = {
        {"400BAą", "Znak spoza Code128-B: 'ą'"},
        {"10AB\tC", "Znak spoza Code128-B: '\\t'"},
        {"10\xFF", "Znak spoza Code128-B: '\\udcff'"},     // a byte that starts no UTF-8 sequence
        {"10\xC3", "Znak spoza Code128-B: '\\udcc3'"},     // a sequence cut short
        {"10\xC3\xB1\xC3", "Znak spoza Code128-B: '\\udcc3'"},
        {"Ñ", "Znak spoza Code128-B: 'Ñ'"},                // only the small letter marks FNC1
    };
    for (const auto& [element_string, message] : cases) {
        SCOPED_TRACE(element_string);
        EXPECT_EQ(user_error_message([element_string = element_string] { gs1_128_symbol_values(element_string); }), message);
    }
}

// Known shortest encodings: digit runs of odd and even length, letters before
// and after them, FNC1 in set B and in set C. On equal length the current code
// set stays, and set B starts a symbol that set C would start no shorter.
TEST(Gs1SymbolValues, AutomaticCodeSetGivesTheShortestEncoding)
{
    struct Row {
        int line;
        const char* element_string;
        std::vector<int> values;
        std::size_t modules;
    };
    const Row rows[] = {
        {__LINE__, "00059011112222000011", {105, 102, 0, 5, 90, 11, 11, 22, 22, 0, 0, 11, 21, 106}, 156},
        {__LINE__, "12", {105, 102, 12, 25, 106}, 57},
        {__LINE__, "123", {104, 102, 17, 18, 19, 61, 106}, 79},  // C then B for the last digit is no shorter
        {__LINE__, "12345", {104, 102, 17, 99, 23, 45, 30, 106}, 90},
        {__LINE__, "1234AB", {105, 102, 12, 34, 100, 33, 34, 72, 106}, 101},
        {__LINE__, "10AB", {104, 102, 17, 16, 33, 34, 75, 106}, 90},
        {__LINE__, "AB1234", {104, 102, 33, 34, 99, 12, 34, 4, 106}, 101},
        {__LINE__, "AB123", {104, 102, 33, 34, 17, 18, 19, 28, 106}, 101},
        {__LINE__, "AB12345", {104, 102, 33, 34, 17, 99, 23, 45, 51, 106}, 112},
        {__LINE__, "10ABñ3103001250", {104, 102, 17, 16, 33, 34, 102, 99, 31, 3, 0, 12, 50, 18, 106}, 167},
        {__LINE__, "10123ñ37", {104, 102, 17, 99, 1, 23, 102, 37, 85, 106}, 112},  // FNC1 inside set C
        {__LINE__, "1ñ2", {104, 102, 17, 102, 18, 0, 106}, 79},
        // Not Start C, FNC1, 10, FNC1: that reads as an AIM symbol, not as GS1-128.
        {__LINE__, "10ñ1234", {104, 102, 17, 16, 102, 99, 12, 34, 59, 106}, 112},
        {__LINE__, "", {104, 102, 0, 106}, 46},
        // Kod 1 and Kod 2 of the built-in form values.
        {__LINE__, "400BA2236104ñ370000136011260313",
         {104, 102, 20, 16, 16, 34, 33, 18, 99, 23, 61, 4, 102, 37, 0, 0, 13, 60, 11, 26, 3, 13, 77, 106}, 266},
        {__LINE__, "02059011112222041006ñ3103005275",
         {105, 102, 2, 5, 90, 11, 11, 22, 22, 4, 10, 6, 102, 31, 3, 0, 52, 75, 71, 106}, 222},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const std::vector<int> values = gs1_128_symbol_values(row.element_string, Code128CodeSet::automatic);
        EXPECT_EQ(values, row.values);
        EXPECT_EQ(codes_to_modules(values).size(), row.modules);
        EXPECT_LE(values.size(), gs1_128_symbol_values(row.element_string).size());
    }
}

TEST(Gs1SymbolValues, AutomaticCodeSetRefusesWhatSetBRefuses)
{
    EXPECT_EQ(user_error_message([] { gs1_128_symbol_values("400BAą", Code128CodeSet::automatic); }),
              "Znak spoza Code128-B: 'ą'");
    EXPECT_EQ(user_error_message([] { gs1_128_symbol_values("1234\t", Code128CodeSet::automatic); }),
              "Znak spoza Code128-B: '\\t'");
}

TEST(CodesToModules, AlternateBarsAndSpacesFromEachEntry)
{
    EXPECT_EQ(codes_to_modules({START_B}), "11010010000");
    EXPECT_EQ(codes_to_modules({FNC1}), "11110101110");
    EXPECT_EQ(codes_to_modules({STOP}), "1100011101011");
    EXPECT_EQ(codes_to_modules({0, 106}), "11011001100" "1100011101011");
    EXPECT_EQ(codes_to_modules({}), "");
    EXPECT_THROW(codes_to_modules({107}), std::out_of_range);
    EXPECT_THROW(codes_to_modules({-1}), std::out_of_range);
}

}  // namespace
}  // namespace zelvor
