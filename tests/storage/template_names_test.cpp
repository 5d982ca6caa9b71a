/*
 * Tests the rules that turn stored layouts, recipient records and the current selection into a
 * template name, and those that decide whether the ruvo variant applies. The tests build up from
 * preference order and name checks, through a recipient's layout name, to the current template of
 * a whole AppState. The last ones cover file stems and label texts, where the ruvo decision picks
 * the English or the German set. Most cases sit in tables, with a trace that identifies the
 * failing row.
 */
#include "storage/template_names.h"

#include "core/user_error.h"
#include "storage/recipients.h"
#include "storage/store_test_helpers.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

Json layouts_named(std::initializer_list<const char*> names)
{
    Json layouts = Json::object();
    for (const char* name : names)
        layouts[name] = Json::object();
    return layouts;
}

TEST(TemplateNames, PreferredNamesFollowTheStore)
{
    // An initializer_list only points at its elements. They live as long as `cases` because the
    // table is initialised in place; a Case filled in a function and returned would point at dead
    // storage.
    struct Case {
        std::initializer_list<const char*> stored;
        const char* base;
        const char* ruvo;
    };
    // For the base, kelvardin_a5 wins over kelvardin_a5_test even when listed second. For ruvo the
    // order is _3, then _2, then the plain name. With no exact match, which includes names in
    // another case, the results are kelvardin_a5 and recipient_ruvo_3.
    const Case cases[] = {
        {{}, "kelvardin_a5", "recipient_ruvo_3"},
        {{"kelvardin_a5_test", "kelvardin_a5"}, "kelvardin_a5", "recipient_ruvo_3"},
        {{"kelvardin_a5_test", "recipient_ruvo"}, "kelvardin_a5_test", "recipient_ruvo"},
        {{"recipient_ruvo", "recipient_ruvo_2"}, "kelvardin_a5", "recipient_ruvo_2"},
        {{"recipient_ruvo_2", "recipient_ruvo_3"}, "kelvardin_a5", "recipient_ruvo_3"},
        {{"Recipient_Ruvo_3", "KELVARDIN_A5"}, "kelvardin_a5", "recipient_ruvo_3"},
    };
    for (const Case& c : cases) {
        AppState state;
        state.layouts = layouts_named(c.stored);
        SCOPED_TRACE(state.layouts.dump());
        EXPECT_EQ(_preferred_base_template_name(state), c.base);
        EXPECT_EQ(_preferred_ruvo_template_name(state), c.ruvo);
    }
}

TEST(TemplateNames, RuvoLayoutNamesAndTemplates)
{
    EXPECT_TRUE(_is_ruvo_layout_name("recipient_ruvo_3"));
    EXPECT_TRUE(_is_ruvo_layout_name("  My RUVO copy "));
    EXPECT_FALSE(_is_ruvo_layout_name("kelvardin_a5"));
    EXPECT_FALSE(_is_ruvo_layout_name(""));
    EXPECT_FALSE(_is_ruvo_layout_name(std::nullopt));

    AppState state;
    // "ruvo_plain" holds the word but is left out of the result: this list wants recipient_ruvo
    // somewhere in the name, in either case.
    state.layouts = layouts_named({"ruvo_plain", "my_recipient_RUVO_copy", "kelvardin_a5", "recipient_ruvo"});
    EXPECT_EQ(ruvo_template_names(state), (std::vector<std::string>{"my_recipient_RUVO_copy", "recipient_ruvo"}));
}

TEST(TemplateNames, LayoutNameOfARecipient)
{
    struct Case {
        const char* record;  // nullptr: no record
        std::initializer_list<const char*> stored;
        const char* expected;
    };
    // The two built-in recipients are recognised by name, ignoring case and outer blanks, and
    // their template field is passed over. Other recipients get their template text unchanged,
    // stored or not, blanks included. An empty or absent template, or no record, falls back to the
    // base template.
    const Case cases[] = {
        {R"({"name": "Molkerei Kelvardin eG", "template": "other"})", {"kelvardin_a5", "other"}, "kelvardin_a5"},
        {R"({"name": " molkerei KELVARDIN eg ", "template": "other"})", {"kelvardin_a5_test", "other"},
         "kelvardin_a5_test"},
        {R"({"name": "RUVO", "template": "kelvardin_a5"})", {"recipient_ruvo_2"}, "recipient_ruvo_2"},
        {R"({"name": "ruvo"})", {}, "recipient_ruvo_3"},
        {R"({"name": "Acme", "template": "recipient_acme"})", {}, "recipient_acme"},
        {R"({"name": "Acme", "template": " spaced "})", {}, " spaced "},
        {R"({"name": "Acme", "template": ""})", {"kelvardin_a5_test"}, "kelvardin_a5_test"},
        {R"({"name": "Acme"})", {"kelvardin_a5"}, "kelvardin_a5"},
        {R"({})", {"kelvardin_a5_test"}, "kelvardin_a5_test"},
        {nullptr, {"kelvardin_a5_test"}, "kelvardin_a5_test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record ? c.record : "no record");
        AppState state;
        state.layouts = layouts_named(c.stored);
        const Json record = c.record ? Json::parse(c.record) : Json();
        EXPECT_EQ(_get_layout_name(state, c.record ? &record : nullptr), c.expected);
    }
}

class CurrentTemplate : public ::testing::Test {
protected:
    void SetUp() override
    {
        state_ = test::state_in(dir_);
        save_recipients(state_.paths.recipients_path,
                        Json::parse(R"([{"name": "Acme", "template": "recipient_acme"},
                                        {"name": "ruvo", "template": "x"}])"));
        // No recipient_ruvo layout is stored, and the base exists only as kelvardin_a5_test, so a
        // fallback can be told apart from a stored choice.
        state_.layouts = layouts_named({"kelvardin_a5_test", "recipient_acme", "other"});
    }
    test::TempDataDir dir_;
    AppState state_;
};

TEST_F(CurrentTemplate, SelectedRecipientDecidesAndTheStateStaysAsItWas)
{
    state_.recipient_selection = "ruvo";
    state_.active_template_name = "other";
    const std::string stored_before = test::read_file_bytes(state_.paths.recipients_path);
    // The ruvo record's own template "x" is passed over, and with no recipient_ruvo layout stored
    // the default name comes back. The active name "other" is stored but loses to the selected
    // record.
    EXPECT_EQ(_get_current_template_name(state_), "recipient_ruvo_3");  // even though not stored
    // A getter: the selection is what sets the active names.
    EXPECT_EQ(state_.active_template_name, "other");
    EXPECT_EQ(state_.active_recipient_name, "");
    EXPECT_EQ(test::read_file_bytes(state_.paths.recipients_path), stored_before);
}

TEST_F(CurrentTemplate, WithoutARecordTheActiveNameOrTheBaseTemplate)
{
    state_.recipient_selection = "acme";  // exact match only: finds nothing
    // With no record found, the active name is trimmed and used if a layout of that name exists: "
    // other " gives "other", while "not_stored" falls back to kelvardin_a5_test.
    state_.active_template_name = " other ";
    EXPECT_EQ(_get_current_template_name(state_), "other");
    state_.active_template_name = "not_stored";
    EXPECT_EQ(_get_current_template_name(state_), "kelvardin_a5_test");
    state_.recipient_selection.reset();
    state_.active_template_name = "recipient_acme";
    EXPECT_EQ(_get_current_template_name(state_), "recipient_acme");
    EXPECT_EQ(state_.active_recipient_name, "");
}

TEST_F(CurrentTemplate, RuvoContextTable)
{
    struct Case {
        const char* name;
        std::optional<std::string> selection;
        const char* active;
        const char* background;  // nullptr: no layout given
        bool holds;
    };
    const Case cases[] = {
        {"no selection, base template", std::nullopt, "", nullptr, false},
        {"recipient name in capitals", std::string("  Big RUVO Ltd "), "", nullptr, true},
        {"the ruvo recipient's template", std::string("ruvo"), "", nullptr, true},
        {"template name holds the word", std::nullopt, "my_ruvo_layout", nullptr, true},
        {"background file named after the customer", std::string("Acme"), "", "/pics/Ruvo_Back.png", true},
        {"Windows background path", std::nullopt, "", "C:\\pics\\ruvo.png", true},
        {"folders do not count", std::nullopt, "", "/ruvo/back.png", false},
        {"extension does not count", std::nullopt, "", "/pics/back.ruvo", false},
        {"only the last extension goes", std::nullopt, "", "/pics/ruvo.back.png", true},
        {"empty background", std::string("Acme"), "", "", false},
    };
    // Needed for the row with this active name: a name that is not stored gives way to the base
    // template, whose name lacks the word.
    state_.layouts["my_ruvo_layout"] = Json::object();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state_.recipient_selection = c.selection;
        state_.active_template_name = c.active;
        Json layout = Json::object();
        if (c.background)
            layout["background_image_path"] = c.background;
        EXPECT_EQ(_is_ruvo_template_context(state_, c.background ? &layout : nullptr), c.holds);
        // The captured context must agree with the direct question in every row, including those
        // that depend on the layout's background.
        EXPECT_EQ(capture_ruvo_context(state_).holds_for(c.background ? &layout : nullptr), c.holds);
    }
}

TEST(TemplateNames, FileStem)
{
    // Both kinds of slash end a folder, and the last dot starts the extension unless it leads the
    // name: ".hidden" stays whole, "/a/..b.c" gives "..b". A path ending in a slash has an empty
    // stem.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/ruvo.png", "ruvo"}, {"C:\\x\\Ruvo.Back.png", "Ruvo.Back"}, {"plain", "plain"},
        {".hidden", ".hidden"},   {"/a/..b.c", "..b"},                   {"", ""},
        {"dir/", ""},
    };
    for (const auto& [path, stem] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(file_stem_of(path), stem);
    }
}

TEST(TextDefaults, ChosenSetAndFilling)
{
    const RuvoContext outside;
    const RuvoContext inside("ruvo");
    // English is chosen when either the context or the given layout name points to ruvo;
    // kelvardin_a5 does not cancel an inside context.
    EXPECT_EQ(_get_profile_text_defaults(outside, nullptr, std::nullopt), german_profile_texts());
    EXPECT_EQ(_get_profile_text_defaults(outside, nullptr, "recipient_ruvo_3"), english_profile_texts());
    EXPECT_EQ(_get_profile_text_defaults(inside, nullptr, "kelvardin_a5"), english_profile_texts());
    EXPECT_EQ(german_profile_texts()["qty_label"], "Stück pro Palette");
    EXPECT_EQ(english_profile_texts().size(), 11u);

    struct Case {
        const char* name;
        const RuvoContext* context;
        const char* texts;  // nullptr: no texts object
        bool force;
        const char* expected_ean;
    };
    // Expected values are JSON text, so the number 7 and null differ from strings. Without force a
    // value is filled in only if the key is absent or holds a blank string.
    const Case cases[] = {
        {"blank ean_label gets EAN", &outside, R"({"ean_label": "  "})", false, "\"EAN\""},
        {"blank ean_label in the ruvo context", &inside, R"({"ean_label": ""})", false, "\"GTIN (02)\""},
        {"a non-blank value stays", &outside, R"({"ean_label": "GTIN"})", false, "\"GTIN\""},
        {"a value that is not a text stays", &outside, R"({"ean_label": 7})", false, "7"},
        {"null stays", &outside, R"({"ean_label": null})", false, "null"},
        {"force overwrites", &inside, R"({"ean_label": "GTIN"})", true, "\"GTIN (02)\""},
        {"missing texts object is added", &outside, nullptr, false, "\"EAN\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json layout = Json::object();
        if (c.texts)
            layout["texts"] = Json::parse(c.texts);
        _apply_profile_text_defaults(*c.context, layout, c.force);
        EXPECT_EQ(layout["texts"]["ean_label"].dump(), c.expected_ean);
        EXPECT_EQ(layout["texts"].size(), 11u);
    }

    // The chosen set's key order for keys that were missing; present keys keep their place.
    Json layout = Json::parse(R"({"texts": {"date_label": "D", "own": "x"}})");
    _apply_profile_text_defaults(outside, layout);
    EXPECT_EQ(layout["texts"].begin().key(), "date_label");
    EXPECT_EQ(layout["texts"]["own"], "x");
    // date_label and own hold positions 0 and 1, so position 2 is the first key that was added.
    EXPECT_EQ(std::next(layout["texts"].begin(), 2).key(), "sender_header");

    // A texts value that is not an object is refused with an error, not overwritten.
    Json wrong = Json::parse(R"({"texts": "Absender"})");
    EXPECT_THROW(_apply_profile_text_defaults(outside, wrong), UserError);
}

}  // namespace
}  // namespace zelvor
