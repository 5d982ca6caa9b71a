/*
 * Runs the layout sync on a temporary data directory and checks its effect both on the layouts in
 * memory and on layouts.json. The fixture begins with the two in agreement; a test then edits the
 * layouts in memory if it needs to, calls the sync and compares the result with a stored profile,
 * with another entry or with the recorded writes. A recorder has to be created after the fixture's
 * own write, or that write would be counted too.
 */
#include "catalog/builtin_layouts_sync.h"

#include "catalog/default_layouts.h"
#include "storage/json_file.h"
#include "storage/store_test_helpers.h"
#include "storage/template_names.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

class BuiltinLayoutsSync : public ::testing::Test {
protected:
    void SetUp() override
    {
        state_ = test::state_in(dir_);
        state_.layouts = DEFAULT_LAYOUTS;
        state_.active_template_name = "kelvardin_a5";
        write_json_file(state_.paths.layouts_path, state_.layouts);
    }
    // Reads the file anew on each call, so it shows what was written and not what state_ holds.
    Json stored() const { return Json::parse(test::read_file_bytes(state_.paths.layouts_path)); }
    // Declared before state_, whose paths point into it, so the directory is destroyed last.
    test::TempDataDir dir_;
    AppState state_;
};

TEST_F(BuiltinLayoutsSync, FirstStartBuildsTheRuvoLayoutFromTheBaseTemplate)
{
    test::WriteRecorder recorder(dir_.path());
    _synchronize_builtin_layouts(state_);
    EXPECT_EQ(recorder.writes(), std::vector<std::string>{"layouts.json"});
    EXPECT_EQ(stored(), state_.layouts);
    EXPECT_EQ(state_.layouts["recipient_ruvo_3"], test::fixture_json("store/profile_ruvo.json")["layout"]);
    EXPECT_EQ(state_.layouts["kelvardin_a5"], DEFAULT_LAYOUTS["kelvardin_a5"]);  // the base itself is untouched

    // The second run finds its own result in place and must write nothing; without the clear the
    // first write would still be in the list.
    recorder.clear();
    _synchronize_builtin_layouts(state_);
    EXPECT_TRUE(recorder.writes().empty());
}

TEST_F(BuiltinLayoutsSync, OlderRuvoNameIsRebuiltFromItsOwnContent)
{
    Json older = DEFAULT_LAYOUTS["kelvardin_a5"];
    older["page"]["page_w"] = 600;
    older["colors"]["text_dark"] = "#010101";
    older["mode"] = "classic_table";
    older["elements"] = Json::parse(R"([{"id": "mine", "type": "text"}])");
    older["free_texts"] = Json::parse(R"([{"text": "x"}])");
    older["background_image_path"] = "/bg/ruvo.png";
    older["texts"]["ean_label"] = "Mine";
    state_.layouts["recipient_ruvo_2"] = older;
    _synchronize_builtin_layouts(state_);

    // The layout under the older name is reused, so none appears under recipient_ruvo_3. Its page
    // width of 600 survives, while mode, elements, texts, free texts and background are replaced.
    EXPECT_FALSE(state_.layouts.contains("recipient_ruvo_3"));
    const Json& rebuilt = state_.layouts["recipient_ruvo_2"];
    EXPECT_EQ(rebuilt["page"]["page_w"], 600);
    EXPECT_EQ(rebuilt["mode"], "elements");
    EXPECT_EQ(rebuilt["background_image_path"], "");
    EXPECT_EQ(rebuilt["free_texts"], Json::array());
    EXPECT_EQ(rebuilt["texts"], english_profile_texts());
    ASSERT_EQ(rebuilt["elements"].size(), 16u);
    EXPECT_EQ(rebuilt["elements"][1]["color"], "#010101");  // preset built from this layout's colours
    EXPECT_EQ(stored(), state_.layouts);
}

TEST_F(BuiltinLayoutsSync, EveryRuvoTemplateGetsTheCanonicalLayout)
{
    // The match ignores case and accepts text around recipient_ruvo, but ruvo alone is not enough:
    // the second entry keeps its page_w of 2.
    state_.layouts["my_recipient_RUVO_copy"] = Json::parse(R"({"page": {"page_w": 1}})");
    state_.layouts["ruvo_without_prefix"] = Json::parse(R"({"page": {"page_w": 2}})");
    _synchronize_builtin_layouts(state_);
    EXPECT_EQ(state_.layouts["my_recipient_RUVO_copy"], state_.layouts["recipient_ruvo_3"]);
    EXPECT_EQ(state_.layouts["ruvo_without_prefix"].dump(), R"({"page":{"page_w":2}})");
    // A new name goes to the end of the store.
    EXPECT_EQ(std::prev(state_.layouts.end()).key(), "recipient_ruvo_3");
}

TEST_F(BuiltinLayoutsSync, SameContentInAnotherMemberOrderIsNoChange)
{
    _synchronize_builtin_layouts(state_);
    Json reordered = Json::object();
    const Json& canonical = state_.layouts["recipient_ruvo_3"];
    // Copies the members back to front. The iterator is stepped down before it is read because
    // end() refers to no member.
    for (auto it = canonical.end(); it != canonical.begin();) {
        --it;
        reordered[it.key()] = it.value();
    }
    state_.layouts["recipient_ruvo_3"] = reordered;
    test::WriteRecorder recorder(dir_.path());
    _synchronize_builtin_layouts(state_);
    EXPECT_TRUE(recorder.writes().empty());
    // The last canonical member now comes first, which shows that the reordered object was kept
    // and not put back in canonical order.
    EXPECT_EQ(state_.layouts["recipient_ruvo_3"].begin().key(), "background_image_path");
}

TEST_F(BuiltinLayoutsSync, WithoutBaseTemplatesTheBuiltInKelvardinLayoutIsTheBase)
{
    // The one entry has page_w 10, yet the result equals the profile built from the default base,
    // so an unrelated layout does not serve as the base.
    state_.layouts = Json::parse(R"({"acme": {"page": {"page_w": 10}}})");
    _synchronize_builtin_layouts(state_);
    EXPECT_EQ(state_.layouts["recipient_ruvo_3"], test::fixture_json("store/profile_ruvo.json")["layout"]);
}

}  // namespace
}  // namespace zelvor
