// The one recipient selection of the window and the command-line program, and
// the form values it remembers for each recipient.

#include "app/current_recipient.h"
#include "app/startup.h"
#include "storage/data_dir.h"
#include "storage/form_state.h"
#include "storage/recipients.h"
#include "storage/store_test_helpers.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

// Gives each test a freshly started state whose store holds two extra records: one with blanks
// round its name, and RUVO, which differs from a built-in only in letter case. They are saved by
// path, outside any shared reading, so a later selection has to find them in the file. The tests
// then check which parts of the state a selection changes, how form values are remembered for each
// recipient, and how often the file is read.
class RecipientSelection : public testing::Test {
protected:
    void SetUp() override
    {
        state = start_up(make_data_paths(dir.file("data"), dir.file("program")));
        Json recipients = load_recipients(state.paths.recipients_path);
        recipients.push_back(recipient_record(" Acme Foods ", "Hafenstr. 1", "DE", "kelvardin_a5_test"));
        recipients.push_back(recipient_record("RUVO", "", "", ""));
        save_recipients(state.paths.recipients_path, recipients);
    }
    test::TempDataDir dir;
    AppState state;
};

TEST_F(RecipientSelection, TheStoredNameWithItsBlanksBecomesTheActiveRecipient)
{
    const std::optional<Json> record = select_recipient(state, " Acme Foods ");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(state.recipient_selection, " Acme Foods ");
    EXPECT_EQ(state.active_recipient_name, " Acme Foods ");
    EXPECT_EQ(state.active_template_name, "kelvardin_a5_test");
    EXPECT_EQ(state.form, _get_default_form_state_for_recipient(" Acme Foods "));
    // The lookup is exact: the trimmed name finds nobody, and nothing else changes.
    EXPECT_FALSE(select_recipient(state, "Acme Foods").has_value());
    EXPECT_EQ(state.recipient_selection, "Acme Foods");
    EXPECT_EQ(state.active_recipient_name, " Acme Foods ");
    EXPECT_EQ(state.active_template_name, "kelvardin_a5_test");
}

TEST_F(RecipientSelection, EachRecipientGetsItsOwnValuesBack)
{
    ASSERT_TRUE(select_recipient(state, "Molkerei Kelvardin eG"));
    // A value unlike the default, so that its return after two switches shows it was remembered
    // and not filled in afresh.
    write_form_value(state, "qty", "999");
    ASSERT_TRUE(select_recipient(state, "ruvo"));
    // 1360 is ruvo's own starting value: the 999 typed for the other recipient has not leaked
    // over.
    EXPECT_EQ(state.form.at("qty"), "1360");
    EXPECT_EQ(state.form.at("product"), "Paper bags");
    write_form_value(state, "batch", "77");
    ASSERT_TRUE(select_recipient(state, "Molkerei Kelvardin eG"));
    EXPECT_EQ(state.form.at("qty"), "999");
    // The reverse check: the batch 77 typed for ruvo has not reached this form.
    EXPECT_EQ(state.form.at("batch"), "06");
    // RUVO and ruvo share one remembered state: the key is trimmed and lower-cased.
    ASSERT_TRUE(select_recipient(state, "RUVO"));
    EXPECT_EQ(state.form.at("batch"), "77");
    EXPECT_EQ(state.active_recipient_name, "RUVO");
}

TEST_F(RecipientSelection, TheWriterSeesEveryRestoredFieldInTheFormsOrder)
{
    std::vector<std::string> written;
    // Notes the key and stores the value as well, so that the test can compare both the order of
    // the calls and the form they leave behind.
    const FormFieldWriter writer = [&](std::string_view key, const std::string& value) {
        written.emplace_back(key);
        write_form_value(state, key, value);
    };
    ASSERT_TRUE(select_recipient(state, "ruvo", writer));
    // Equality of the whole lists demands each key once, in this order, with none left out.
    EXPECT_EQ(written, std::vector<std::string>(FORM_FIELD_KEYS.begin(), FORM_FIELD_KEYS.end()));
    EXPECT_EQ(state.recipient_form_states.at("ruvo"), state.form);
}

TEST_F(RecipientSelection, OneReadingAndTheSelectedLayoutCompletedInPlace)
{
    // The counter runs for the whole process and SetUp has already read the store, so just the
    // difference says anything.
    const std::uint64_t before = recipient_store_read_count();
    // Makes the stored layout incomplete; the selection must put the key back in the state's own
    // layout, not merely in a copy.
    state.layouts["kelvardin_a5_test"].erase("section_visibility");
    ASSERT_TRUE(select_recipient(state, " Acme Foods "));
    EXPECT_EQ(recipient_store_read_count() - before, 1u);
    EXPECT_TRUE(state.layouts["kelvardin_a5_test"].contains("section_visibility"));
}

}  // namespace
}  // namespace zelvor
