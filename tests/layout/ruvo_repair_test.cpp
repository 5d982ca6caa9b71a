#include "layout/layout_defaults.h"
#include "layout/ruvo_preset.h"

#include "storage/store_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelvor {
namespace {

const RuvoContext RUVO("ruvo");

Json elements_layout(Json elements)
{
    Json layout = Json::object();
    layout["mode"] = "elements";
    layout["elements"] = std::move(elements);
    return layout;
}

std::vector<std::string> ids_of(const Json& elements)
{
    std::vector<std::string> ids;
    for (const Json& element : elements)
        ids.push_back(element.is_object() ? element.value("id", std::string("?")) : element.dump());
    return ids;
}

Json preset_without(std::initializer_list<const char*> dropped)
{
    Json elements = Json::array();
    for (const Json& element : _build_ruvo_elements_preset(Json::object())) {
        const std::string id = element["id"];
        if (std::find(dropped.begin(), dropped.end(), id) == dropped.end())
            elements.push_back(element);
    }
    return elements;
}

TEST(RuvoRepair, MissingMiddleElementsGoToPositionsTenAndEleven)
{
    Json layout = elements_layout(preset_without({"mid_codes_info", "mid_divider_bottom", "top_divider", "header_box"}));
    ASSERT_EQ(layout["elements"].size(), 12u);
    layout["colors"]["text_dark"] = "#222222";
    _ensure_layout_defaults(layout, RUVO);
    const Json& elements = layout["elements"];
    ASSERT_EQ(elements.size(), 14u);
    EXPECT_EQ(elements[10].dump(),
              R"({"id":"mid_codes_info","type":"text","text":"SSCC (00):\n{sscc_raw}\n\nGTIN (02):\n{ean14}",)"
              R"("x":175,"y":324,"w":230,"h":64,"font":["Arial",9],"align":"center","rotation":0,)"
              R"("color":"#222222","visible":true})");
    EXPECT_EQ(elements[11].dump(),
              R"({"id":"mid_divider_bottom","type":"line","x":30,"y":398,"w":520,"h":0,"width":1,)"
              R"("color":"#777777","visible":true})");
}

TEST(RuvoRepair, ShortListsReceiveTheMissingElementsAtTheEnd)
{
    Json elements = preset_without({"mid_codes_info", "mid_divider_bottom"});
    while (elements.size() > 8)  // recipient_label .. details_block: eight elements
        elements.erase(elements.size() - 1);
    Json layout = elements_layout(elements);
    _ensure_layout_defaults(layout, RUVO);
    const std::vector<std::string> ids = ids_of(layout["elements"]);
    ASSERT_EQ(ids.size(), 10u);
    EXPECT_EQ(ids[8], "mid_codes_info");
    EXPECT_EQ(ids[9], "mid_divider_bottom");
    EXPECT_EQ(layout["elements"][8]["color"], "#111111");  // no text_dark in the document
}

TEST(RuvoRepair, TextLogoBecomesTheLogoImageInItsPlace)
{
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"logo_text at position 3",
         {"a", "b", "c", "logo_text", "d", "e", "f", "g", "h", "i", "j", "k"},
         {"a", "b", "c", "logo_image", "d", "e", "f", "g", "h", "i", "mid_codes_info", "mid_divider_bottom", "j", "k"}},
        {"no logo at all: position 3", {"a", "b", "c", "d", "e"},
         {"a", "b", "c", "logo_image", "d", "e", "mid_codes_info", "mid_divider_bottom"}},
        {"two text logos: the first one's place", {"logo_text", "a", "logo_text", "b"},
         {"logo_image", "a", "b", "mid_codes_info", "mid_divider_bottom"}},
        {"logo image present: text logo only dropped", {"logo_image", "logo_text", "a"},
         {"logo_image", "a", "mid_codes_info", "mid_divider_bottom"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json elements = Json::array();
        for (const std::string& id : c.before) {
            Json element = Json::object();
            element["id"] = id;
            element["type"] = id == "logo_image" ? "image" : "text";
            elements.push_back(element);
        }
        Json layout = elements_layout(elements);
        _ensure_layout_defaults(layout, RUVO);
        EXPECT_EQ(ids_of(layout["elements"]), c.after);
    }
    Json layout = elements_layout(Json::parse(R"([{"id": "x"}, {"id": "y"}, {"id": "z"}, {"id": "logo_text"}])"));
    _ensure_layout_defaults(layout, RUVO);
    EXPECT_EQ(layout["elements"][3].dump(),
              R"({"id":"logo_image","type":"image","source":"zelvor_logo","x":452,"y":58,"w":98,"h":60,)"
              R"("rotation":0,"visible":true})");
}

TEST(RuvoRepair, DetailsTextsOfOlderForms)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Size: 50x85x15\nGTIN: {ean}\nBags number: {order}\nSerial number: {batch}", RUVO_DETAILS_TEXT},
        {"Size: 50x85x15\nGTIN: {ean}\nOrder number: {order}\nSerial number: {batch}", RUVO_DETAILS_TEXT},
        {"Size: 50x85x15\nOrder number: {order}\nGTIN: {ean}\nSerial number: {batch}", RUVO_DETAILS_TEXT},
        {"Size:   50x85x15\nBatch: {batch}", "Size: {size}\nBatch: {batch}"},
        {"Size:50x85x15 / Size:\t50x85x15", "Size: {size} / Size: {size}"},
        {"Size: 50x85x16\n{batch}", "Size: 50x85x16\n{batch}"},
        {"size: 50x85x15", "size: 50x85x15"},
        // White space is the set that trimming drops: information separators and
        // Unicode spaces count, a zero-width space or the Mongolian vowel separator don't.
        {"Size:\x1F\xE3\x80\x80\xC2\x85" "50x85x15", "Size: {size}"},
        {"Size:\xE2\x80\x8B" "50x85x15", "Size:\xE2\x80\x8B" "50x85x15"},
        {"Size:\xE1\xA0\x8E" "50x85x15", "Size:\xE1\xA0\x8E" "50x85x15"},
        {"Size:Size: 50x85x15 Size:", "Size:Size: {size} Size:"},
    };
    for (const auto& [stored, repaired] : cases) {
        SCOPED_TRACE(stored);
        Json element = Json::object();
        element["id"] = "details_block";
        element["type"] = "text";
        element["text"] = stored;
        element["x"] = 1;
        Json layout = elements_layout(Json::array({element}));
        _ensure_layout_defaults(layout, RUVO);
        const Json& details = layout["elements"][0];
        EXPECT_EQ(details["text"], repaired);
        EXPECT_EQ(details.dump().substr(details.dump().find("\"x\"")), R"("x":36,"y":214,"w":220,"h":88})");
    }
}

TEST(RuvoRepair, KnownIdsGetTheirFixedValuesOnlyForTheirType)
{
    Json layout = elements_layout(Json::parse(R"([
        {"id": "product_label", "type": "text", "x": 1, "y": 2, "w": 3, "h": 4},
        {"id": "product_value", "type": "text", "font": "table_value"},
        {"id": "sender_block", "type": "text", "text": "Logistic unit:\nZelvor", "w": 200},
        {"id": "mid_codes_info", "type": "text", "text": "old", "align": "left"},
        {"id": "mid_divider", "type": "line", "y": 1},
        {"id": "mid_divider_bottom", "type": "line", "y": 1},
        {"id": "barcode_2", "type": "barcode", "y": 1},
        {"id": "barcode_1", "type": "barcode", "y": 1, "h": 1},
        {"id": "barcode_3", "type": "barcode", "y": 1},
        {"id": "logo_image", "type": "image"},
        {"id": "barcode_1", "type": "text", "y": 1},
        {"id": "product_label", "type": "line", "x": 1},
        null, 5
    ])"));
    _ensure_layout_defaults(layout, RUVO);
    const Json& e = layout["elements"];
    ASSERT_EQ(e.size(), 14u);  // nothing inserted: all three present
    EXPECT_EQ(e[0].dump(), R"({"id":"product_label","type":"text","x":36,"y":170,"w":70,"h":4})");
    EXPECT_EQ(e[1].dump(),
              R"({"id":"product_value","type":"text","font":["Arial",11,"bold"],"x":112,"y":168,"w":230,"h":24})");
    EXPECT_EQ(e[2].dump(), R"({"id":"sender_block","type":"text","text":"Supplier:\nZelvor","w":126})");
    EXPECT_EQ(e[3].dump(),
              R"({"id":"mid_codes_info","type":"text","text":"SSCC (00):\n{sscc_raw}\n\nGTIN (02):\n{ean14}",)"
              R"("align":"left","x":175,"y":324,"w":230,"h":64,"font":["Arial",9]})");
    EXPECT_EQ(e[4]["y"], 308);
    EXPECT_EQ(e[5]["y"], 398);
    EXPECT_EQ(e[6]["y"], 438);
    EXPECT_EQ(e[7].dump(), R"({"id":"barcode_1","type":"barcode","y":572,"h":82})");
    EXPECT_EQ(e[8]["y"], 702);
    EXPECT_EQ(e[10].dump(), R"({"id":"barcode_1","type":"text","y":1})");
    EXPECT_EQ(e[11].dump(), R"({"id":"product_label","type":"line","x":1})");
    EXPECT_TRUE(e[12].is_null());
    EXPECT_EQ(e[13], 5);
}

TEST(RuvoRepair, OnlyInTheRuvoContext)
{
    const Json original = elements_layout(Json::parse(R"([{"id": "barcode_1", "type": "barcode", "y": 1}])"));
    Json outside = original;
    _ensure_layout_defaults(outside, RuvoContext());
    EXPECT_EQ(outside["elements"], original["elements"]);

    // Another recipient's elements layout completed while the ruvo recipient is selected.
    Json acme = original;
    _ensure_layout_defaults(acme, RuvoContext("ruvo recipient_acme"));
    EXPECT_EQ(ids_of(acme["elements"]),
              (std::vector<std::string>{"barcode_1", "mid_codes_info", "mid_divider_bottom", "logo_image"}));
    EXPECT_EQ(acme["elements"][0]["y"], 572);

    // A background file named after the customer selects the context by itself.
    Json background = original;
    background["background_image_path"] = "/bg/ruvo_label.png";
    _ensure_layout_defaults(background, RuvoContext("acme recipient_acme"));
    EXPECT_EQ(background["elements"].size(), 4u);
}

}  // namespace
}  // namespace zelvor
