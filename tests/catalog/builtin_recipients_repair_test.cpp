/*
 * Checks how the repair of the two built-in recipients changes recipients.json, given the layout
 * names that exist. The table test writes a starting file, runs the repair and compares the
 * recorded writes and the file's bytes with the expectation; a separate test begins with neither
 * recipient in the file. The layout names in the state decide which template a recipient gets, so
 * they must be set before the repair runs.
 */
#include "catalog/builtin_recipients_repair.h"

#include "storage/recipients.h"
#include "storage/store_test_helpers.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

struct RepairCase {
    const char* name;
    // The list only views an array that lives as long as the table it initializes, so a copied
    // case must not outlive that table.
    std::initializer_list<const char*> layouts;
    const char* stored;
    const char* expected;  // nullptr: the file must not be written
};

TEST(BuiltinRecipientsRepair, Cases)
{
    // In the second case Kelvardin's template "other" is replaced although such a layout exists,
    // and ruvo gets recipient_ruvo_3 although no ruvo layout does. In the third, the existing
    // kelvardin_a5_test and recipient_ruvo_2 are taken instead of those default names.
    const RepairCase cases[] = {
        {"nothing to do", {"kelvardin_a5", "recipient_ruvo_3"},
         R"([{"name": "Molkerei Kelvardin eG", "address": "49999 Hollenbrak", "country": "Germany", "template": "kelvardin_a5"},
             {"name": "ruvo", "address": "", "country": "", "template": "recipient_ruvo_3"}])",
         nullptr},
        {"Kelvardin's template and address come back, ruvo keeps its address", {"kelvardin_a5", "other"},
         R"([{"name": "Molkerei Kelvardin eG", "address": "Elsewhere 1", "country": "Germany", "template": "other"},
             {"name": "ruvo", "address": "Lager 5", "country": "PL", "template": "other"}])",
         R"([{"name": "Molkerei Kelvardin eG", "address": "49999 Hollenbrak", "country": "Germany", "template": "kelvardin_a5"},
             {"name": "ruvo", "address": "Lager 5", "country": "PL", "template": "recipient_ruvo_3"}])"},
        {"spellings are made the built-in ones; missing fields are added at the end", {"kelvardin_a5_test", "recipient_ruvo_2"},
         R"([{"name": " RUVO "}, {"name": "molkerei kelvardin EG", "extra": 1}])",
         R"([{"name": "ruvo", "template": "recipient_ruvo_2"},
             {"name": "Molkerei Kelvardin eG", "extra": 1, "address": "49999 Hollenbrak", "country": "Germany",
              "template": "kelvardin_a5_test"}])"},
        {"blanks around a value are not a difference", {"kelvardin_a5"},
         R"([{"name": "Molkerei Kelvardin eG ", "address": " 49999 Hollenbrak", "country": "Germany", "template": "kelvardin_a5"},
             {"name": "ruvo", "template": "recipient_ruvo_3"}])",
         nullptr},
        {"duplicates: the later one is repaired, every one gets the template", {"kelvardin_a5"},
         R"([{"name": "ruvo", "template": "a"}, {"name": "Ruvo", "template": "b"},
             {"name": "Molkerei Kelvardin eG", "address": "49999 Hollenbrak", "country": "Germany", "template": "kelvardin_a5"}])",
         R"([{"name": "ruvo", "template": "recipient_ruvo_3"}, {"name": "ruvo", "template": "recipient_ruvo_3"},
             {"name": "Molkerei Kelvardin eG", "address": "49999 Hollenbrak", "country": "Germany", "template": "kelvardin_a5"}])"},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory and state per case, so no file or layout name carries over to the next
        // one.
        test::TempDataDir dir;
        AppState state = test::state_in(dir);
        // The expected results depend on the layout names alone, so empty objects are enough.
        for (const char* name : c.layouts)
            state.layouts[name] = Json::object();
        // Rendered with the store's own writer, so an unchanged file can be compared byte for
        // byte.
        const std::string stored = store_json_text(Json::parse(c.stored));
        test::write_file_bytes(state.paths.recipients_path, stored);
        test::WriteRecorder recorder(dir.path());
        _repair_known_template_mappings(state);
        if (c.expected) {
            EXPECT_EQ(recorder.writes(), std::vector<std::string>{"recipients.json"});
            // Comparing text rather than parsed values also checks member order, such as the
            // fields added after "extra" in the third case.
            EXPECT_EQ(test::read_file_bytes(state.paths.recipients_path), store_json_text(Json::parse(c.expected)));
        } else {
            EXPECT_TRUE(recorder.writes().empty());
            EXPECT_EQ(test::read_file_bytes(state.paths.recipients_path), stored);
        }
    }
}

TEST(BuiltinRecipientsRepair, MissingBuiltInsAreAddedWithTheCurrentTemplates)
{
    test::TempDataDir dir;
    AppState state = test::state_in(dir);
    // Neither name is the first choice seen in the table's cases, yet both are picked up for the
    // added records. Acme keeps template "x" although no such layout exists.
    state.layouts["kelvardin_a5_test"] = Json::object();
    state.layouts["recipient_ruvo"] = Json::object();
    test::write_file_bytes(state.paths.recipients_path, R"([{"name": "Acme", "template": "x"}])");
    _repair_known_template_mappings(state);
    EXPECT_EQ(Json::parse(test::read_file_bytes(state.paths.recipients_path)),
              Json::parse(R"([{"name": "Acme", "template": "x"},
                  {"name": "Molkerei Kelvardin eG", "address": "49999 Hollenbrak", "country": "Germany", "template": "kelvardin_a5_test"},
                  {"name": "ruvo", "address": "", "country": "", "template": "recipient_ruvo"}])"));
}

}  // namespace
}  // namespace zelvor
