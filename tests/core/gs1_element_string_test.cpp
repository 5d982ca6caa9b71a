#include "core/gs1_core.h"
#include "core/gs1_element_string.h"
#include "core/gs1_element_strings.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

Decimal decimal(const char* text) { return *Decimal::parse(text); }

// Each symbol a label carries: the text printed under it and the data in its bars
// come from one list of elements.
TEST(ElementString, GivesTheHriAndTheDataOfEachSymbol)
{
    struct Case {
        GS1ElementString elements;
        const char* hri;
        const char* data;
    };
    const Case cases[] = {
        {code_1_element_string(" BA2236104 ", 1360, "13.03.2026"), "(400)BA2236104(37)00001360(11)260313",
         "400BA2236104ñ3700001360ñ11260313"},
        {code_2_element_string("5901111222204", " 06 ", decimal("527.5")), "(02)05901111222204(10)06(3103)527500",
         "02059011112222041006ñ3103527500"},
        {sscc_element_string("059011112222000011"), "(00)059011112222000011", "00059011112222000011"},
        // The ruvo (02)+(37) shows the GTIN as its bars carry it, however it was typed.
        {ruvo_top_element_string("5901111 222204", 1360), "(02)05901111222204(37)00001360",
         "02059011112222043700001360"},
        {ruvo_top_element_string(" 5901111222204 ", 5), "(02)05901111222204(37)00000005",
         "02059011112222043700000005"},
        {order_only_element_string(" BA2236104 "), "(400)BA2236104", "400BA2236104"},
        {sscc_batch_element_string("059011112222000011", " 2026 "), "(00)059011112222000011(10)2026",
         "00059011112222000011102026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(c.elements.hri(), c.hri);
        EXPECT_EQ(c.elements.symbol_data(), c.data);
    }
}

TEST(ElementString, SeparatesOnlyAfterAVariableLengthElementThatIsNotTheLast)
{
    GS1ElementString elements;
    elements.add("10", "A").add("400", "").add("00", "1").add("37", "2").add("11", "3").add("10", "B");
    EXPECT_EQ(elements.symbol_data(), "10Añ400ñ001372ñ11310B");
    EXPECT_EQ(elements.hri(), "(10)A(400)(00)1(37)2(11)3(10)B");
    EXPECT_EQ(GS1ElementString().symbol_data(), "");
    // The older form, kept for recipients whose systems expect it, has no FNC1 after (37).
    EXPECT_EQ(elements.symbol_data(false), "10Añ400ñ00137211310B");
}

// Whether an AI needs no FNC1 after it follows GS1's table of predefined lengths
// by the AI's first two digits, not a list of the AIs the labels happen to use.
TEST(ElementString, PredefinedLengthFollowsTheFirstTwoDigitsOfTheAi)
{
    const struct {
        const char* ai;
        bool predefined;
    } cases[] = {{"00", true},   {"01", true},  {"02", true},  {"11", true},  {"17", true},  {"20", true},
                 {"3103", true}, {"3922", false}, {"36", true}, {"410", true}, {"10", false}, {"21", false},
                 {"37", false},  {"400", false}, {"30", false}, {"0", false},  {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ai);
        EXPECT_EQ(has_predefined_length(c.ai), c.predefined);
    }
}

}  // namespace
}  // namespace zelvor
