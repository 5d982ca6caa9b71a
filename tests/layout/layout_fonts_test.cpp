#include "layout/layout_fonts.h"

#include "core/user_error_message.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

TEST(LayoutFonts, ReadFamilySizeAndStyleOfADefinition)
{
    struct Case {
        Json definition;
        const char* family;
        double size;
        const char* style;
        bool bold;
    };
    const Case cases[] = {
        {layout_font(11, "bold"), "Arial", 11, "bold", true},
        {layout_font(9), "Arial", 9, "", false},
        {Json::array({"DejaVu Sans", 7.5, "BoLd"}), "DejaVu Sans", 7.5, "BoLd", true},
        {Json::array({"Arial", 10, "italic"}), "Arial", 10, "italic", false},
        {Json::array({5, 10, 1}), "", 10, "", false},  // items of the wrong type are no family or style
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition.dump());
        const std::optional<LayoutFontSpec> spec = read_layout_font(c.definition);
        ASSERT_TRUE(spec);
        EXPECT_EQ(spec->family, c.family);
        EXPECT_EQ(spec->size, c.size);
        EXPECT_EQ(spec->style, c.style);
        EXPECT_EQ(spec->bold, c.bold);
    }
}

TEST(LayoutFonts, WhatIsNoDefinitionAndWhatIsAnError)
{
    for (const Json& not_a_definition : {Json(), Json("Arial"), Json::array({"Arial"}), Json::object()})
        EXPECT_FALSE(read_layout_font(not_a_definition)) << not_a_definition.dump();
    EXPECT_EQ(test::user_error_message([] { read_layout_font(Json::array({"Arial", "12"})); }),
              "Rozmiar czcionki w układzie musi być liczbą: [\"Arial\",\"12\"]");
}

TEST(LayoutFonts, PixelsRoundHalfToEvenAndAreAtLeastOne)
{
    EXPECT_EQ(layout_font_pixels(10, 2.5), 25);
    EXPECT_EQ(layout_font_pixels(5, 2.5), 12);  // 12.5 goes to the even 12
    EXPECT_EQ(layout_font_pixels(7, 2.5), 18);  // 17.5 goes to the even 18
    EXPECT_EQ(layout_font_pixels(0, 3), 1);
    EXPECT_EQ(layout_font_pixels(-4, 3), 1);
}

}  // namespace
}  // namespace zelvor
