#include "layout/layout_defaults.h"

#include "core/user_error.h"
#include "storage/store_test_helpers.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

const RuvoContext OUTSIDE;
const RuvoContext RUVO("ruvo");

std::vector<std::string> keys_of(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

TEST(LayoutDefaults, CompletingAnEmptyDocument)
{
    Json layout = Json::object();
    _ensure_layout_defaults(layout, OUTSIDE);
    EXPECT_EQ(keys_of(layout),
              (std::vector<std::string>{"logo", "sender", "receiver", "line", "table", "barcode", "fonts", "colors",
                                        "texts", "section_visibility", "mode", "free_texts", "elements",
                                        "background_image_path"}));
    EXPECT_EQ(layout["logo"].dump(), R"({"scale":1.0})");
    for (const char* key : {"sender", "receiver", "fonts", "colors"})
        EXPECT_EQ(layout[key], Json::object()) << key;
    EXPECT_EQ(layout["line"].dump(), R"({"x1_offset":0,"x2_offset":0})");
    ASSERT_EQ(keys_of(layout["table"]), std::vector<std::string>{"section_offsets"});
    const Json& offsets = layout["table"]["section_offsets"];
    EXPECT_EQ(keys_of(offsets), std::vector<std::string>(TABLE_SECTION_KEYS.begin(), TABLE_SECTION_KEYS.end()));
    for (const auto& item : offsets.items())
        EXPECT_EQ(item.value().dump(), R"({"x":0,"y":0})");
    EXPECT_EQ(layout["barcode"].dump(),
              R"({"offset_x_1":0,"offset_y_1":0,"hri_offset_x_1":0,"hri_offset_y_1":0,"target_width_1":560,)"
              R"("target_height_1":110,"offset_x_2":0,"offset_y_2":0,"hri_offset_x_2":0,"hri_offset_y_2":0,)"
              R"("target_width_2":560,"target_height_2":110,"offset_x_3":0,"offset_y_3":0,"hri_offset_x_3":0,)"
              R"("hri_offset_y_3":0,"target_width_3":560,"target_height_3":110,"code_set":"B","whole_modules":false,)"
              R"("fnc1_after_variable":true})");
    EXPECT_EQ(layout["texts"], german_profile_texts());
    EXPECT_EQ(keys_of(layout["section_visibility"]),
              std::vector<std::string>(EDITABLE_SECTION_KEYS.begin(), EDITABLE_SECTION_KEYS.end()));
    for (const auto& item : layout["section_visibility"].items())
        EXPECT_EQ(item.value(), true);
    EXPECT_EQ(layout["mode"], "classic_table");
    EXPECT_EQ(layout["free_texts"], Json::array());
    EXPECT_EQ(layout["elements"], Json::array());
    EXPECT_EQ(layout["background_image_path"], "");
    EXPECT_FALSE(layout.contains("page"));
    EXPECT_FALSE(layout.contains("base"));
}

TEST(LayoutDefaults, PresentValuesStayEvenWhenNullOrOdd)
{
    Json layout = Json::parse(R"({"logo": {"scale": null}, "mode": "Elements", "free_texts": null,
        "section_visibility": {"logo": "no"}, "line": {"x1_offset": 4.5},
        "barcode": {"target_width_2": 300}, "table": {"section_offsets": {"table_qty_block": {"y": 7}}}})");
    _ensure_layout_defaults(layout, RUVO);
    EXPECT_TRUE(layout["logo"]["scale"].is_null());
    EXPECT_EQ(layout["mode"], "Elements");
    EXPECT_TRUE(layout["free_texts"].is_null());
    EXPECT_EQ(layout["section_visibility"]["logo"], "no");
    EXPECT_EQ(layout["line"]["x1_offset"], 4.5);
    EXPECT_EQ(layout["barcode"]["target_width_2"], 300);
    EXPECT_EQ(layout["table"]["section_offsets"]["table_qty_block"].dump(), R"({"y":7,"x":0})");
    EXPECT_EQ(layout["texts"], english_profile_texts());  // the context fills missing texts
}

TEST(LayoutDefaults, ModesOtherThanElementsAreNeverRepaired)
{
    for (const char* mode : {"classic_table", "sections", "Elements", "ELEMENTS", "", "elements "}) {
        SCOPED_TRACE(mode);
        Json layout = Json::object();
        layout["mode"] = mode;
        layout["elements"] = Json::parse(R"([{"id": "barcode_1", "type": "barcode", "y": 1}])");
        _ensure_layout_defaults(layout, RUVO);
        EXPECT_EQ(layout["mode"], mode);
        EXPECT_EQ(layout["elements"].dump(), R"([{"id":"barcode_1","type":"barcode","y":1}])");
    }
}

TEST(LayoutDefaults, CompletionIsIdempotent)
{
    const Json builtins = test::fixture_json("store/default_layouts.json");
    const Json ruvo = test::fixture_json("store/profile_ruvo.json")["layout"];
    const Json odd = Json::parse(R"({"mode": "elements", "elements": [
        {"id": "logo_text", "type": "text"}, {"id": "details_block", "type": "text", "text": "Size:50x85x15"},
        null, {}, {"id": "mid_divider", "type": "line"}]})");
    for (const Json& original : {builtins["kelvardin_a5"], builtins["kelvardin_a5_test"], ruvo, odd, Json::object()}) {
        for (const RuvoContext* context : {&OUTSIDE, &RUVO}) {
            Json once = original;
            _ensure_layout_defaults(once, *context);
            Json twice = once;
            _ensure_layout_defaults(twice, *context);
            EXPECT_EQ(twice.dump(), once.dump());
        }
    }
}

TEST(LayoutDefaults, WrongKindsAreErrorsNamingTheKey)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"({"logo": "zelvor.png"})", "„logo” musi być obiektem JSON, a jest tekst."},
        {R"({"logo": null})", "„logo” musi być obiektem JSON, a jest null."},
        {R"({"section_visibility": []})", "„section_visibility” musi być obiektem JSON, a jest tablica."},
        {R"({"line": 1})", "„line” musi być obiektem JSON, a jest liczba."},
        {R"({"table": {"section_offsets": []}})", "„table.section_offsets” musi być obiektem JSON, a jest tablica."},
        {R"({"table": {"section_offsets": {"table_ean_block": 5}}})",
         "„table.section_offsets.table_ean_block” musi być obiektem JSON, a jest liczba."},
        {R"({"barcode": []})", "„barcode” musi być obiektem JSON, a jest tablica."},
        {R"({"texts": "Absender"})", "„texts” musi być obiektem JSON, a jest tekst."},
        {R"({"mode": "elements", "elements": {}})", "„elements” musi być tablicą JSON, a jest obiekt."},
        {R"([])", "oczekiwano obiektu JSON, a jest tablica."},
    };
    for (const auto& [document, message] : cases) {
        SCOPED_TRACE(document);
        Json layout = Json::parse(document);
        try {
            _ensure_layout_defaults(layout, RUVO);
            ADD_FAILURE() << "no error";
        } catch (const UserError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("Niepoprawny układ etykiety: ") + message);
        }
    }
    // Sections that completion doesn't write into are left for the renderers to judge.
    Json layout = Json::parse(R"({"sender": "x", "fonts": [], "colors": 3})");
    EXPECT_NO_THROW(_ensure_layout_defaults(layout, OUTSIDE));
}

TEST(LayoutDefaults, SectionVisibility)
{
    const std::pair<const char*, bool> cases[] = {
        {"false", false}, {"null", false}, {"0", false}, {"0.0", false}, {"\"\"", false}, {"[]", false},
        {"{}", false},    {"true", true},  {"1", true},  {"-1", true},   {"\"false\"", true}, {"\"0\"", true},
        {"[0]", true},    {"{\"a\": 0}", true}, {"0.5", true},
    };
    for (const auto& [value, shown] : cases) {
        SCOPED_TRACE(value);
        Json layout = Json::object();
        layout["section_visibility"]["sender"] = Json::parse(value);
        EXPECT_EQ(_is_section_visible(layout, "sender"), shown);
        EXPECT_TRUE(_is_section_visible(layout, "logo"));  // not in the map: shown
    }
    EXPECT_TRUE(_is_section_visible(Json::object(), "barcode_block_3"));
    EXPECT_THROW(_is_section_visible(Json::parse(R"({"section_visibility": "all"})"), "logo"), UserError);
}

TEST(LayoutDefaults, TableSectionOffsetAddsWhatIsMissing)
{
    Json layout = Json::parse(R"({"table": {"section_offsets": {"table_qty_block": {"x": 5}}}})");
    const auto [x, y] = _get_table_section_offset(layout, "table_qty_block");
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(layout["table"]["section_offsets"]["table_qty_block"].dump(), R"({"x":5,"y":0})");

    Json bare = Json::object();
    const auto [bx, by] = _get_table_section_offset(bare, "table_date_block");
    EXPECT_EQ(bx, 0);
    EXPECT_EQ(by, 0);
    EXPECT_EQ(bare.dump(), R"({"table":{"section_offsets":{"table_date_block":{"x":0,"y":0}}}})");
}

TEST(LayoutDefaults, FourteenSectionsInOrderWithIndependentConfigs)
{
    Json layout = test::fixture_json("store/default_layouts.json")["kelvardin_a5_test"];
    layout["table"]["section_offsets"]["table_batch_block"] = Json::parse(R"({"x": 3, "y": -2})");
    layout["barcode"]["hri_offset_y_2"] = 9;
    layout["section_visibility"]["receiver"] = false;
    const std::vector<LayoutElement> sections = _build_layout_elements(layout, OUTSIDE);
    ASSERT_EQ(sections.size(), 14u);
    const char* const types[] = {"image",       "multiline_text", "multiline_text", "line",        "table_block",
                                 "table_block", "table_block",    "table_block",    "table_block", "table_block",
                                 "table_block", "barcode",        "barcode",        "barcode"};
    for (std::size_t i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(sections[i].section_key, EDITABLE_SECTION_KEYS[i]);
        EXPECT_EQ(sections[i].element_type, types[i]);
    }
    EXPECT_EQ(sections[0].config.dump(), R"({"x":12,"y":8,"scale":1.0})");
    EXPECT_EQ(sections[2].config.dump(), R"({"x":372,"y":76,"width":165})");
    EXPECT_EQ(sections[6].config.dump(), R"({"offset_x":3,"offset_y":-2})");
    EXPECT_EQ(sections[12].config.dump(),
              R"({"index":2,"offset_x":0,"offset_y":0,"hri_offset_x":0,"hri_offset_y":9,"target_width":560,)"
              R"("target_height":110})");
    layout["logo"]["x"] = 99;
    EXPECT_EQ(sections[0].config["x"], 12);  // a copy, not a view
}

}  // namespace
}  // namespace zelvor
