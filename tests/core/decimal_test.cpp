#include "core/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace zelvor {
namespace {

struct ParsedCase {
    const char* text;
    bool negative;
    const char* coefficient;
    std::int64_t exponent;
    const char* plain;
};

TEST(DecimalParse, ReadsTheAcceptedForms)
{
    const ParsedCase cases[] = {
        {"527.5", false, "5275", -1, "527.5"},
        {" 527.5 ", false, "5275", -1, "527.5"},
        {"\t527.5\n", false, "5275", -1, "527.5"},
        {"\xC2\xA0" "12\xE3\x80\x80", false, "12", 0, "12"},  // no-break space, ideographic space
        {"-1", true, "1", 0, "-1"},
        {"+7", false, "7", 0, "7"},
        {".5", false, "5", -1, "0.5"},
        {"5.", false, "5", 0, "5"},
        {"1e3", false, "1", 3, "1000"},
        {"2E-1", false, "2", -1, "0.2"},
        {"1.5E+2", false, "15", 1, "150"},
        {"-0.004", true, "4", -3, "-0.004"},
        {"0.0005", false, "5", -4, "0.0005"},
        {"007.50", false, "750", -2, "7.50"},
        {"0", false, "0", 0, "0"},
        {"0.000", false, "0", -3, "0.000"},
        {"-0", true, "0", 0, "-0"},
        {"1e0000000000000000000000002", false, "1", 2, "100"},
    };
    for (const ParsedCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Decimal> value = Decimal::parse(c.text);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->negative, c.negative);
        EXPECT_EQ(value->coefficient, c.coefficient);
        EXPECT_EQ(value->exponent, c.exponent);
        EXPECT_EQ(value->to_plain_string(), c.plain);
    }
}

TEST(DecimalParse, RefusesEverythingElse)
{
    const char* cases[] = {
        "1.234.5", "", "   ", "abc", "1,5", ".", "-", "+", "e3", "1e", "1e+", "1e-", "1 5", "- 5", "5-",
        "1.5.", "0x10", "NaN", "Infinity", "inf", "1_000", "1e3.5", "1e 3", "\xD9\xA3" /* Arabic-Indic three */,
        "5\xFF", "1e100000000000000001",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Decimal::parse(text).has_value());
    }
}

TEST(DecimalParse, KeepsHugeExponentsWithoutWritingThemOut)
{
    const std::optional<Decimal> big = Decimal::parse("1e999999999");
    ASSERT_TRUE(big.has_value());
    EXPECT_EQ(big->coefficient, "1");
    EXPECT_EQ(big->exponent, 999999999);
    EXPECT_EQ(big->to_plain_string(), "1E+999999999");

    const std::optional<Decimal> tiny = Decimal::parse("-1.5e-999999999");
    ASSERT_TRUE(tiny.has_value());
    EXPECT_EQ(tiny->exponent, -1000000000);
    EXPECT_EQ(tiny->to_plain_string(), "-1.5E-999999999");

    // Stored by hand at the very ends of the exponent's range.
    EXPECT_EQ((Decimal{false, "25", std::numeric_limits<std::int64_t>::max()}.to_plain_string()),
              "2.5E+9223372036854775808");
    EXPECT_EQ((Decimal{false, "7", std::numeric_limits<std::int64_t>::min()}.to_plain_string()),
              "7E-9223372036854775808");
    EXPECT_EQ((Decimal{false, "0", -4}.to_plain_string()), "0.0000");
}

TEST(DecimalFromInteger, CoversTheWholeRange)
{
    EXPECT_EQ(Decimal::from_integer(0).to_plain_string(), "0");
    EXPECT_TRUE(Decimal::from_integer(0).is_zero());
    EXPECT_EQ(Decimal::from_integer(1360).to_plain_string(), "1360");
    EXPECT_EQ(Decimal::from_integer(-5).to_plain_string(), "-5");
    EXPECT_EQ(Decimal::from_integer(std::numeric_limits<std::int64_t>::min()).to_plain_string(),
              "-9223372036854775808");
    EXPECT_EQ(Decimal::from_integer(std::numeric_limits<std::int64_t>::max()).to_plain_string(),
              "9223372036854775807");
}

}  // namespace
}  // namespace zelvor
