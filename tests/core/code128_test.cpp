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
