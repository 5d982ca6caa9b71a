/*
 * Tests the recipient list kept as a JSON array on disk, running the file functions against a
 * temporary folder. A typical test writes chosen bytes with store(), reads them through one or
 * more entry points, then compares records, messages or the file's bytes. The recurring rule is
 * that built-in recipients absent from the file are added to what a reading returns, while reading
 * leaves the file alone. One test counts readings instead, to pin down how long an AppState
 * operation may reuse what it has read.
 */
#include "storage/recipients.h"

#include "core/user_error.h"
#include "storage/store_test_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace zelvor {
namespace {

using test::read_file_bytes;

class RecipientStore : public ::testing::Test {
protected:
    QString path() const { return dir_.file("data/recipients.json"); }
    void store(const std::string& bytes) { test::write_text(path(), bytes); }
    test::TempDataDir dir_;
};

TEST_F(RecipientStore, MissingFileReadsAsTheBuiltInsAsCopiesAndStaysMissing)
{
    test::WriteRecorder recorder(dir_.path());
    const RecipientList list = read_recipient_list(path());
    EXPECT_TRUE(list.builtins_appended);
    Json recipients = load_recipients(path());
    EXPECT_EQ(recipients, builtin_recipients());
    EXPECT_FALSE(QFileInfo::exists(path()));  // a reading writes nothing; start-up creates the file
    EXPECT_TRUE(recorder.writes().empty());
    // Index 0 is altered in the returned list; if that list shared data with the built-ins, the
    // new name would show up in both later reads.
    recipients[0]["name"] = "changed";
    EXPECT_EQ(builtin_recipients()[0]["name"], "Molkerei Kelvardin eG");
    EXPECT_EQ(load_recipients(path())[0]["name"], "Molkerei Kelvardin eG");
}

TEST_F(RecipientStore, EnsureWritesOnlyAMissingFile)
{
    ensure_recipients_file(path());
    EXPECT_EQ(read_file_bytes(path()), read_file_bytes(test::fixture_path("store/recipients_builtin.json")));
    // A file holding an empty list still counts as present, so the second call must not fill it
    // with the built-ins.
    store("[]");
    ensure_recipients_file(path());
    EXPECT_EQ(read_file_bytes(path()), "[]");
}

struct ReaddCase {
    const char* name;
    const char* stored;
    std::vector<std::string> names_after;
    bool appended;
};

TEST_F(RecipientStore, BuiltInsAreAddedBackAtTheEndOfTheReadingOnly)
{
    const ReaddCase cases[] = {
        {"empty list gains both", "[]", {"Molkerei Kelvardin eG", "ruvo"}, true},
        {"RUVO with blanks counts as ruvo",
         R"([{"name": " RUVO ", "template": "x"}])", {" RUVO ", "Molkerei Kelvardin eG"}, true},
        {"both present under other spellings",
         R"([{"name": "ruvo\t"}, {"name": "MOLKEREI kelvardin EG"}])", {"ruvo\t", "MOLKEREI kelvardin EG"}, false},
        {"own recipients keep their place",
         R"([{"name": "Acme"}, {"name": "ruvo"}])", {"Acme", "ruvo", "Molkerei Kelvardin eG"}, true},
    };
    for (const ReaddCase& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.stored);
        test::WriteRecorder recorder(dir_.path());
        EXPECT_EQ(get_recipient_names(path()), c.names_after);
        const RecipientList list = read_recipient_list(path());
        EXPECT_EQ(list.builtins_appended, c.appended);
        // names_after.back() tells which built-in came last: ruvo is record 1, the other is record
        // 0. The empty list ends in ruvo and compares with record 1; the " RUVO " case ends in
        // "Molkerei Kelvardin eG" and compares with record 0.
        if (c.appended) {
            // The appended records are the whole built-in records, after the stored ones.
            EXPECT_EQ(list.records.back(), builtin_recipients()[c.names_after.back() == "ruvo" ? 1 : 0]);
        }
        EXPECT_TRUE(recorder.writes().empty());
        EXPECT_EQ(read_file_bytes(path()), c.stored);
    }
}

TEST_F(RecipientStore, OneOperationReadsTheFileOnceAndSeesWhatItWrites)
{
    store(R"([{"name": "Acme", "template": "a"}])");
    AppState state;
    state.paths.recipients_path = path();
    // Counts are compared with this starting value, because other tests in the same process may
    // have raised the counter already.
    const std::uint64_t before = recipient_store_read_count();
    {
        RecipientStoreReading reading(state);
        EXPECT_EQ(recipient_store_read_count(), before);  // read at the first lookup
        EXPECT_EQ(get_recipient_by_name(state, "Acme")->at("template"), "a");
        // The file changes behind the open reading; the next lookup must still give "a", which
        // proves that it uses the kept list.
        store(R"([{"name": "Acme", "template": "changed by hand"}])");
        {
            RecipientStoreReading inner(state);  // an operation inside shares the reading
            EXPECT_EQ(get_recipient_by_name(state, "Acme")->at("template"), "a");
            EXPECT_EQ(get_recipient_names(state).size(), 3u);
        }
        EXPECT_EQ(recipient_store_read_count(), before + 1);
        // A save inside the operation replaces the kept list as it stands: the names are just
        // "Written", with no built-ins appended and no further read.
        save_recipients(state, Json::parse(R"([{"name": "Written", "template": "w"}])"));
        EXPECT_EQ(get_recipient_names(state), std::vector<std::string>{"Written"});
        EXPECT_EQ(recipient_store_read_count(), before + 1);
        AppState copy = state;  // a copy is outside the operation: it reads for itself
        EXPECT_EQ(get_recipient_names(copy).front(), "Written");
        EXPECT_EQ(recipient_store_read_count(), before + 2);
    }
    // The next operation sees the file as it is now.
    store(R"([{"name": "Later"}])");
    // The block above has ended, so this reading starts with nothing kept and its first lookup
    // raises the count to before + 3.
    RecipientStoreReading next(state);
    EXPECT_EQ(get_recipient_names(state).front(), "Later");
    EXPECT_EQ(recipient_store_read_count(), before + 3);
}

TEST_F(RecipientStore, LookupByNameIsExact)
{
    store(R"([{"name": " RUVO ", "address": "a"}, {"name": "Acme", "address": "first"},
              {"name": "Acme", "address": "second"}, {"name": "", "address": "nameless"}])");
    // The stored " RUVO " counts as the built-in ruvo, so none is appended and the exact search
    // for "ruvo" finds nothing. Of two equal names the first record wins, and an empty name is
    // searched for like any other.
    EXPECT_FALSE(get_recipient_by_name(path(), "ruvo"));
    EXPECT_EQ(get_recipient_by_name(path(), " RUVO ")->at("address"), "a");
    EXPECT_EQ(get_recipient_by_name(path(), "Acme")->at("address"), "first");
    EXPECT_FALSE(get_recipient_by_name(path(), "acme"));
    EXPECT_EQ(get_recipient_by_name(path(), "")->at("address"), "nameless");
}

TEST_F(RecipientStore, UnknownKeysAndMemberOrderSurviveAnAppend)
{
    store("[\n  {\n    \"template\": \"t\",\n    \"extra\": {\n      \"k\": [\n        1\n      ]\n    },\n"
          "    \"name\": \"Zakład Łódź\"\n  }\n]");
    // Loading appends the built-ins and saving writes them out, so this round trip is what puts
    // them in the file.
    save_recipients(path(), load_recipients(path()));
    const std::string bytes = read_file_bytes(path());
    // rfind with start 0 can match only at the beginning, so this checks the prefix and leaves the
    // rest of the built-in records open.
    EXPECT_EQ(bytes.rfind("[\n  {\n    \"template\": \"t\",\n    \"extra\": {\n      \"k\": [\n        1\n      ]\n"
                          "    },\n    \"name\": \"Zakład Łódź\"\n  },\n  {\n    \"name\": \"Molkerei Kelvardin eG\"",
                          0),
              0u)
        << bytes;
}

struct BrokenStore {
    const char* name;
    const char* bytes;
    const char* fault;
};

TEST_F(RecipientStore, BrokenStoreIsRefusedAndLeftAsItWas)
{
    const BrokenStore cases[] = {
        {"invalid JSON", "[{\"name\": \"ruvo\",]", "nie zawiera poprawnego JSON: błąd składni w wierszu 1"},
        {"object instead of array", R"({"name": "ruvo"})",
         "ma niepoprawną zawartość: oczekiwano tablicy JSON z odbiorcami, a jest obiekt."},
        {"record that is not an object", R"([{"name": "ruvo"}, "Acme"])",
         "ma niepoprawną zawartość: odbiorca nr 2 nie jest obiektem JSON, tylko: tekst."},
        {"record without name", R"([{"address": "x"}])", "ma niepoprawną zawartość: odbiorca nr 1 nie ma pola „name”."},
        {"name that is not a text", R"([{"name": 12}])",
         "ma niepoprawną zawartość: odbiorca nr 1 ma pole „name”, które nie jest tekstem, tylko: liczba."},
        {"null name", R"([{"name": null}])",
         "ma niepoprawną zawartość: odbiorca nr 1 ma pole „name”, które nie jest tekstem, tylko: null."},
    };
    for (const BrokenStore& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.bytes);
        test::WriteRecorder recorder(dir_.path());
        // The attempts send the same bytes through three entry points, each of which must refuse
        // them. ADD_FAILURE is reached only when a call returns normally.
        for (int attempt = 0; attempt < 3; ++attempt) {
            try {
                switch (attempt) {
                case 0: load_recipients(path()); break;
                case 1: get_recipient_names(path()); break;
                default: get_recipient_by_name(path(), "ruvo"); break;
                }
                ADD_FAILURE() << "no error";
            } catch (const UserError& error) {
                const std::string message = error.what();
                // The message must name the file with the platform's own separators. Records are
                // numbered from 1 in the fault, so a bad record after one good one is "nr 2".
                EXPECT_NE(message.find("„" + QDir::toNativeSeparators(path()).toStdString() + "”"), std::string::npos) << message;
                EXPECT_NE(message.find(c.fault), std::string::npos) << message;
            }
        }
        EXPECT_TRUE(recorder.writes().empty());
        EXPECT_EQ(read_file_bytes(path()), c.bytes);
    }
}

TEST_F(RecipientStore, SaveCreatesTheFolder)
{
    // Neither folder exists beforehand. The expected bytes also show that a save adds no built-ins
    // and ends without a newline.
    save_recipients(dir_.file("new/folder/recipients.json"), Json::array({Json{{"name", "A"}}}));
    EXPECT_EQ(read_file_bytes(dir_.file("new/folder/recipients.json")), "[\n  {\n    \"name\": \"A\"\n  }\n]");
}

}  // namespace
}  // namespace zelvor
