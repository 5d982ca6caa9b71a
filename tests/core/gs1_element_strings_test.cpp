#include "core/gs1_element_strings.h"

#include "core/user_error_message.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using test::user_error_message;

Decimal decimal(const char* text) { return *Decimal::parse(text); }

TEST(ElementStrings, BuildTheSixStringsTheLabelsCarry)
{
    const std::pair<std::string, std::string> cases[] = {
        {build_gs1_data_code1("BA2236104", 1360, "13.03.2026"), "400BA2236104ñ3700001360ñ11260313"},
        {build_gs1_data_code1("  BA2236104 ", 0, "2026-3-1"), "400BA2236104ñ3700000000ñ11260301"},
        {build_gs1_data_code2("05901111222204", "06", decimal("527.5")), "02059011112222041006ñ3103527500"},
        {build_gs1_data_code2("5901111222204", " 06\t", decimal("0.0005")), "02059011112222041006ñ3103000001"},
        {build_gs1_data_code2("590111122220", "06", decimal("1")), "025901111222201006ñ3103001000"},
        {build_gs1_data_code2("05901111222204", "", decimal("527.5")), "02059011112222041" "0ñ3103527500"},
        {build_gs1_data_sscc("059011112222000011"), "00059011112222000011"},
        {build_gs1_data_sscc(" 12x"), "00 12x"},  // used exactly as given
        {build_gs1_data_ruvo_top("590-1111-222204", 1360), "02059011112222043700001360"},
        {build_gs1_data_ruvo_top("123", 5), "021233700000005"},
        {build_gs1_data_order_only("  BA2236104  "), "400BA2236104"},
        {build_gs1_data_sscc_batch("059011112222000011", " 2026 "), "00059011112222000011102026"},
        {build_gs1_data_sscc_batch("059011112222000011", ""), "0005901111222200001110"},
        {build_gs1_data_code1("BAñ1", 1, "1.3.2026"), "400BAñ1ñ3700000001ñ11260301"},
    };
    for (const auto& [built, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(built, expected);
    }
}

TEST(ElementStrings, RefuseWhatTheirElementsCannotHold)
{
    const std::string date_message = "Niepoprawny format daty. Użyj np. DD.MM.YYYY albo YYYY-MM-DD.";
    const std::string weight_message = "Waga netto musi być w zakresie od 0 do 999,999 kg.";
    const std::string quantity_message = "Ilość na palecie musi być w zakresie od 0 do 99999999.";
    EXPECT_EQ(user_error_message([] { build_gs1_data_code1("BA", 1, "31.02.2026"); }), date_message);
    EXPECT_EQ(user_error_message([] { build_gs1_data_code1("BA", 100000000, "13.03.2026"); }), quantity_message);
    EXPECT_EQ(user_error_message([] { build_gs1_data_code1("BA", -1, "13.03.2026"); }), quantity_message);
    EXPECT_EQ(user_error_message([] { build_gs1_data_ruvo_top("5901111222204", -1); }), quantity_message);
    EXPECT_EQ(user_error_message([] { build_gs1_data_code2("5901111222204", "06", decimal("1000")); }),
              weight_message);
    EXPECT_EQ(user_error_message([] { build_gs1_data_code2("5901111222204", "06", decimal("-2")); }),
              weight_message);
}

}  // namespace
}  // namespace zelvor
