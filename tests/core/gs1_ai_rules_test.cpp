// The table of the AIs the labels carry, held to GS1's own examples for each rule.

#include "core/gs1_ai_rules.h"
#include "core/gs1_field_values.h"

#include "core/user_error_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvor {
namespace {

using test::user_error_message;

const Gs1AiRule& rule(const char* ai)
{
    const Gs1AiRule* found = find_gs1_ai_rule(ai);
    if (found == nullptr)
        throw std::invalid_argument(std::string("no rule for AI ") + ai);
    return *found;
}

// The first fault, or "" when the data keeps every rule.
std::string first_fault(const char* ai, const std::string& data)
{
    const std::vector<std::string> faults = gs1_data_faults(rule(ai), data);
    return faults.empty() ? std::string() : faults.front();
}

TEST(Gs1AiTable, HoldsTheAisTheLabelsCarryWithGs1sFormats)
{
    struct Row {
        const char* ai;
        const char* title;
        std::size_t min, max;
        Gs1Charset charset;
        bool check_digit;
        int decimals;
    };
    const Row rows[] = {
        {"00", "SSCC", 18, 18, Gs1Charset::numeric, true, -1},
        {"02", "CONTENT", 14, 14, Gs1Charset::numeric, true, -1},
        {"10", "BATCH/LOT", 1, 20, Gs1Charset::set_82, false, -1},
        {"11", "PROD DATE", 6, 6, Gs1Charset::numeric, false, -1},
        {"37", "COUNT", 1, 8, Gs1Charset::numeric, false, -1},
        {"400", "ORDER NUMBER", 1, 30, Gs1Charset::set_82, false, -1},
        {"3100", "NET WEIGHT (kg)", 6, 6, Gs1Charset::numeric, false, 0},
        {"3103", "NET WEIGHT (kg)", 6, 6, Gs1Charset::numeric, false, 3},
        {"3105", "NET WEIGHT (kg)", 6, 6, Gs1Charset::numeric, false, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ai);
        const Gs1AiRule& r = rule(row.ai);
        EXPECT_EQ(r.title, row.title);
        EXPECT_EQ(r.min_length, row.min);
        EXPECT_EQ(r.max_length, row.max);
        EXPECT_EQ(r.charset, row.charset);
        EXPECT_EQ(r.check_digit, row.check_digit);
        EXPECT_EQ(r.decimals, row.decimals);
    }
    EXPECT_TRUE(rule("11").date);
    EXPECT_TRUE(rule("11").day_zero);
    EXPECT_EQ(find_gs1_ai_rule("01"), nullptr);  // never printed
    EXPECT_EQ(find_gs1_ai_rule("3106"), nullptr);
}

// GS1's published keys with their check digits, and each with a wrong one.
TEST(Gs1AiRules, CheckDigitsOfGs1sExamples)
{
    const std::pair<const char*, const char*> keys[] = {
        {"00", "006141411234567890"},  // SSCC (00) 0 0614141 123456789 0
        {"00", "106141411234567897"},
        {"02", "00614141999996"},      // GTIN-12 0614141 99999 6 as 14 digits
        {"02", "06291041500213"},      // GTIN-13 629104150021 3, the check digit worked example
        {"02", "00000096385074"},      // GTIN-8 9638507 4
        {"02", "10614141000415"},
    };
    for (const auto& [ai, data] : keys) {
        SCOPED_TRACE(data);
        EXPECT_EQ(first_fault(ai, data), "");
        std::string wrong = data;
        const char right = wrong.back();
        wrong.back() = right == '9' ? '0' : static_cast<char>(right + 1);
        EXPECT_EQ(first_fault(ai, wrong), std::string("zła cyfra kontrolna, powinna być ") + right);
    }
    EXPECT_EQ(calc_gs1_mod10_check_digit("629104150021"), "3");
}

TEST(Gs1AiRules, LengthsOfFixedAndVariableData)
{
    const struct {
        const char* ai;
        std::string data;
        const char* fault;
    } cases[] = {
        {"10", std::string(20, 'A'), ""},
        {"10", std::string(21, 'A'), "najwyżej 20 znaków, jest 21"},
        {"10", "", "nie może być puste"},
        {"400", std::string(30, '1'), ""},
        {"400", std::string(31, '1'), "najwyżej 30 znaków, jest 31"},
        {"37", "12345678", ""},
        {"37", "123456789", "najwyżej 8 cyfr, jest 9"},
        {"00", "00614141123456789", "musi mieć dokładnie 18 cyfr, ma 17"},
        {"02", "614141999996", "musi mieć dokładnie 14 cyfr, ma 12"},
        {"11", "2603130", "musi mieć dokładnie 6 cyfr, ma 7"},
        {"3103", "52750", "musi mieć dokładnie 6 cyfr, ma 5"},
        // Characters, not bytes: a letter of two bytes counts once.
        {"10", "ŁÓDŹ", "znaki spoza zestawu znaków GS1 (zestaw 82): „Ł” na pozycji 1, „Ó” na pozycji 2, „Ź” na "
                       "pozycji 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ai + (" " + c.data));
        EXPECT_EQ(first_fault(c.ai, c.data), c.fault);
    }
}

// Set 82: the digits, the letters A to Z and a to z, and ! " % & ' ( ) * + , - . / : ; < = > ? _
TEST(Gs1AiRules, CharacterSet82)
{
    std::string all;
    for (char c = 32; c < 127; ++c)
        if (is_gs1_set_82_character(static_cast<char32_t>(c)))
            all.push_back(c);
    EXPECT_EQ(all, "!\"%&'()*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(all.size(), 82u);
    for (const char* outside : {" ", "#", "$", "@", "[", "\\", "]", "^", "`", "{", "|", "}", "~"}) {
        SCOPED_TRACE(outside);
        const std::string named = std::string(outside) == " " ? "spacja" : "znak „" + std::string(outside) + "”";
        EXPECT_EQ(first_fault("10", std::string("AB") + outside),
                  named + " na pozycji 3 jest spoza zestawu znaków GS1 (zestaw 82)");
    }
    EXPECT_EQ(first_fault("400", "BA\t1"), "znak „\\t” na pozycji 3 jest spoza zestawu znaków GS1 (zestaw 82)");
    EXPECT_EQ(first_fault("10", "A B#"),
              "znaki spoza zestawu znaków GS1 (zestaw 82): spacja na pozycji 2, „#” na pozycji 4");
    EXPECT_EQ(first_fault("37", "13a0"), "tylko cyfry, a na pozycji 3 jest „a”");
}

// YYMMDD, with GS1's "no day" 00 in a production date.
TEST(Gs1AiRules, DatesOfAi11)
{
    const std::pair<const char*, const char*> cases[] = {
        {"000606", ""}, {"990606", ""}, {"200131", ""}, {"200229", ""}, {"240229", ""}, {"200600", ""},
        {"200010", "miesiąc 00 nie istnieje"},
        {"201310", "miesiąc 13 nie istnieje"},
        {"200132", "dzień 32 nie istnieje w miesiącu 01"},
        {"200230", "dzień 30 nie istnieje w miesiącu 02"},
        {"210229", "dzień 29 nie istnieje w miesiącu 02"},
        {"200431", "dzień 31 nie istnieje w miesiącu 04"},
        {"2x0131", "tylko cyfry, a na pozycji 2 jest „x”"},
    };
    for (const auto& [data, fault] : cases) {
        SCOPED_TRACE(data);
        EXPECT_EQ(first_fault("11", data), fault);
    }
}

// A reader resolves YY within 49 years back and 50 ahead of its current year.
TEST(Gs1AiRules, TheCenturyWindow)
{
    const struct {
        int current;
        int yy;
        int year;
    } cases[] = {
        {2007, 57, 2057}, {2007, 58, 1958}, {2021, 71, 2071}, {2021, 72, 1972}, {2026, 76, 2076},
        {2026, 77, 1977}, {2026, 26, 2026}, {2026, 0, 2000},  {2099, 49, 2149}, {2099, 48, 2148},
        {2099, 50, 2050},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " " + std::to_string(c.yy));
        EXPECT_EQ(gs1_year_of_yy(c.yy, c.current), c.year);
        const Gs1YearWindow window = gs1_year_window(c.current);
        EXPECT_GE(c.year, window.first);
        EXPECT_LE(c.year, window.last);
    }
    EXPECT_EQ(gs1_year_window(2026).first, 1977);
    EXPECT_EQ(gs1_year_window(2026).last, 2076);
}

// GS1's mandatory associations and invalid pairs, over all the symbols of one label.
TEST(Gs1AiRules, AssociationsOnOneLabel)
{
    const struct {
        const char* name;
        std::vector<std::string> ais;
        std::vector<std::string> faults;
    } cases[] = {
        {"the Kelvardin label", {"400", "37", "11", "02", "10", "3103", "00"}, {}},
        {"the ruvo label", {"02", "37", "400", "00", "10"}, {}},
        {"an SSCC label", {"00"}, {}},
        {"an order alone", {"400"}, {}},
        {"a count without a logistic unit or content",
         {"400", "37", "11"},
         {"AI (37) wymaga na tej samej etykiecie AI (00), a żaden kod etykiety go nie ma.",
          "AI (37) wymaga na tej samej etykiecie jednego z AI: (02), (8026), a żaden kod etykiety go nie ma.",
          "AI (11) wymaga na tej samej etykiecie jednego z AI: (01), (02), (8006), (8026), a żaden kod etykiety go "
          "nie ma."}},
        {"content without its count",
         {"02", "10", "3103", "00"},
         {"AI (02) wymaga na tej samej etykiecie AI (37), a żaden kod etykiety go nie ma."}},
        {"a batch of nothing", {"00", "10"}, {"AI (10) wymaga na tej samej etykiecie jednego z AI: (01), (02), (8006), (8026), a żaden kod etykiety go nie ma."}},
        {"two net weights",
         {"00", "02", "37", "3103", "3102"},
         {"AI (3103) i AI (3102) nie mogą być razem na jednej etykiecie."}},
        {"the same net weight twice", {"00", "02", "37", "3103", "3103"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gs1_association_faults(c.ais), c.faults);
    }
}

// Messages name the row as the form shows it; rows without a name take the built-in word.
TEST(Gs1FieldValues, MessagesNameTheFormsRow)
{
    Gs1FormReading ruvo;
    ruvo.row_labels = {{"order", "Order number (400)"}, {"serial", "Serial number"}};
    EXPECT_EQ(user_error_message([&] { text_to_gs1("400", std::string(31, 'A'), "order", ruvo); }),
              "Pole „Order number (400)” (AI 400): najwyżej 30 znaków, jest 31.");
    EXPECT_EQ(user_error_message([&] { text_to_gs1("10", "", "serial", ruvo); }),
              "Pole „Serial number” (AI 10): nie może być puste.");
    EXPECT_EQ(user_error_message([&] { quantity_to_gs1_37(-5, ruvo); }),
              "Pole „Stück” (AI 37): ilość nie może być ujemna, jest -5.");
    EXPECT_EQ(text_to_gs1("10", "  06 ", "batch", ruvo), "06");
}

TEST(Gs1FieldValues, GtinsOfEightTwelveThirteenAndFourteenDigits)
{
    const std::pair<const char*, const char*> cases[] = {
        {"96385074", "00000096385074"},       {"614141000036", "00614141000036"},
        {"5901111222204", "05901111222204"},  {"590-1111-222204", "05901111222204"},
        {" 05901111222204 ", "05901111222204"}, {"10614141000415", "10614141000415"},
        {"6291041500213", "06291041500213"},
    };
    for (const auto& [typed, gtin] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(gtin_to_gs1_02(typed), gtin);
    }
    EXPECT_EQ(user_error_message([] { gtin_to_gs1_02("96385075"); }), "EAN 96385075: zła cyfra kontrolna, powinna być 4.");
    EXPECT_EQ(user_error_message([] { gtin_to_gs1_02("0590111122220412"); }),
              "Pole „EAN” (AI 02): GTIN ma 8, 12, 13 albo 14 cyfr, a tu jest ich 16.");
}

TEST(Gs1FieldValues, APalletCountBelowOneIsRefused)
{
    check_pallet_count(1);
    for (std::int64_t pallets : {std::int64_t{0}, std::int64_t{-3}}) {
        SCOPED_TRACE(pallets);
        EXPECT_EQ(user_error_message([&] { check_pallet_count(pallets); }),
                  "Pole „Palety”: liczba palet musi wynosić co najmniej 1, a jest " + std::to_string(pallets) + ".");
    }
}

}  // namespace
}  // namespace zelvor
