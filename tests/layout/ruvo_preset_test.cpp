#include "layout/ruvo_preset.h"

#include "layout/layout_defaults.h"
#include "storage/store_test_helpers.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

TEST(RuvoPreset, SixteenElementsAsStored)
{
    const Json expected = test::fixture_json("store/profile_ruvo.json")["layout"]["elements"];
    const Json layout = test::fixture_json("store/default_layouts.json")["kelvardin_a5"];
    const Json preset = _build_ruvo_elements_preset(layout);
    ASSERT_EQ(preset.size(), 16u);
    // Byte for byte, so that the field order matches the stored files too.
    EXPECT_EQ(preset.dump(2), expected.dump(2));
}

TEST(RuvoPreset, EveryCallMakesNewRecords)
{
    const Json layout = Json::parse(R"({"colors": {}})");
    Json first = _build_ruvo_elements_preset(layout);
    const Json second = _build_ruvo_elements_preset(layout);
    EXPECT_EQ(first, second);
    first[2]["text"] = "changed";
    first[7]["font"][1] = 99;
    EXPECT_EQ(second[2]["text"], "Supplier:\nZelvor Sp. z o.o.\nul. Lipowa 12\n10-101 Krzemlin\nPoland");
    EXPECT_EQ(_build_ruvo_elements_preset(layout)[7]["font"].dump(), R"(["Arial",11,"bold"])");
}

TEST(RuvoPreset, ColoursComeFromTheLayout)
{
    struct Case {
        const char* colors;
        const char* text;
        const char* muted;
    };
    const Case cases[] = {
        {R"({})", "#111111", "#707070"},
        {R"({"text_dark": "#123456"})", "#123456", "#707070"},
        {R"({"text_gray": "gray", "text_dark": "black"})", "black", "gray"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colors);
        Json layout = Json::object();
        layout["colors"] = Json::parse(c.colors);
        const Json preset = _build_ruvo_elements_preset(layout);
        for (std::size_t i : {0u, 6u})
            EXPECT_EQ(preset[i]["color"], c.muted) << i;
        for (std::size_t i : {1u, 2u, 7u, 8u, 9u, 11u})
            EXPECT_EQ(preset[i]["color"], c.text) << i;
        for (std::size_t i : {4u, 10u, 12u})
            EXPECT_EQ(preset[i]["color"], "#777777") << i;
        EXPECT_EQ(preset[5]["color"], "#999999");
        for (std::size_t i : {3u, 13u, 14u, 15u})
            EXPECT_FALSE(preset[i].contains("color")) << i;
    }
}

TEST(RuvoPreset, CompletionInTheRuvoContextLeavesItUnchanged)
{
    Json layout = test::fixture_json("store/profile_ruvo.json")["layout"];
    layout["elements"] = _build_ruvo_elements_preset(layout);
    const Json before = layout["elements"];
    _ensure_layout_defaults(layout, RuvoContext("ruvo recipient_ruvo_3"));
    EXPECT_EQ(layout["elements"].dump(), before.dump());
}

}  // namespace
}  // namespace zelvor
