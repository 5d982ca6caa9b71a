// What the preview reads from the run-time state: the selected recipient's
// record, its layout as a completed copy, the form and the ruvo context.

#include "app/current_preview_source.h"
#include "app/startup.h"
#include "core/user_error.h"
#include "storage/data_dir.h"
#include "support/test_support.h"


#include <gtest/gtest.h>

namespace zelvor {
namespace {

class PreviewSourceTest : public ::testing::Test {
protected:
    test::TempDataDir dir_;  // made before the state that starts up in it
    AppState state = start_up(make_data_paths(dir_.path(), dir_.file("program")));
};

TEST_F(PreviewSourceTest, SelectedRecipientAndItsCompletedLayout)
{
    state.recipient_selection = "Molkerei Kelvardin eG";
    state.form["product"] = "Probe";
    const PreviewSource source = make_preview_source(state, QImage());
    ASSERT_TRUE(source.recipient.has_value());
    EXPECT_EQ((*source.recipient)["name"], "Molkerei Kelvardin eG");
    EXPECT_EQ(source.layout["page"]["page_w"], 592);
    EXPECT_TRUE(source.layout.contains("section_visibility"));
    EXPECT_EQ(source.form.at("product"), "Probe");
    EXPECT_TRUE(source.logo.isNull());
    // The source is a copy: changing it leaves the state's layouts alone.
    PreviewSource copy = source;
    copy.layout["page"]["page_w"] = 1;
    for (const auto& [name, layout] : state.layouts.items())
        EXPECT_NE(layout["page"]["page_w"], 1) << name;
}

TEST_F(PreviewSourceTest, RuvoRecipientGivesTheElementsLayout)
{
    state.recipient_selection = "ruvo";
    const PreviewSource source = make_preview_source(state, QImage());
    EXPECT_EQ(source.layout["mode"], "elements");
    EXPECT_TRUE(source.ruvo.holds_for(&source.layout));
}

TEST_F(PreviewSourceTest, NoSelectionHasNoRecipient)
{
    state.recipient_selection = "Niemand";
    const PreviewSource source = make_preview_source(state, QImage());
    EXPECT_FALSE(source.recipient.has_value());
    EXPECT_TRUE(source.layout.contains("page"));
}

}  // namespace
}  // namespace zelvor
