#include "core/number_readers.h"

#include "core/user_error_message.h"

#include <gtest/gtest.h>

#include <limits>

namespace zelvor {
namespace {

using test::user_error_message;

TEST(WeightField, ReadsPointsAndCommas)
{
    const std::pair<const char*, const char*> cases[] = {
        {"527.5", "527.5"}, {"527,5", "527.5"}, {"  527,5 ", "527.5"}, {" 527.5\t", "527.5"},
        {",5", "0.5"},      {"5,", "5"},        {"-1", "-1"},          {"1e3", "1000"},
        {"2E-1", "0.2"},    {"0,0005", "0.0005"},
    };
    for (const auto& [text, plain] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(read_weight_field(text).to_plain_string(), plain);
    }
}

TEST(WeightField, NamesTheFieldAndQuotesTheTextAsTyped)
{
    for (const char* text : {"1.234,5", "", "abc", "1,2,3", "5 kg", "1e999999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(user_error_message([&] { read_weight_field(text); }),
                  std::string("Niepoprawna waga netto: „") + text + "”. Wpisz liczbę, np. 527,5.");
    }
}

TEST(WholeNumberField, ReadsBaseTenWithBlanksAroundAndASign)
{
    const std::pair<const char*, std::int64_t> cases[] = {
        {"1360", 1360}, {" 1360 ", 1360}, {"\t3\n", 3}, {"+5", 5}, {"-1", -1}, {"007", 7}, {"0", 0},
        {"-0", 0}, {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"\xC2\xA0" "12", 12},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(read_whole_number_field(text, NumberField::qty), value);
    }
}

TEST(WholeNumberField, NamesTheFieldInItsMessage)
{
    struct Case {
        const char* text;
        NumberField field;
        std::string message;
    };
    const Case cases[] = {
        {"1360.0", NumberField::qty, "Niepoprawna ilość na palecie: „1360.0”. Wpisz liczbę całkowitą."},
        {"1 360", NumberField::qty, "Niepoprawna ilość na palecie: „1 360”. Wpisz liczbę całkowitą."},
        {"", NumberField::qty, "Niepoprawna ilość na palecie: „”. Wpisz liczbę całkowitą."},
        {"abc", NumberField::sscc_start, "Niepoprawny start SSCC: „abc”. Wpisz liczbę całkowitą."},
        {"+", NumberField::sscc_start, "Niepoprawny start SSCC: „+”. Wpisz liczbę całkowitą."},
        {"- 3", NumberField::pallets, "Niepoprawna liczba palet: „- 3”. Wpisz liczbę całkowitą."},
        {"3,0", NumberField::pallets, "Niepoprawna liczba palet: „3,0”. Wpisz liczbę całkowitą."},
        {"1e3", NumberField::pallets, "Niepoprawna liczba palet: „1e3”. Wpisz liczbę całkowitą."},
        {"0x10", NumberField::pallets, "Niepoprawna liczba palet: „0x10”. Wpisz liczbę całkowitą."},
        {"1_000", NumberField::pallets, "Niepoprawna liczba palet: „1_000”. Wpisz liczbę całkowitą."},
        {"9223372036854775808", NumberField::sscc_start,
         "Niepoprawny start SSCC: „9223372036854775808”. Liczba jest poza zakresem."},
        {"-9223372036854775809", NumberField::pallets,
         "Niepoprawna liczba palet: „-9223372036854775809”. Liczba jest poza zakresem."},
        {"99999999999999999999999", NumberField::qty,
         "Niepoprawna ilość na palecie: „99999999999999999999999”. Liczba jest poza zakresem."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(user_error_message([&] { read_whole_number_field(c.text, c.field); }), c.message);
    }
}

}  // namespace
}  // namespace zelvor
