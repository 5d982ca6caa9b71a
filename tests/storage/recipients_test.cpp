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

TEST_F(RecipientStore, MissingFileIsCreatedWithTheBuiltInsAsCopies)
{
    Json recipients = load_recipients(path());  // creates the folder too
    EXPECT_EQ(read_file_bytes(path()), read_file_bytes(test::fixture_path("store/recipients_builtin.json")));
    ASSERT_EQ(recipients.size(), 2u);
    recipients[0]["name"] = "changed";
    EXPECT_EQ(builtin_recipients()[0]["name"], "Molkerei Kelvardin eG");
    EXPECT_EQ(load_recipients(path())[0]["name"], "Molkerei Kelvardin eG");
}

TEST_F(RecipientStore, EnsureWritesOnlyAMissingFile)
{
    ensure_recipients_file(path());
    EXPECT_EQ(read_file_bytes(path()), read_file_bytes(test::fixture_path("store/recipients_builtin.json")));
    store("[]");
    ensure_recipients_file(path());
    EXPECT_EQ(read_file_bytes(path()), "[]");
}

struct ReaddCase {
    const char* name;
    const char* stored;
    std::vector<std::string> names_after;
    bool written;
};

TEST_F(RecipientStore, BuiltInsAreAddedBackAtTheEnd)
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
        EXPECT_EQ(!recorder.writes().empty(), c.written);
        if (c.written) {
            // The appended records are the whole built-in records, after the stored ones.
            const Json stored = Json::parse(read_file_bytes(path()));
            EXPECT_EQ(stored.back(), builtin_recipients()[c.names_after.back() == "ruvo" ? 1 : 0]);
        } else {
            EXPECT_EQ(read_file_bytes(path()), c.stored);
        }
    }
}

TEST_F(RecipientStore, LookupByNameIsExact)
{
    store(R"([{"name": " RUVO ", "address": "a"}, {"name": "Acme", "address": "first"},
              {"name": "Acme", "address": "second"}, {"name": "", "address": "nameless"}])");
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
    save_recipients(path(), load_recipients(path()));
    const std::string bytes = read_file_bytes(path());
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
    save_recipients(dir_.file("new/folder/recipients.json"), Json::array({Json{{"name", "A"}}}));
    EXPECT_EQ(read_file_bytes(dir_.file("new/folder/recipients.json")), "[\n  {\n    \"name\": \"A\"\n  }\n]");
}

}  // namespace
}  // namespace zelvor
