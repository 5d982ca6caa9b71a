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
const std::string GTIN_MESSAGE = "EAN/GTIN do (02) powinien mieć 14 cyfr albo 13 cyfr EAN do dopełnienia zerem.";
const std::string EMPTY_PREFIX_MESSAGE = "sscc_prefix nie może być pusty.";
const std::string TOO_LONG_MESSAGE =
    "sscc_prefix + sscc_serial_start jest za długie. Razem przed cyfrą kontrolną musi wyjść dokładnie 17 cyfr.";
const std::string CHECK_DIGIT_MESSAGE = "Do wyliczenia cyfry kontrolnej można używać tylko cyfr.";
const std::string TOO_MANY_PALLETS_MESSAGE = "Za dużo palet w jednej partii (pole „Palety”): najwyżej 10000.";
const std::string WEIGHT_RANGE_MESSAGE = "Waga netto musi być w zakresie od 0 do 999,999 kg.";
const std::string QUANTITY_RANGE_MESSAGE = "Ilość na palecie musi być w zakresie od 0 do 99999999.";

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

TEST(ProductionDate, RejectsOtherTextsAndMissingDays)
{
    const char* cases[] = {
        "01.03.26", "2026.03.01", "31.02.2026", "29.02.2026", "29.02.1900", "00.03.2026", "01.13.2026",
        "01.00.2026", "31.04.2026", "2026/03/01", "01-03.2026", "13.03.2026x", "13 .03.2026", "013.03.2026",
        "13.03.02026", "0000-01-01", "", "heute", "+1.3.2026", "1.3.2026.",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(user_error_message([&] { parse_production_date_to_gs1_yy_mm_dd(text); }), DATE_MESSAGE);
    }
}

TEST(Weight3103, RoundsGramsHalfAwayFromZeroAndPadsToSix)
{
    const std::pair<const char*, const char*> cases[] = {
        {"507.5", "507500"}, {"527.5", "527500"}, {"0.0005", "000001"}, {"1.2345", "001235"},
        {"1.2344", "001234"}, {"0.0004", "000000"}, {"0", "000000"},    {"-0", "000000"},
        {"0.000", "000000"}, {"999.999", "999999"}, {"999.9994999", "999999"}, {"1e2", "100000"},
        {"5e-4", "000001"},  {"0.00049999", "000000"}, {"1e-999999999", "000000"}, {"12.3456789", "012346"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(weight_kg_to_gs1_3103(decimal(text)), expected);
    }
}

TEST(Weight3103, RejectsWeightsOutsideSixDigitsAndNegativeOnes)
{
    const char* cases[] = {"999.9995", "1000", "1e3", "123456.7", "-1", "-0.0004", "1e999999999",
                           "12345678901234567890123"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(user_error_message([&] { weight_kg_to_gs1_3103(decimal(text)); }), WEIGHT_RANGE_MESSAGE);
    }
}

TEST(Weight3103, CopesWithDecimalsNotMadeByTheReader)
{
    EXPECT_EQ(weight_kg_to_gs1_3103(Decimal{false, "0005", -4}), "000001");
    EXPECT_EQ(weight_kg_to_gs1_3103(Decimal{true, "000", 0}), "000000");
    EXPECT_THROW(weight_kg_to_gs1_3103(Decimal{false, "5x", 0}), std::invalid_argument);
    EXPECT_EQ(weight_kg_to_gs1_3103(Decimal{false, "5", INT64_MIN_VALUE}), "000000");
    EXPECT_EQ(user_error_message([] { weight_kg_to_gs1_3103(Decimal{false, "5", INT64_MAX_VALUE}); }),
              WEIGHT_RANGE_MESSAGE);
}

TEST(Quantity37, PadsToEightWithinItsRange)
{
    EXPECT_EQ(quantity_to_gs1_37(1360), "00001360");
    EXPECT_EQ(quantity_to_gs1_37(0), "00000000");
    EXPECT_EQ(quantity_to_gs1_37(99999999), "99999999");
    for (std::int64_t quantity : {std::int64_t{-1}, std::int64_t{100000000}, INT64_MIN_VALUE, INT64_MAX_VALUE}) {
        SCOPED_TRACE(quantity);
        EXPECT_EQ(user_error_message([&] { quantity_to_gs1_37(quantity); }), QUANTITY_RANGE_MESSAGE);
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
    EXPECT_EQ(build_code_1("  BA 1 \t", 0, "2026-3-1"), "(400)BA 1(37)00000000(11)260301");
    EXPECT_EQ(build_code_1("", 99999999, "1/3/2026"), "(400)(37)99999999(11)260301");
}

TEST(Code1, ChecksTheDateBeforeTheQuantity)
{
    EXPECT_EQ(user_error_message([] { build_code_1("BA", -1, "31.02.2026"); }), DATE_MESSAGE);
    EXPECT_EQ(user_error_message([] { build_code_1("BA", -1, "13.03.2026"); }), QUANTITY_RANGE_MESSAGE);
    EXPECT_EQ(user_error_message([] { build_code_1("BA", 100000000, "13.03.2026"); }), QUANTITY_RANGE_MESSAGE);
}

TEST(Code2, JoinsGtinBatchAndWeight)
{
    const Decimal weight = decimal("527.5");
    EXPECT_EQ(build_code_2("05901111222204", "06", weight), "(02)05901111222204(10)06(3103)527500");
    EXPECT_EQ(build_code_2("5901111222204", "06", weight), "(02)05901111222204(10)06(3103)527500");
    EXPECT_EQ(build_code_2("590-1111-222204", " 06 ", weight), "(02)05901111222204(10)06(3103)527500");
    EXPECT_EQ(build_code_2("15901111222201", "", decimal("0.0004")), "(02)15901111222201(10)(3103)000000");
}

TEST(Code2, RejectsGtinsOfOtherLengthsBeforeTheWeight)
{
    for (const char* gtin : {"590111122220", "590111122220412", "", "EAN"}) {
        SCOPED_TRACE(gtin);
        EXPECT_EQ(user_error_message([&] { build_code_2(gtin, "06", decimal("5000")); }), GTIN_MESSAGE);
    }
    EXPECT_EQ(user_error_message([] { build_code_2("5901111222204", "06", decimal("1000")); }),
              WEIGHT_RANGE_MESSAGE);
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

TEST(GenerateLabels, NoPalletsGiveNoLabelsButKod1AndKod2AreStillChecked)
{
    for (std::int64_t pallets : {std::int64_t{0}, std::int64_t{-4}, INT64_MIN_VALUE}) {
        SCOPED_TRACE(pallets);
        LabelInput input = default_input();
        input.pallets_count = pallets;
        input.sscc_prefix = "";  // not looked at without pallets
        EXPECT_TRUE(generate_labels(input).empty());
        input.production_date = "2026.03.13";
        EXPECT_EQ(user_error_message([&] { generate_labels(input); }), DATE_MESSAGE);
        input.production_date = "13.03.2026";
        input.ean = "123";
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
         QUANTITY_RANGE_MESSAGE},
        {"bad GTIN before bad weight", [](LabelInput& in) { in.ean = "1"; in.weight_kg = decimal("-1"); },
         GTIN_MESSAGE},
        {"weight of 1000 kg", [](LabelInput& in) { in.weight_kg = decimal("1000"); }, WEIGHT_RANGE_MESSAGE},
        {"negative weight", [](LabelInput& in) { in.weight_kg = decimal("-0.0004"); }, WEIGHT_RANGE_MESSAGE},
        {"quantity over eight digits", [](LabelInput& in) { in.quantity_per_pallet = 100000000; },
         QUANTITY_RANGE_MESSAGE},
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
        {"no pallets", [](LabelInput& in) { in.pallets_count = 0; }},
        {"a negative count", [](LabelInput& in) { in.pallets_count = -3; }},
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
    EXPECT_THROW(LabelBatch(input).label(0), std::out_of_range);
}

}  // namespace
}  // namespace zelvor
