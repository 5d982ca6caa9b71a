/*
 * Checks which layout is found for a recipient record, for the active template name and for the
 * editor, and when the result reaches the store. The plain lookups return a completed copy and
 * leave the stored layouts alone, while the in-place calls put the same completed content into the
 * store. The fixture gives each layout its own page_w, so a test can tell from that number which
 * one was chosen.
 */
#include "catalog/layout_lookup.h"

#include "core/user_error.h"
#include "storage/recipients.h"
#include "storage/store_test_helpers.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelvor {
namespace {

class LayoutLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        state_ = test::state_in(dir_);
        state_.layouts = Json::parse(R"({"first": {"page": {"page_w": 1}}, "kelvardin_a5": {"page": {"page_w": 2}},
                                         "recipient_acme": {"page": {"page_w": 3}}})");
        // "Lost" names a template that is not in the store, which is what drives the fallback
        // tests.
        save_recipients(state_.paths.recipients_path,
                        Json::parse(R"([{"name": "Acme", "template": "recipient_acme"},
                                        {"name": "Lost", "template": "missing"},
                                        {"name": "ruvo", "template": "x"}])"));
    }
    test::TempDataDir dir_;
    AppState state_;
};

TEST_F(LayoutLookup, LookupIsPureAndTheInPlaceCompletionReachesTheStore)
{
    const Json acme = *get_recipient_by_name(state_.paths.recipients_path, "Acme");
    // A full copy taken before the lookup, so that any change to the stored layouts would show.
    const Json stored = state_.layouts;
    state_.active_template_name = "first";
    const Json layout = _get_layout(state_, &acme);
    EXPECT_EQ(layout["page"]["page_w"], 3);
    EXPECT_TRUE(layout.contains("section_visibility"));
    EXPECT_EQ(state_.layouts, stored);
    EXPECT_EQ(state_.active_template_name, "first");

    // Only the recipient's own layout is completed; the active one, "first", stays as it was.
    EXPECT_EQ(complete_recipient_layout_in_place(state_, &acme), layout);
    EXPECT_EQ(state_.layouts["recipient_acme"], layout);
    EXPECT_EQ(state_.layouts["first"], stored["first"]);
    EXPECT_EQ(state_.active_template_name, "first");
}

TEST_F(LayoutLookup, Fallbacks)
{
    const Json lost = *get_recipient_by_name(state_.paths.recipients_path, "Lost");
    EXPECT_EQ(resolved_layout_name(state_, &lost), "kelvardin_a5");
    EXPECT_EQ(_get_layout(state_, &lost)["page"]["page_w"], 2);  // the base template

    state_.active_template_name = "recipient_acme";
    EXPECT_EQ(_get_layout(state_, nullptr)["page"]["page_w"], 3);  // no record: the active name

    // With the base gone and the active name unknown as well, the search ends at the first entry,
    // page_w 1.
    state_.layouts.erase("kelvardin_a5");
    state_.active_template_name = "gone";
    EXPECT_EQ(_get_layout(state_, &lost)["page"]["page_w"], 1);  // the first layout of the store
    EXPECT_EQ(resolved_layout_name(state_, &lost), "first");

    state_.layouts = Json::object();
    // The two lambdas have different types, so both are wrapped in std::function to share one
    // list.
    for (const auto& lookup : {std::function<void()>([&] { _get_layout(state_, &lost); }),
                               std::function<void()>([&] { complete_recipient_layout_in_place(state_, &lost); })}) {
        try {
            lookup();
            // FAIL returns from the whole test, so the second lookup is not tried if the first one
            // does not throw.
            FAIL() << "no error";
        } catch (const UserError& error) {
            EXPECT_STREQ(error.what(), "Brak szablonów w data/layouts.json");
        }
    }
}

TEST_F(LayoutLookup, CurrentLayoutForEdit)
{
    state_.recipient_selection = "Lost";
    // Unlike _get_layout, which falls back to the base template for this recipient, the editor
    // gets no layout when the recipient's template is missing.
    EXPECT_EQ(_get_current_layout_for_edit(state_), std::nullopt);

    state_.recipient_selection = "Acme";
    const std::optional<Json> layout = _get_current_layout_for_edit(state_);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ((*layout)["page"]["page_w"], 3);
    EXPECT_TRUE(layout->contains("mode"));
    // The missing mode was filled in on the returned copy only; the stored layout gains it from
    // the in-place call below.
    EXPECT_FALSE(state_.layouts["recipient_acme"].contains("mode"));
    EXPECT_EQ(state_.active_template_name, "");
    complete_current_layout_in_place(state_);
    EXPECT_EQ(state_.layouts["recipient_acme"], *layout);

    // With no recipient selected an unknown active name does fall back to the base template,
    // page_w 2.
    state_.recipient_selection.reset();
    state_.active_template_name = "nothing";
    const std::optional<Json> base = _get_current_layout_for_edit(state_);
    ASSERT_TRUE(base.has_value());
    EXPECT_EQ((*base)["page"]["page_w"], 2);
    EXPECT_TRUE(base->contains("mode"));
}

TEST_F(LayoutLookup, SelectedRuvoRecipientRepairsElementsLayouts)
{
    state_.layouts["recipient_acme"]["mode"] = "elements";
    state_.layouts["recipient_acme"]["elements"] = Json::parse(R"([{"id": "barcode_3", "type": "barcode", "y": 5}])");
    const Json acme = *get_recipient_by_name(state_.paths.recipients_path, "Acme");

    // Both lookups pass the same Acme record and only the selection changes, so it is the selected
    // name that triggers the repair. For Acme the single element stays; for ruvo the barcode's y
    // goes from 5 to 702 and the list grows from one element to four.
    state_.recipient_selection = "Acme";
    EXPECT_EQ(_get_layout(state_, &acme)["elements"].size(), 1u);
    state_.recipient_selection = "ruvo";
    const Json layout = _get_layout(state_, &acme);
    EXPECT_EQ(layout["elements"][0]["y"], 702);
    EXPECT_EQ(layout["elements"].size(), 4u);
}

}  // namespace
}  // namespace zelvor
