#include "catalog/layout_lookup.h"

#include "core/user_error.h"
#include "storage/recipients.h"
#include "storage/store_test_helpers.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

class LayoutLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        state_ = test::state_in(dir_);
        state_.layouts = Json::parse(R"({"first": {"page": {"page_w": 1}}, "kelvardin_a5": {"page": {"page_w": 2}},
                                         "recipient_acme": {"page": {"page_w": 3}}})");
        save_recipients(state_.paths.recipients_path,
                        Json::parse(R"([{"name": "Acme", "template": "recipient_acme"},
                                        {"name": "Lost", "template": "missing"},
                                        {"name": "ruvo", "template": "x"}])"));
    }
    test::TempDataDir dir_;
    AppState state_;
};

TEST_F(LayoutLookup, RecipientLayoutIsCompletedInPlace)
{
    const Json acme = *get_recipient_by_name(state_.paths.recipients_path, "Acme");
    const Json layout = _get_layout(state_, &acme);
    EXPECT_EQ(layout, state_.layouts["recipient_acme"]);
    EXPECT_EQ(layout["page"]["page_w"], 3);
    EXPECT_TRUE(state_.layouts["recipient_acme"].contains("section_visibility"));
    EXPECT_EQ(state_.active_template_name, "recipient_acme");
}

TEST_F(LayoutLookup, Fallbacks)
{
    const Json lost = *get_recipient_by_name(state_.paths.recipients_path, "Lost");
    EXPECT_EQ(_get_layout(state_, &lost)["page"]["page_w"], 2);  // the base template
    EXPECT_EQ(state_.active_template_name, "kelvardin_a5");

    state_.active_template_name = "recipient_acme";
    EXPECT_EQ(_get_layout(state_, nullptr)["page"]["page_w"], 3);  // no record: the active name

    state_.layouts.erase("kelvardin_a5");
    state_.active_template_name = "gone";
    EXPECT_EQ(_get_layout(state_, &lost)["page"]["page_w"], 1);  // the first layout of the store
    EXPECT_EQ(state_.active_template_name, "gone");

    state_.layouts = Json::object();
    try {
        _get_layout(state_, &lost);
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_STREQ(error.what(), "Brak szablonów w data/layouts.json");
    }
}

TEST_F(LayoutLookup, CurrentLayoutForEdit)
{
    state_.recipient_selection = "Lost";
    EXPECT_EQ(_get_current_layout_for_edit(state_), std::nullopt);

    state_.recipient_selection = "Acme";
    const std::optional<Json> layout = _get_current_layout_for_edit(state_);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(*layout, state_.layouts["recipient_acme"]);
    EXPECT_TRUE(state_.layouts["recipient_acme"].contains("mode"));
    EXPECT_TRUE(layout->contains("mode"));
    EXPECT_EQ(state_.active_template_name, "recipient_acme");

    state_.recipient_selection.reset();
    state_.active_template_name = "nothing";
    EXPECT_EQ(_get_current_layout_for_edit(state_), state_.layouts["kelvardin_a5"]);
}

TEST_F(LayoutLookup, SelectedRuvoRecipientRepairsElementsLayouts)
{
    state_.layouts["recipient_acme"]["mode"] = "elements";
    state_.layouts["recipient_acme"]["elements"] = Json::parse(R"([{"id": "barcode_3", "type": "barcode", "y": 5}])");
    const Json acme = *get_recipient_by_name(state_.paths.recipients_path, "Acme");

    state_.recipient_selection = "Acme";
    EXPECT_EQ(_get_layout(state_, &acme)["elements"].size(), 1u);
    state_.recipient_selection = "ruvo";
    const Json layout = _get_layout(state_, &acme);
    EXPECT_EQ(layout["elements"][0]["y"], 702);
    EXPECT_EQ(layout["elements"].size(), 4u);
}

}  // namespace
}  // namespace zelvor
