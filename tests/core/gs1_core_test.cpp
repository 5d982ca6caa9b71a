#include "core/gs1_core.h"

#include "core/user_error_message.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

namespace zelvor {
namespace {

using test::user_error_message;

const std::string DATE_MESSAGE = "Niepoprawny format daty. Użyj np. DD.MM.YYYY albo YYYY-MM-DD.";
const std::string GTIN_MESSAGE = "Pole „EAN” (AI 02): GTIN ma 8, 12, 13 albo 14 cyfr, a tu jest ich 1.";
const std::string EMPTY_PREFIX_MESSAGE = "sscc_prefix nie może być pusty.";
const std::string TOO_LONG_MESSAGE =
    "sscc_prefix + sscc_serial_start jest za długie. Razem przed cyfrą kontrolną musi wyjść dokładnie 17 cyfr.";
const std::string CHECK_DIGIT_MESSAGE = "Do wyliczenia cyfry kontrolnej można używać tylko cyfr.";
const std::string TOO_MANY_PALLETS_MESSAGE = "Za dużo palet w jednej partii (pole „Palety”): najwyżej 10000.";
const std::string NO_PALLETS_MESSAGE = "Pole „Palety”: liczba palet musi wynosić co najmniej 1, a jest 0.";

constexpr std::int64_t INT64_MAX_VALUE = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t INT64_MIN_VALUE = std::numeric_limits<std::int64_t>::min();

Decimal decimal(const char* text)
{
    const std::optional<Decimal> value = Decimal::parse(text);
    if (!value)
        throw std::invalid_argument(std::string("not a decimal: ") + text);
    return *value;
}

LabelInput default_input()
{
    LabelInput input;
    input.ean = "05901111222204";
    input.order_number_400 = "BA2236104";
    input.batch_10 = "06";
    input.production_date = "13.03.2026";
    input.weight_kg = decimal("527.5");
    input.quantity_per_pallet = 1360;
    input.sscc_prefix = "0590111122220";
    input.sscc_serial_start = 1;
    input.pallets_count = 3;
    return input;
}

TEST(DigitsOnly, KeepsTheDigitsInOrder)
{
    EXPECT_EQ(digits_only("590-1111-222204"), "5901111222204");
    EXPECT_EQ(digits_only(" 05 90.11a"), "059011");
    EXPECT_EQ(digits_only("ąbc ½ ²"), "");  // only 0 to 9 count as digits
    EXPECT_EQ(digits_only(""), "");
}

TEST(ProductionDate, AcceptsTheFourForms)
{
    const std::pair<const char*, const char*> cases[] = {
        {"16.03.2025", "250316"}, {"2025-03-16", "250316"}, {"13.03.2026", "260313"},
        {"1.3.2026", "260301"},   {"01.03.2026", "260301"}, {"2026-3-1", "260301"},
        {"1-3-2026", "260301"},   {"1/3/2026", "260301"},   {"01/03/2026", "260301"},
        {"  13.03.2026\t", "260313"}, {"29.02.2024", "240229"}, {"29.02.2000", "000229"},
        {"31.12.1999", "991231"}, {"0001-01-01", "010101"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_production_date_to_gs1_yy_mm_dd(text), expected);
    }
}

TEST(ProductionDate, RejectsOtherTexts)
{
    const char* cases[] = {
        "01.03.26", "2026.03.01", "2026/03/01", "01-03.2026", "13.03.2026x", "13 .03.2026", "013.03.2026",
        "13.03.02026", "0000-01-01", "", "heute", "+1.3.2026", "1.3.2026.",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(user_error_message([&] { parse_production_date_to_gs1_yy_mm_dd(text); }), DATE_MESSAGE);
    }
}

// A date of the right form that the calendar lacks gets a message of its own.
TEST(ProductionDate, NamesTheMissingDay)
{
    const std::pair<const char*, const char*> cases[] = {
        {"29.02.2026", "29.02.2026: w 2026 roku luty ma 28 dni."},
        {"31.02.2026", "31.02.2026: w 2026 roku luty ma 28 dni."},
        {"30.02.2024", "30.02.2024: w 2024 roku luty ma 29 dni."},
        {"29.02.1900", "29.02.1900: w 1900 roku luty ma 28 dni."},
        {"2026-04-31", "2026-04-31: kwiecień ma 30 dni."},
        {" 32.1.2026 ", "32.1.2026: styczeń ma 31 dni."},
        {"01.13.2026", "01.13.2026: miesiąc 13 nie istnieje."},
        {"01.00.2026", "01.00.2026: miesiąc 0 nie istnieje."},
    };
    for (const auto& c : cases) {
        const auto& text = c.first;  // a structured binding can't be captured by clang 14
        const auto& message = c.second;
        SCOPED_TRACE(text);
        EXPECT_EQ(user_error_message([&] { parse_production_date_to_gs1_yy_mm_dd(text); }), message);
    }
}

// GS1 allows day 00 in a production date (AI 11) for "no day".
TEST(ProductionDate, DayZeroMeansNoDay)
{
    EXPECT_EQ(parse_production_date_to_gs1_yy_mm_dd("00.03.2026"), "260300");
    EXPECT_EQ(parse_production_date_to_gs1_yy_mm_dd("2026-02-0"), "260200");
}

// GS1 reads YY within 49 years back and 50 ahead of the current year.
TEST(ProductionDate, TheYearMustLieInTheGs1CenturyWindow)
{
    Gs1FormReading in_2026;
    in_2026.current_year = 2026;
    EXPECT_EQ(production_date_to_gs1_11("1.1.1977", in_2026), "770101");
    EXPECT_EQ(production_date_to_gs1_11("31.12.2076", in_2026), "761231");
    EXPECT_EQ(production_date_to_gs1_11("13.03.2026", in_2026), "260313");
    EXPECT_EQ(user_error_message([&] { production_date_to_gs1_11("31.12.1976", in_2026); }),
              "31.12.1976: rok 1976 jest poza oknem dat GS1 1977–2076: czytnik odczyta rok 76 z AI (11) jako 2076.");
    EXPECT_EQ(user_error_message([&] { production_date_to_gs1_11("1970-01-01", in_2026); }),
              "1970-01-01: rok 1970 jest poza oknem dat GS1 1977–2076: czytnik odczyta rok 70 z AI (11) jako 2070.");
    EXPECT_EQ(user_error_message([&] { production_date_to_gs1_11("01.01.2100", in_2026); }),
              "01.01.2100: rok 2100 jest poza oknem dat GS1 1977–2076: czytnik odczyta rok 00 z AI (11) jako 2000.");
    // The calendar's message comes before the window's.
    EXPECT_EQ(user_error_message([&] { production_date_to_gs1_11("29.02.1900", in_2026); }),
              "29.02.1900: w 1900 roku luty ma 28 dni.");
    Gs1FormReading in_2090;
    in_2090.current_year = 2090;
    EXPECT_EQ(production_date_to_gs1_11("01.01.2100", in_2090), "000101");
}

std::string weight_element(const char* text)
{
    const Gs1NetWeight weight = weight_kg_to_gs1_310n(decimal(text));
    return "(" + weight.ai + ")" + weight.data;
}

// (3103) whenever it holds the weight exactly, as the labels always had it; else
// the (310n) with the most decimals the weight is written with that holds it.
TEST(Weight310n, TakesTheAiThatHoldsTheWeightExactly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"507.5", "(3103)507500"},     {"527.5", "(3103)527500"},   {"0", "(3103)000000"},
        {"-0", "(3103)000000"},        {"0.000", "(3103)000000"},   {"999.999", "(3103)999999"},
        {"0.001", "(3103)000001"},     {"1e2", "(3103)100000"},     {"1.2340", "(3103)001234"},
        {"12.3", "(3103)012300"},      {"1234.5", "(3101)012345"},  {"1234.50", "(3102)123450"},
        {"1000", "(3100)001000"},      {"1e3", "(3100)001000"},     {"1000.000", "(3102)100000"},
        {"9999.99", "(3102)999999"},   {"12345.6", "(3101)123456"}, {"999999", "(3100)999999"},
        {"0.0004", "(3104)000004"},    {"5e-4", "(3104)000005"},    {"0.00040", "(3105)000040"},
        {"1.23456", "(3105)123456"},   {"0.00001", "(3105)000001"}, {"99999.9", "(3101)999999"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(weight_element(text), expected);
    }
}

TEST(Weight310n, RefusesWhatNoAiHoldsAndNeverRounds)
{
    const std::pair<const char*, const char*> cases[] = {
        {"999.9995", "999,9995 kg ma 4 miejsca po przecinku, a przy tej wadze zmieszczą się najwyżej 3"},
        {"12.345678", "12,345678 kg ma 6 miejsc po przecinku, a przy tej wadze zmieszczą się najwyżej 4"},
        {"0.000001", "0,000001 kg ma 6 miejsc po przecinku, a przy tej wadze zmieszczą się najwyżej 5"},
        {"1234.567", "1234,567 kg ma 3 miejsca po przecinku, a przy tej wadze zmieszczą się najwyżej 2"},
        {"12345.67", "12345,67 kg ma 2 miejsca po przecinku, a przy tej wadze zmieszczą się najwyżej 1"},
        {"123456.7", "123456,7 kg ma 1 miejsce po przecinku, a przy tej wadze mieszczą się tylko pełne kilogramy"},
        {"1000000", "najwyżej 999999 kg, jest 1000000 kg"},
        {"1e999999999", "najwyżej 999999 kg, jest 1E+999999999 kg"},
        {"-1", "waga nie może być ujemna, jest -1 kg"},
        {"-0.0004", "waga nie może być ujemna, jest -0,0004 kg"},
    };
    for (const auto& c : cases) {
        const auto& text = c.first;
        const auto& rule = c.second;
        SCOPED_TRACE(text);
        EXPECT_EQ(user_error_message([&] { weight_kg_to_gs1_310n(decimal(text)); }),
                  std::string("Pole „Nettowicht” (AI 310n): ") + rule + ".");
    }
}

TEST(Weight310n, CopesWithDecimalsNotMadeByTheReader)
{
    EXPECT_EQ(weight_kg_to_gs1_310n(Decimal{false, "0005", -4}).data, "000005");
    EXPECT_EQ(weight_kg_to_gs1_310n(Decimal{true, "000", 0}).data, "000000");
    EXPECT_THROW(weight_kg_to_gs1_310n(Decimal{false, "5x", 0}), std::invalid_argument);
    EXPECT_THROW(weight_kg_to_gs1_310n(Decimal{false, "5", INT64_MIN_VALUE}), Gs1RuleError);
    EXPECT_THROW(weight_kg_to_gs1_310n(Decimal{false, "5", INT64_MAX_VALUE}), Gs1RuleError);
}

TEST(Quantity37, PadsToEightWithinItsRange)
{
    EXPECT_EQ(quantity_to_gs1_37(1360), "00001360");
    EXPECT_EQ(quantity_to_gs1_37(0), "00000000");
    EXPECT_EQ(quantity_to_gs1_37(99999999), "99999999");
    const std::pair<std::int64_t, std::string> cases[] = {
        {-1, "ilość nie może być ujemna, jest -1"},
        {INT64_MIN_VALUE, "ilość nie może być ujemna, jest -9223372036854775808"},
        {100000000, "najwyżej 8 cyfr (99999999), jest 100000000"},
        {INT64_MAX_VALUE, "najwyżej 8 cyfr (99999999), jest 9223372036854775807"},
    };
    for (const auto& c : cases) {
        const auto& quantity = c.first;
        const auto& rule = c.second;
        SCOPED_TRACE(quantity);
        EXPECT_EQ(user_error_message([&] { quantity_to_gs1_37(quantity); }), "Pole „Stück” (AI 37): " + rule + ".");
    }
}

TEST(CheckDigit, IsTheGs1Modulo10Digit)
{
    const std::pair<const char*, const char*> cases[] = {
        {"12345678901234567", "5"}, {"05901111222200001", "1"}, {"05901111222200002", "8"},
        {"05901111222200003", "5"}, {"0", "0"}, {"1", "7"}, {"590111122220", "4"},
    };
    for (const auto& [digits, expected] : cases) {
        SCOPED_TRACE(digits);
        EXPECT_EQ(calc_gs1_mod10_check_digit(digits), expected);
    }
    for (const char* text : {"", "12a", "-1", " 1", "1٣"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(user_error_message([&] { calc_gs1_mod10_check_digit(text); }), CHECK_DIGIT_MESSAGE);
    }
}

TEST(Sscc18, NumbersFromThePrefix)
{
    struct Case {
        const char* prefix;
        std::int64_t serial;
        const char* sscc;
    };
    const Case cases[] = {
        {"0590111122220", 1, "059011112222000011"},
        {"0590111122220", 2, "059011112222000028"},
        {"0590111122220", 3, "059011112222000035"},
        {"0590 1111-2222 0", 1, "059011112222000011"},
        {"1234567890123456", 0, "123456789012345606"},
        {"1234567890123456", 9, "123456789012345699"},
        {"1", 9999999999999999, "199999999999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " / " + std::to_string(c.serial));
        EXPECT_EQ(build_sscc_18(c.prefix, c.serial), c.sscc);
    }
}

TEST(Sscc18, ReportsEachFaultWithItsMessage)
{
    struct Case {
        const char* prefix;
        std::int64_t serial;
        std::string message;
    };
    const Case cases[] = {
        {"", 1, EMPTY_PREFIX_MESSAGE},
        {"abc -", 1, EMPTY_PREFIX_MESSAGE},
        {"12345678901234567", 0, TOO_LONG_MESSAGE},
        {"1234567890123456", 10, TOO_LONG_MESSAGE},
        {"1", INT64_MAX_VALUE, TOO_LONG_MESSAGE},
        {"1234567890123456", -1, TOO_LONG_MESSAGE},  // the minus sign needs a place too
        {"0590111122220", -1, CHECK_DIGIT_MESSAGE},
        {"1", INT64_MIN_VALUE, TOO_LONG_MESSAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " / " + std::to_string(c.serial));
        EXPECT_EQ(user_error_message([&] { build_sscc_18(c.prefix, c.serial); }), c.message);
    }
}

TEST(Code1, JoinsOrderQuantityAndDate)
{
    EXPECT_EQ(build_code_1("BA2236104", 1360, "13.03.2026"), "(400)BA2236104(37)00001360(11)260313");
    EXPECT_EQ(build_code_1("  BA-1 \t", 0, "2026-3-1"), "(400)BA-1(37)00000000(11)260301");
    EXPECT_EQ(build_code_1("X", 99999999, "1/3/2026"), "(400)X(37)99999999(11)260301");
}

TEST(Code1, ChecksTheDateThenTheOrderThenTheQuantity)
{
    const std::string negative = "Pole „Stück” (AI 37): ilość nie może być ujemna, jest -1.";
    EXPECT_EQ(user_error_message([] { build_code_1("", -1, "31.02.2026"); }), "31.02.2026: w 2026 roku luty ma 28 dni.");
    EXPECT_EQ(user_error_message([] { build_code_1("", -1, "13.03.2026"); }),
              "Pole „Bestellnummer” (AI 400): nie może być puste.");
    EXPECT_EQ(user_error_message([] { build_code_1("BA", -1, "13.03.2026"); }), negative);
}

TEST(Code2, JoinsGtinBatchAndWeight)
{
    const Decimal weight = decimal("527.5");
    EXPECT_EQ(build_code_2("05901111222204", "06", weight), "(02)05901111222204(10)06(3103)527500");
    EXPECT_EQ(build_code_2("5901111222204", "06", weight), "(02)05901111222204(10)06(3103)527500");
    EXPECT_EQ(build_code_2("590-1111-222204", " 06 ", weight), "(02)05901111222204(10)06(3103)527500");
    EXPECT_EQ(build_code_2("15901111222201", "A", decimal("0.0004")), "(02)15901111222201(10)A(3104)000004");
    // GTIN-8 and GTIN-12 are padded to 14 digits, as GS1 writes them in (02).
    EXPECT_EQ(build_code_2("9638-5074", "06", decimal("1234.5")), "(02)00000096385074(10)06(3101)012345");
    EXPECT_EQ(build_code_2("614141000036", "06", weight), "(02)00614141000036(10)06(3103)527500");
}

TEST(Code2, ChecksTheGtinThenTheBatchThenTheWeight)
{
    const std::pair<const char*, int> lengths[] = {{"590111122220412", 15}, {"", 0}, {"EAN", 0}, {"5901111", 7}};
    for (const auto& c : lengths) {
        const auto& gtin = c.first;
        const auto& digits = c.second;
        SCOPED_TRACE(gtin);
        EXPECT_EQ(user_error_message([&] { build_code_2(gtin, "", decimal("-1")); }),
                  "Pole „EAN” (AI 02): GTIN ma 8, 12, 13 albo 14 cyfr, a tu jest ich " + std::to_string(digits) + ".");
    }
    EXPECT_EQ(user_error_message([] { build_code_2("05901111222205", "", decimal("-1")); }),
              "EAN 05901111222205: zła cyfra kontrolna, powinna być 4.");
    EXPECT_EQ(user_error_message([] { build_code_2("590111122220", "", decimal("-1")); }),
              "EAN 590111122220: zła cyfra kontrolna, powinna być 2.");
    EXPECT_EQ(user_error_message([] { build_code_2("5901111222204", "", decimal("-1")); }),
              "Pole „Auftrags-Nr” (AI 10): nie może być puste.");
    EXPECT_EQ(user_error_message([] { build_code_2("5901111222204", "06", decimal("-1")); }),
              "Pole „Nettowicht” (AI 310n): waga nie może być ujemna, jest -1 kg.");
}

TEST(GenerateLabels, MakesOneLabelPerPalletOfTheDefaultBatch)
{
    const std::vector<GeneratedLabel> labels = generate_labels(default_input());
    const char* ssccs[] = {"059011112222000011", "059011112222000028", "059011112222000035"};
    ASSERT_EQ(labels.size(), 3u);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[i].pallet_no, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(labels[i].code_1_hri, "(400)BA2236104(37)00001360(11)260313");
        EXPECT_EQ(labels[i].code_2_hri, "(02)05901111222204(10)06(3103)527500");
        EXPECT_EQ(labels[i].sscc_raw, ssccs[i]);
        EXPECT_EQ(labels[i].sscc_hri, std::string("(00)") + ssccs[i]);
    }
}

TEST(GenerateLabels, FewerThanOnePalletIsRefusedAfterKod1AndKod2)
{
    for (std::int64_t pallets : {std::int64_t{0}, std::int64_t{-4}, INT64_MIN_VALUE}) {
        SCOPED_TRACE(pallets);
        LabelInput input = default_input();
        input.pallets_count = pallets;
        input.sscc_prefix = "";  // the pallets are looked at first
        EXPECT_EQ(user_error_message([&] { generate_labels(input); }),
                  "Pole „Palety”: liczba palet musi wynosić co najmniej 1, a jest " + std::to_string(pallets) + ".");
        input.production_date = "2026.03.13";
        EXPECT_EQ(user_error_message([&] { generate_labels(input); }), DATE_MESSAGE);
        input.production_date = "13.03.2026";
        input.ean = "1";
        EXPECT_EQ(user_error_message([&] { generate_labels(input); }), GTIN_MESSAGE);
    }
}

struct BatchFaultCase {
    const char* name;
    void (*change)(LabelInput&);
    std::string message;
};

// Batches that fail, each with the first fault's message.
const std::vector<BatchFaultCase>& batch_fault_cases()
{
    using Case = BatchFaultCase;
    static const std::vector<Case> cases = {
        {"bad date before bad GTIN", [](LabelInput& in) { in.production_date = "x"; in.ean = "1"; }, DATE_MESSAGE},
        {"bad quantity before bad GTIN", [](LabelInput& in) { in.quantity_per_pallet = -1; in.ean = "1"; },
         "Pole „Stück” (AI 37): ilość nie może być ujemna, jest -1."},
        {"bad GTIN before bad weight", [](LabelInput& in) { in.ean = "1"; in.weight_kg = decimal("-1"); },
         GTIN_MESSAGE},
        {"wrong check digit", [](LabelInput& in) { in.ean = "05901111222205"; },
         "EAN 05901111222205: zła cyfra kontrolna, powinna być 4."},
        {"batch of 21 characters", [](LabelInput& in) { in.batch_10 = "ABCDEFGHIJKLMNOPQRSTU"; },
         "Pole „Auftrags-Nr” (AI 10): najwyżej 20 znaków, jest 21."},
        {"batch from the serial field",
         [](LabelInput& in) { in.batch_10 = "20 26"; in.batch_10_field = "serial"; },
         "Pole „Serial number” (AI 10): spacja na pozycji 3 jest spoza zestawu znaków GS1 (zestaw 82)."},
        {"order of 31 characters", [](LabelInput& in) { in.order_number_400 = std::string(31, '7'); },
         "Pole „Bestellnummer” (AI 400): najwyżej 30 znaków, jest 31."},
        {"weight no AI holds", [](LabelInput& in) { in.weight_kg = decimal("1000.0001"); },
         "Pole „Nettowicht” (AI 310n): 1000,0001 kg ma 4 miejsca po przecinku, a przy tej wadze zmieszczą się "
         "najwyżej 2."},
        {"negative weight", [](LabelInput& in) { in.weight_kg = decimal("-0.0004"); },
         "Pole „Nettowicht” (AI 310n): waga nie może być ujemna, jest -0,0004 kg."},
        {"quantity over eight digits", [](LabelInput& in) { in.quantity_per_pallet = 100000000; },
         "Pole „Stück” (AI 37): najwyżej 8 cyfr (99999999), jest 100000000."},
        {"no pallets before an empty prefix", [](LabelInput& in) { in.pallets_count = 0; in.sscc_prefix = ""; },
         NO_PALLETS_MESSAGE},
        {"empty prefix", [](LabelInput& in) { in.sscc_prefix = " - "; }, EMPTY_PREFIX_MESSAGE},
        {"second pallet too long",
         [](LabelInput& in) { in.sscc_prefix = "1234567890123456"; in.sscc_serial_start = 9; in.pallets_count = 2; },
         TOO_LONG_MESSAGE},
        {"negative start", [](LabelInput& in) { in.sscc_serial_start = -1; }, CHECK_DIGIT_MESSAGE},
        {"negative start running into positive serials",
         [](LabelInput& in) { in.sscc_serial_start = -2; in.pallets_count = 5; }, CHECK_DIGIT_MESSAGE},
        {"negative start too long",
         [](LabelInput& in) { in.sscc_prefix = "1234567890123456"; in.sscc_serial_start = -1; }, TOO_LONG_MESSAGE},
        {"last serial past the integer range",
         [](LabelInput& in) { in.sscc_prefix = "1"; in.sscc_serial_start = INT64_MAX_VALUE - 1; in.pallets_count = 5; },
         TOO_LONG_MESSAGE},
        // Found from the last serial up front: no list of a billion labels is built first.
        {"huge batch whose last serial is too long",
         [](LabelInput& in) { in.pallets_count = INT64_MAX_VALUE; }, TOO_LONG_MESSAGE},
        {"one pallet more than a batch may have",
         [](LabelInput& in) { in.sscc_prefix = "0590111"; in.pallets_count = MAX_PALLETS_PER_BATCH + 1; },
         TOO_MANY_PALLETS_MESSAGE},
        {"thirty million pallets with room for their serials",
         [](LabelInput& in) { in.sscc_prefix = "0590111"; in.pallets_count = 30000000; }, TOO_MANY_PALLETS_MESSAGE},
        {"huge batch from a huge start",
         [](LabelInput& in) { in.sscc_serial_start = INT64_MAX_VALUE; in.pallets_count = INT64_MAX_VALUE; },
         TOO_LONG_MESSAGE},
    };
    return cases;
}

TEST(GenerateLabels, ReportsTheFirstFaultOfTheBatch)
{
    for (const BatchFaultCase& c : batch_fault_cases()) {
        SCOPED_TRACE(c.name);
        LabelInput input = default_input();
        c.change(input);
        EXPECT_EQ(user_error_message([&] { generate_labels(input); }), c.message);
    }
}

TEST(GenerateLabels, ABatchOfTheLargestSizeIsGenerated)
{
    LabelInput input = default_input();
    input.sscc_prefix = "0590111";
    input.pallets_count = MAX_PALLETS_PER_BATCH;
    const std::vector<GeneratedLabel> labels = generate_labels(input);
    ASSERT_EQ(labels.size(), static_cast<std::size_t>(MAX_PALLETS_PER_BATCH));
    EXPECT_EQ(labels.back().pallet_no, MAX_PALLETS_PER_BATCH);
}

TEST(GenerateLabels, A16DigitPrefixServesSerials0To9)
{
    LabelInput input = default_input();
    input.sscc_prefix = "1234-5678-9012-3456";
    input.sscc_serial_start = 0;
    input.pallets_count = 10;
    const std::vector<GeneratedLabel> labels = generate_labels(input);
    ASSERT_EQ(labels.size(), 10u);
    EXPECT_EQ(labels.front().sscc_raw, "123456789012345606");
    EXPECT_EQ(labels.back().sscc_raw, "123456789012345699");
    EXPECT_EQ(labels.back().pallet_no, 10);
}

TEST(LabelBatch, RefusesEveryBatchThatGenerateLabelsRefuses)
{
    for (const BatchFaultCase& c : batch_fault_cases()) {
        SCOPED_TRACE(c.name);
        LabelInput input = default_input();
        c.change(input);
        EXPECT_EQ(user_error_message([&] { LabelBatch batch(input); }), c.message);
    }
}

TEST(LabelBatch, EachLabelIsTheOneGenerateLabelsLists)
{
    struct Case {
        const char* name;
        void (*change)(LabelInput&);
    };
    const Case cases[] = {
        {"the default batch", [](LabelInput&) {}},
        {"a 16-digit prefix with dashes, serials 0 to 9",
         [](LabelInput& in) { in.sscc_prefix = "1234-5678-9012-3456"; in.sscc_serial_start = 0; in.pallets_count = 10; }},
        {"serials that gain a digit",
         [](LabelInput& in) { in.sscc_prefix = "0590111"; in.sscc_serial_start = 99995; in.pallets_count = 12; }},
        {"one pallet", [](LabelInput& in) { in.pallets_count = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelInput input = default_input();
        c.change(input);
        const std::vector<GeneratedLabel> listed = generate_labels(input);
        const LabelBatch batch(input);
        ASSERT_EQ(batch.size(), static_cast<std::int64_t>(listed.size()));
        for (std::size_t i = 0; i < listed.size(); ++i) {
            SCOPED_TRACE(i);
            const GeneratedLabel made = batch.label(static_cast<std::int64_t>(i));
            EXPECT_EQ(made.pallet_no, listed[i].pallet_no);
            EXPECT_EQ(made.code_1_hri, listed[i].code_1_hri);
            EXPECT_EQ(made.code_2_hri, listed[i].code_2_hri);
            EXPECT_EQ(made.sscc_hri, listed[i].sscc_hri);
            EXPECT_EQ(made.sscc_raw, listed[i].sscc_raw);
        }
    }
}

TEST(LabelBatch, MakesTheLastPalletOfTheLargestBatchAloneAndNothingOutside)
{
    LabelInput input = default_input();
    input.sscc_prefix = "0590111";
    input.sscc_serial_start = 5;
    input.pallets_count = MAX_PALLETS_PER_BATCH;
    const LabelBatch batch(input);
    ASSERT_EQ(batch.size(), MAX_PALLETS_PER_BATCH);
    const GeneratedLabel last = batch.label(MAX_PALLETS_PER_BATCH - 1);
    EXPECT_EQ(last.pallet_no, MAX_PALLETS_PER_BATCH);
    EXPECT_EQ(last.sscc_raw, build_sscc_18("0590111", 5 + MAX_PALLETS_PER_BATCH - 1));
    EXPECT_EQ(last.sscc_raw, "059011100000100046");
    EXPECT_EQ(last.sscc_hri, "(00)059011100000100046");
    for (std::int64_t outside : {std::int64_t{-1}, MAX_PALLETS_PER_BATCH, INT64_MIN_VALUE, INT64_MAX_VALUE}) {
        SCOPED_TRACE(outside);
        EXPECT_THROW(batch.label(outside), std::out_of_range);
    }
    input.pallets_count = 0;
    EXPECT_EQ(user_error_message([&] { LabelBatch batch(input); }), NO_PALLETS_MESSAGE);
}

}  // namespace
}  // namespace zelvor
