#include "core/gs1_element_strings.h"

#include "core/user_error_message.h"

#include <gtest/gtest.h>

#include <functional>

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
        {build_gs1_data_code2("5901111222204", " 06\t", decimal("0.0005")), "02059011112222041006ñ3104000005"},
        {build_gs1_data_code2("614141000036", "06", decimal("1")), "02006141410000361006ñ3103001000"},
        {build_gs1_data_code2("05901111222204", "06", decimal("1234.5")), "02059011112222041006ñ3101012345"},
        {build_gs1_data_sscc("059011112222000011"), "00059011112222000011"},
        {build_gs1_data_ruvo_top("590-1111-222204", 1360), "02059011112222043700001360"},
        {build_gs1_data_ruvo_top("96385074", 5), "02000000963850743700000005"},
        {build_gs1_data_order_only("  BA2236104  "), "400BA2236104"},
        {build_gs1_data_sscc_batch("059011112222000011", " 2026 "), "00059011112222000011102026"},
    };
    for (const auto& [built, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(built, expected);
    }
}

TEST(ElementStrings, RefuseWhatTheirElementsCannotHold)
{
    const std::string quantity_message = "Pole „Stück” (AI 37): najwyżej 8 cyfr (99999999), jest 100000000.";
    const std::string negative_message = "Pole „Stück” (AI 37): ilość nie może być ujemna, jest -1.";
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { build_gs1_data_code1("BA", 1, "31.02.2026"); }, "31.02.2026: w 2026 roku luty ma 28 dni."},
        {[] { build_gs1_data_code1("BA", 100000000, "13.03.2026"); }, quantity_message},
        {[] { build_gs1_data_code1("BA", -1, "13.03.2026"); }, negative_message},
        {[] { build_gs1_data_ruvo_top("5901111222204", -1); }, negative_message},
        // An ñ typed into a field is a character outside GS1's set, not an FNC1.
        {[] { build_gs1_data_code1("BAñ1", 1, "1.3.2026"); },
         "Pole „Bestellnummer” (AI 400): znak „ñ” na pozycji 3 jest spoza zestawu znaków GS1 (zestaw 82)."},
        {[] { build_gs1_data_code2("5901111222204", "06", decimal("1000.0001")); },
         "Pole „Nettowicht” (AI 310n): 1000,0001 kg ma 4 miejsca po przecinku, a przy tej wadze zmieszczą się "
         "najwyżej 2."},
        {[] { build_gs1_data_code2("5901111222204", "06", decimal("-2")); },
         "Pole „Nettowicht” (AI 310n): waga nie może być ujemna, jest -2 kg."},
        {[] { build_gs1_data_code2("05901111222204", "", decimal("527.5")); },
         "Pole „Auftrags-Nr” (AI 10): nie może być puste."},
        {[] { build_gs1_data_ruvo_top("123", 5); }, "Pole „EAN” (AI 02): GTIN ma 8, 12, 13 albo 14 cyfr, a tu jest ich 3."},
        {[] { build_gs1_data_sscc(" 12x"); }, "SSCC  12x: musi mieć dokładnie 18 cyfr, ma 4."},
        {[] { build_gs1_data_sscc("059011112222000012"); }, "SSCC 059011112222000012: zła cyfra kontrolna, powinna być 1."},
        {[] { build_gs1_data_sscc_batch("059011112222000011", ""); }, "Pole „Serial number” (AI 10): nie może być puste."},
        {[] { build_gs1_data_sscc_batch("059011112222000011", "20#2@6"); },
         "Pole „Serial number” (AI 10): znaki spoza zestawu znaków GS1 (zestaw 82): „#” na pozycji 3, „@” na "
         "pozycji 5."},
    };
    for (const auto& [build, message] : cases) {
        SCOPED_TRACE(message);
        EXPECT_EQ(user_error_message(build), message);
    }
}

}  // namespace
}  // namespace zelvor
