/*
 * Runs start_up on temporary data directories and checks which files it writes and in what order,
 * what ends up in them, and what the returned state holds. A test first brings the directory into
 * some condition (empty, started once before, edited or damaged). Where the writes matter it then
 * creates a WriteRecorder, so that the recorder sees the writes of the following start alone.
 * Results are compared with fixtures and with layouts built from the built-in tables. For a store
 * that start-up refuses, the tests expect a UserError and the store left as it was.
 */
#include "app/startup.h"

#include "catalog/default_layouts.h"
#include "core/user_error.h"
#include "layout/layout_defaults.h"
#include "layout/ruvo_preset.h"
#include "storage/json_file.h"
#include "storage/store_test_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace zelvor {
namespace {

using test::read_file_bytes;

// recipient_ruvo_3 as the first start must build it, from the built-in tables.
Json expected_ruvo_layout()
{
    // Works on a copy, so the built-in table that the tests also compare against stays unchanged.
    Json layout = DEFAULT_LAYOUTS["kelvardin_a5"];
    _ensure_layout_defaults(layout, RuvoContext());
    layout["mode"] = "elements";
    layout["background_image_path"] = "";
    layout["free_texts"] = Json::array();
    // The preset takes the layout itself as input, so the defaults and the mode set above are part
    // of what it sees. Moving this call up would hand it a less complete layout.
    layout["elements"] = _build_ruvo_elements_preset(layout);
    layout["texts"] = english_profile_texts();
    return layout;
}

class StartUp : public ::testing::Test {
protected:
    // Both folders lie inside the temporary directory, so a test depends on no real data. The
    // program folder is just a path here; the fixture puts nothing into it.
    DataPaths paths() const { return make_data_paths(dir_.path(), dir_.file("program")); }
    std::string bytes(const char* name) const { return read_file_bytes(dir_.file(name)); }
    test::TempDataDir dir_;
};

TEST_F(StartUp, EmptyDataDirectory)
{
    test::WriteRecorder recorder(dir_.path());
    const AppState state = start_up(paths());
    // The whole sequence is compared, so an extra write or a changed order fails as well. On an
    // empty directory layouts.json is written three times: before recipients.json, after it, and
    // once more after the two profile files.
    EXPECT_EQ(recorder.writes(),
              (std::vector<std::string>{"layouts.json", "recipients.json", "layouts.json", "profiles/kelvardin.json",
                                        "profiles/ruvo.json", "layouts.json"}));

    EXPECT_EQ(bytes("recipients.json"), read_file_bytes(test::fixture_path("store/recipients_builtin.json")));
    EXPECT_EQ(bytes("profiles/kelvardin.json"), read_file_bytes(test::fixture_path("store/profile_kelvardin.json")));
    EXPECT_EQ(bytes("profiles/ruvo.json"), read_file_bytes(test::fixture_path("store/profile_ruvo.json")));

    // Three layouts: kelvardin_a5 completed by the merge, the test layout as built in, the ruvo layout.
    Json expected = Json::object();
    // The profile fixture holds the completed layout under "layout", so one fixture serves both
    // for the exported profile and for the store entry.
    expected["kelvardin_a5"] = test::fixture_json("store/profile_kelvardin.json")["layout"];
    expected["kelvardin_a5_test"] = DEFAULT_LAYOUTS["kelvardin_a5_test"];
    expected["recipient_ruvo_3"] = expected_ruvo_layout();
    // Comparing the serialised text instead of the values ties the state in memory to the exact
    // bytes expected in layouts.json on the next line.
    EXPECT_EQ(store_json_text(state.layouts), store_json_text(expected));
    EXPECT_EQ(bytes("layouts.json"), store_json_text(expected));
    // Cross-check of the expectation itself: the layout computed by expected_ruvo_layout must
    // equal the one recorded in the fixture, so neither can drift alone.
    EXPECT_EQ(expected["recipient_ruvo_3"], test::fixture_json("store/profile_ruvo.json")["layout"]);

    EXPECT_EQ(state.active_template_name, "kelvardin_a5");
    // A first start activates a template but no recipient: the name is empty and the selection
    // holds no value.
    EXPECT_EQ(state.active_recipient_name, "");
    EXPECT_FALSE(state.recipient_selection.has_value());
    EXPECT_EQ(state.paths.data_dir, dir_.path());
}

TEST_F(StartUp, LaterStartWritesOnlyTheTwoProfileFiles)
{
    start_up(paths());
    const std::string layouts = bytes("layouts.json");
    const std::string recipients = bytes("recipients.json");
    // Created after the first start, whose six writes would otherwise be counted too.
    test::WriteRecorder recorder(dir_.path());
    const AppState state = start_up(paths());
    // The profile files are exported again on a later start even though nothing changed, while the
    // two stores are written only when their content has to change.
    EXPECT_EQ(recorder.writes(), (std::vector<std::string>{"profiles/kelvardin.json", "profiles/ruvo.json"}));
    EXPECT_EQ(bytes("layouts.json"), layouts);
    EXPECT_EQ(bytes("recipients.json"), recipients);
    EXPECT_EQ(bytes("profiles/ruvo.json"), read_file_bytes(test::fixture_path("store/profile_ruvo.json")));
}

// A store written before the symbol settings existed gains them once, with the
// values that draw as before; later starts leave it as it is.
TEST_F(StartUp, StoreOfAnEarlierBuildGainsTheSymbolSettingsOnce)
{
    start_up(paths());
    Json layouts = Json::parse(bytes("layouts.json"));
    // Removing both keys from every stored layout gives the store the shape it had before the
    // settings existed.
    for (auto& item : layouts.items()) {
        item.value()["barcode"].erase("code_set");
        item.value()["barcode"].erase("whole_modules");
    }
    test::write_file_bytes(dir_.file("layouts.json"), store_json_text(layouts));

    start_up(paths());
    const std::string upgraded = bytes("layouts.json");
    // Kept in a named variable because items() refers to the object it is called on; a temporary
    // would be gone before the loop body runs.
    const Json upgraded_layouts = Json::parse(upgraded);
    for (const auto& item : upgraded_layouts.items()) {
        SCOPED_TRACE(item.key());
        if (item.key() == "kelvardin_a5_test")
            continue;  // a built-in layout no operation completes at start-up
        // The null default turns a missing key into a failed comparison. With at() it would throw
        // and end the test at the first layout that lacks the key.
        EXPECT_EQ(item.value().at("barcode").value("code_set", Json()), "B");
        EXPECT_EQ(item.value().at("barcode").value("whole_modules", Json()), false);
    }
    // A further start has to find nothing left to add, so the file stays identical byte for byte.
    start_up(paths());
    EXPECT_EQ(bytes("layouts.json"), upgraded);
}

TEST_F(StartUp, StoresLostWhileAwayComeBack)
{
    start_up(paths());
    // The recipient store is replaced by one that holds a single user record, so both built-in
    // recipients are missing from it.
    test::write_file_bytes(dir_.file("recipients.json"), R"([{"name": "Acme", "template": "kelvardin_a5_test"}])");
    const AppState state = start_up(paths());
    const Json recipients = Json::parse(bytes("recipients.json"));
    // An assertion, because the lines below index three records. The user's record keeps its place
    // and the built-in ones are appended behind it.
    ASSERT_EQ(recipients.size(), 3u);
    EXPECT_EQ(recipients[0]["name"], "Acme");
    EXPECT_EQ(recipients[1]["name"], "Molkerei Kelvardin eG");
    EXPECT_EQ(recipients[2]["name"], "ruvo");
}

// One damaged store: the file to damage, what to put there, and a piece of text that the error
// message must contain.
struct BrokenStoreCase {
    const char* name;
    const char* file;
    const char* bytes;  // nullptr: a folder stands where the file should be
    const char* fault;
};

TEST_F(StartUp, BrokenStoreStopsStartUpAndIsLeftAsItWas)
{
    // The table below stores bare pointers into these strings, so they must live as long as the
    // table. With 80000 levels against a limit of 100, the nesting has to end in an ordinary error
    // message and not in a crash.
    const std::string deep_layouts = R"({"kelvardin_a5": )" + test::nested_json(80000, false) + "}";
    const std::string deep_recipients = "[" + test::nested_json(80000, true) + "]";
    const char* too_deep = "nie zawiera poprawnego JSON: tablice i obiekty są zagnieżdżone głębiej niż 100 poziomów.";
    // Positions in the messages count from 1. In {"kelvardin_a5": {,} the inner brace is character
    // 18 and the stray comma character 19, hence column 19. In the list whose second record lacks
    // a name, index 1 is reported as number 2.
    const BrokenStoreCase cases[] = {
        {"layouts: nested too deep", "layouts.json", deep_layouts.c_str(), too_deep},
        {"recipients: nested too deep", "recipients.json", deep_recipients.c_str(), too_deep},
        {"layouts: not JSON", "layouts.json", "{\"kelvardin_a5\": {,}", "nie zawiera poprawnego JSON: błąd składni w wierszu 1, kolumnie 19."},
        {"layouts: a list", "layouts.json", "[]", "ma niepoprawną zawartość: oczekiwano obiektu JSON z szablonami etykiet, a jest tablica."},
        {"layouts: unreadable", "layouts.json", nullptr, ": to jest katalog, a nie plik."},
        {"layouts: empty file", "layouts.json", "", "nie zawiera poprawnego JSON: plik jest pusty."},
        {"recipients: not JSON", "recipients.json", "[{\"name\": \"ruvo\"", "nie zawiera poprawnego JSON: błąd składni"},
        {"recipients: an object", "recipients.json", "{\"ruvo\": {}}", "ma niepoprawną zawartość: oczekiwano tablicy JSON z odbiorcami, a jest obiekt."},
        {"recipients: record without name", "recipients.json", "[{\"name\": \"ruvo\"}, {\"address\": \"x\"}]",
         "ma niepoprawną zawartość: odbiorca nr 2 nie ma pola „name”."},
        {"recipients: name not a text", "recipients.json", "[{\"name\": [\"ruvo\"]}]",
         "ma niepoprawną zawartość: odbiorca nr 1 ma pole „name”, które nie jest tekstem, tylko: tablica."},
        {"recipients: unreadable", "recipients.json", nullptr, ": to jest katalog, a nie plik."},
    };
    for (const BrokenStoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A directory of its own for each case, so the damage of one case cannot reach the next.
        test::TempDataDir dir;
        const DataPaths paths = make_data_paths(dir.path(), {});
        start_up(paths);  // a complete data directory first
        const QString broken = dir.file(c.file);
        if (c.bytes) {
            test::write_file_bytes(broken, c.bytes);
        } else {
            // The file has to go first, since a folder cannot be created under a name that a file
            // already holds.
            QFile::remove(broken);
            QDir().mkpath(broken);
        }
        // Starts recording once the damage is done, so that the writes made to prepare the case
        // are not counted.
        test::WriteRecorder recorder(dir.path());
        try {
            start_up(paths);
            // Unlike FAIL, this does not leave the function, so the remaining checks and cases
            // still run.
            ADD_FAILURE() << "no error";
        } catch (const UserError& error) {
            const std::string message = error.what();
            // The user must be able to find the file, so the full path has to appear in the
            // platform's own notation, within Polish quotation marks.
            EXPECT_NE(message.find("„" + QDir::toNativeSeparators(broken).toStdString() + "”"), std::string::npos) << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        }
        EXPECT_TRUE(recorder.writes().empty());  // nothing, not even a profile file, before the stores are sound
        if (c.bytes)
            EXPECT_EQ(read_file_bytes(broken), c.bytes);
        else
            EXPECT_TRUE(QFileInfo(broken).isDir());
    }
}

TEST_F(StartUp, StoredLayoutThatCannotBeCompletedIsNamed)
{
    // The JSON is valid and the outer shape is right, but "logo" is a text where an object is
    // needed. The fault therefore shows only when the layout is completed, not when the store is
    // read.
    const std::string stored = R"({"kelvardin_a5": {"page": {}, "base": {}, "logo": "zelvor.png"}})";
    test::write_file_bytes(dir_.file("layouts.json"), stored);
    test::WriteRecorder recorder(dir_.path());
    try {
        start_up(paths());
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Szablonu „kelvardin_a5” z pliku „" + QDir::toNativeSeparators(dir_.file("layouts.json")).toStdString() +
                      "” nie da się uzupełnić: Niepoprawny układ etykiety: „logo” musi być obiektem JSON, a jest tekst.");
    }
    // The recipient store does not exist yet and is created before the layout fails, which makes
    // it the single write.
    EXPECT_EQ(recorder.writes(), std::vector<std::string>{"recipients.json"});  // the missing store only
    EXPECT_EQ(bytes("layouts.json"), stored);
}

// The ruvo rebuild would change the store, the export of the built-in profiles
// then refuses it: nothing may have been rewritten by then.
TEST_F(StartUp, StoreRefusedLaterInStartUpIsNotRewrittenFirst)
{
    start_up(paths());
    Json layouts = Json::parse(bytes("layouts.json"));
    // The same fault as in the test above: a layout with a text as "logo" cannot be completed.
    layouts["kelvardin_a5"]["logo"] = "zelvor.png";
    // An element without its id is what makes start-up rebuild the ruvo layout, and so gives it a
    // change to save before the refusal comes.
    layouts["recipient_ruvo_3"]["elements"][0].erase("id");
    const std::string stored = store_json_text(layouts);
    test::write_file_bytes(dir_.file("layouts.json"), stored);
    const std::string recipients = bytes("recipients.json");
    test::WriteRecorder recorder(dir_.path());
    try {
        start_up(paths());
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_NE(std::string(error.what()).find("„" + QDir::toNativeSeparators(dir_.file("layouts.json")).toStdString() +
                                                 "”"),
                  std::string::npos)
            << error.what();
    }
    // Changes have to stay in memory until the later steps have accepted the store. Saving
    // straight after the rebuild would show up here as a write of layouts.json.
    EXPECT_TRUE(recorder.writes().empty());
    EXPECT_EQ(bytes("layouts.json"), stored);
    EXPECT_EQ(bytes("recipients.json"), recipients);
}

TEST_F(StartUp, MissingLayoutsAreCreatedEvenWhenTheRecipientStoreIsBroken)
{
    // Valid JSON, but an object where a list is required. As layouts.json is missing, start-up
    // creates it before it refuses the recipients; in the table of broken stores both files exist,
    // so nothing is written there.
    test::write_file_bytes(dir_.file("recipients.json"), "{}");
    test::WriteRecorder recorder(dir_.path());
    EXPECT_THROW(start_up(paths()), UserError);
    EXPECT_EQ(recorder.writes(), std::vector<std::string>{"layouts.json"});
    EXPECT_EQ(bytes("recipients.json"), "{}");
}

}  // namespace
}  // namespace zelvor
