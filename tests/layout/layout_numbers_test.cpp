#include "layout/layout_numbers.h"

#include "core/user_error.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

TEST(LayoutNumbers, NumbersTruncateTowardZero)
{
    const std::pair<const char*, int> cases[] = {
        {"12", 12},   {"12.99", 12}, {"-12.99", -12}, {"-0.5", 0},
        {"0", 0},     {"1e3", 1000}, {"2147483647", 2147483647}, {"-2147483648", -2147483648},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(layout_int(Json::parse(text), "x"), expected);
    }
    EXPECT_DOUBLE_EQ(layout_double(Json::parse("1.25"), "scale"), 1.25);
    EXPECT_DOUBLE_EQ(layout_double(Json::parse("3"), "scale"), 3.0);
}

TEST(LayoutNumbers, AnythingElseNamesTheKey)
{
    const std::pair<const char*, const char*> cases[] = {
        {"\"12\"", "Niepoprawny układ etykiety: wartość klucza „page_w” musi być liczbą, a jest: tekst."},
        {"true", "Niepoprawny układ etykiety: wartość klucza „page_w” musi być liczbą, a jest: wartość logiczna."},
        {"null", "Niepoprawny układ etykiety: wartość klucza „page_w” musi być liczbą, a jest: null."},
        {"[1]", "Niepoprawny układ etykiety: wartość klucza „page_w” musi być liczbą, a jest: tablica."},
        {"1e12", "Niepoprawny układ etykiety: wartość klucza „page_w” jest poza zakresem."},
        {"-3000000000", "Niepoprawny układ etykiety: wartość klucza „page_w” jest poza zakresem."},
        {"18446744073709551615", "Niepoprawny układ etykiety: wartość klucza „page_w” jest poza zakresem."},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            layout_int(Json::parse(text), "page_w");
            ADD_FAILURE() << "no error";
        } catch (const UserError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
    EXPECT_THROW(layout_double(Json("1"), "scale"), UserError);
}

TEST(LayoutNumbers, RequiredAndOptionalMembers)
{
    const Json page = Json::parse(R"({"page_w": 592.7, "bad": "x", "gone": null})");
    EXPECT_EQ(required_layout_int(page, "page_w"), 592);
    EXPECT_DOUBLE_EQ(required_layout_double(page, "page_w"), 592.7);
    try {
        required_layout_int(page, "page_h");
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_STREQ(error.what(), "Niepoprawny układ etykiety: brak klucza „page_h”.");
    }
    EXPECT_THROW(required_layout_member(Json::array(), "page_w"), UserError);
    EXPECT_EQ(layout_int_or(page, "x", 7), 7);
    EXPECT_EQ(layout_int_or(page, "page_w", 7), 592);
    EXPECT_DOUBLE_EQ(layout_double_or(page, "scale", 1.0), 1.0);
    EXPECT_THROW(layout_int_or(page, "bad", 7), UserError);
    EXPECT_THROW(layout_int_or(page, "gone", 7), UserError);
}

}  // namespace
}  // namespace zelvor
