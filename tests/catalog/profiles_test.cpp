#include "catalog/profiles.h"

#include "catalog/started_state.h"
#include "storage/json_file.h"
#include "storage/recipients.h"
#include "storage/store_test_helpers.h"
#include "storage/template_names.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace zelvor {
namespace {

using test::read_file_bytes;

// A data directory with a program folder beside it; profile files go into
// either folder before the start-up merges them.
class Profiles : public ::testing::Test {
protected:
    QString data() const { return dir_.file("data"); }
    QString shipped(const QString& name) const { return dir_.file("program/profiles/" + name); }
    QString own(const QString& name) const { return dir_.file("data/profiles/" + name); }
    DataPaths paths() const { return make_data_paths(data(), dir_.file("program")); }
    AppState start() { return catalog_test::started_state(paths()); }
    Json recipients() const { return Json::parse(read_file_bytes(dir_.file("data/recipients.json"))); }
    Json recipient(const std::string& name) const
    {
        for (const Json& record : recipients())
            if (record["name"] == name)
                return record;
        return nullptr;
    }
    static std::string profile(const char* recipient, const char* layout_name, const char* page_w)
    {
        Json payload = Json::object();
        if (recipient)
            payload["recipient"] = Json::parse(recipient);
        if (layout_name)
            payload["layout_name"] = layout_name;
        if (page_w)
            payload["layout"] = Json::parse(std::string(R"({"page": {"page_w": )") + page_w + "}}");
        return store_json_text(payload);
    }
    test::TempDataDir dir_;
};

TEST_F(Profiles, LayoutNameFromTheRecipientsTemplate)
{
    test::write_text(own("acme.json"), profile(R"({"name": "  Acme  ", "template": " recipient_acme "})", nullptr, "600"));
    const AppState state = start();
    ASSERT_TRUE(state.layouts.contains("recipient_acme"));
    EXPECT_EQ(state.layouts["recipient_acme"]["page"]["page_w"], 600);
    EXPECT_EQ(state.layouts["recipient_acme"]["mode"], "classic_table");  // stored completed
    EXPECT_EQ(recipient("Acme").dump(), R"({"name":"Acme","address":"","country":"","template":"recipient_acme"})");
    EXPECT_EQ(_get_layout_name(state, &recipients()[2]), "recipient_acme");
}

TEST_F(Profiles, RecipientWithoutAnyTemplate)
{
    test::write_text(own("acme.json"), profile(R"({"name": "Acme", "address": null, "country": "PL"})", " ", "600"));
    const AppState state = start();
    EXPECT_EQ(state.layouts.size(), 3u);  // no layout stored
    EXPECT_EQ(recipient("Acme").dump(), R"({"name":"Acme","address":"","country":"PL","template":""})");
    const Json acme = recipient("Acme");
    EXPECT_EQ(_get_layout_name(state, &acme), "kelvardin_a5");
}

TEST_F(Profiles, FoldersInOrderAndNamesByLetterCase)
{
    test::write_text(shipped("acme.json"), profile(R"({"name": "Acme", "address": "shipped"})", "acme", "1"));
    test::write_text(shipped("zed.json"), profile(R"({"name": "Zed"})", nullptr, nullptr));
    test::write_text(own("ACME.json"), profile(R"({"name": "Acme", "address": "own"})", "acme", "2"));
    test::write_text(own("b.json"), profile(R"({"name": "B"})", nullptr, nullptr));
    test::write_text(shipped(".hidden.json"), profile(R"({"name": "Hidden shipped"})", nullptr, nullptr));
    test::write_text(own(".klient.json"), profile(R"({"name": "Klient"})", nullptr, nullptr));
    test::write_text(own(".json"), profile(R"({"name": "no name before the suffix"})", nullptr, nullptr));
#ifndef Q_OS_WIN
    // Windows names ignore letter case: there B.Json would be b.json itself.
    test::write_text(own("B.Json"), profile(R"({"name": "not a .json name"})", nullptr, nullptr));
#endif
    test::write_text(own("notes.txt"), "{}");
    test::write_text(own("list.json"), "[1, 2]");
    test::write_text(own("broken.json"), "{\"recipient\": ");
    test::write_text(own("deep.json"), R"({"recipient": {"name": "Deep"}, "layout": )" +
                                           test::nested_json(80000, false) + "}");
    QDir().mkpath(own("folder.json"));

    AppState state = start();
    const ProfilePayloads payloads = _load_profile_payloads(state);
    std::vector<std::string> keys;
    for (const auto& [key, payload] : payloads)
        keys.push_back(key);
    // Shipped folder first; a later file with the same key keeps the first one's place.
    EXPECT_EQ(keys, (std::vector<std::string>{".hidden", "acme", "zed", ".klient", "b", "kelvardin", "ruvo"}));
    EXPECT_EQ(payloads[1].second["recipient"]["address"], "own");

    std::vector<std::string> names;
    for (const Json& record : recipients())
        names.push_back(record["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Molkerei Kelvardin eG", "ruvo", "Hidden shipped", "Acme", "Zed",
                                               "Klient", "B"}));
    EXPECT_EQ(state.layouts["acme"]["page"]["page_w"], 2);
    EXPECT_FALSE(QFileInfo::exists(shipped("kelvardin.json")));  // the shipped folder is never written
}

TEST_F(Profiles, FileNamesSortAsThePlatformComparesPaths)
{
    const QStringList sorted = sorted_profile_file_names({"b.json", "a.json", "B.json", "ä.json", "_.json", "A.json"});
#ifdef Q_OS_WIN
    EXPECT_EQ(sorted.front(), "_.json");
#else
    EXPECT_EQ(sorted, (QStringList{"A.json", "B.json", "_.json", "a.json", "b.json", "ä.json"}));
#endif
}

TEST_F(Profiles, LaterPayloadsWin)
{
    test::write_text(own("a.json"), profile(R"({"name": "Acme", "country": "A"})", "shared", "1"));
    test::write_text(own("c.json"), profile(R"({"name": " ACME ", "country": "C"})", "shared", "3"));
    const AppState state = start();
    EXPECT_EQ(state.layouts["shared"]["page"]["page_w"], 3);
    EXPECT_EQ(recipients().size(), 3u);
    EXPECT_EQ(recipients()[2].dump(), R"({"name":"ACME","address":"","country":"C","template":"shared"})");
}

// File names and recipient names lower-case alike: a word-final capital sigma
// meets the final small sigma.
TEST_F(Profiles, WordFinalSigmaMatchesInFileAndRecipientNames)
{
    test::write_text(shipped("\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3.json"),  // ΟΔΟΣ.json
                     profile(R"({"name": "ΟΔΟΣ", "country": "shipped"})", "odos", "1"));
    test::write_text(own("\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82.json"),  // οδος.json
                     profile(R"({"name": "Οδος", "country": "own"})", "odos", "2"));
    test::write_text(own("z.json"), profile(R"({"name": "οδος", "address": "later"})", "odos", nullptr));
    AppState state = start();
    const ProfilePayloads payloads = _load_profile_payloads(state);
    ASSERT_EQ(payloads.size(), 4u);  // the two files are one payload, then z, kelvardin, ruvo
    EXPECT_EQ(payloads[0].first, "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82");
    EXPECT_EQ(payloads[0].second["recipient"]["country"], "own");
    ASSERT_EQ(recipients().size(), 3u);  // "Οδος" and "οδος" are one recipient
    EXPECT_EQ(recipients()[2]["name"], "οδος");
    EXPECT_EQ(recipients()[2]["address"], "later");
}

TEST_F(Profiles, ProfileUpdatesARecipientNamedInAnotherWay)
{
    start();
    Json stored = recipients();
    stored.push_back(Json::parse(R"({"name": "acme gmbh", "address": "Old 1", "country": "DE", "template": "t", "extra": 5})"));
    test::write_file_bytes(dir_.file("data/recipients.json"), store_json_text(stored));
    test::write_text(own("acme.json"), profile(R"({"name": " Acme GmbH ", "address": "New 2", "country": "DE"})", "t", nullptr));
    start();
    EXPECT_EQ(recipients()[2].dump(),
              R"({"name":"Acme GmbH","address":"New 2","country":"DE","template":"t","extra":5})");
}

TEST_F(Profiles, BuiltInNamesChangeTheRecordButNotTheTemplateResolution)
{
    test::write_text(own("z_kelvardin.json"),
                     profile(R"({"name": "MOLKEREI KELVARDIN EG", "address": "Neu 1", "template": "x"})", "x", "5"));
    AppState state = start();
    const Json record = recipients()[0];
    EXPECT_EQ(record.dump(), R"({"name":"MOLKEREI KELVARDIN EG","address":"Neu 1","country":"","template":"x"})");
    EXPECT_EQ(_get_layout_name(state, &record), "kelvardin_a5");
}

TEST_F(Profiles, ProfileNamedLikeABuiltInFileIsOverwrittenFirst)
{
    test::write_text(own("ruvo.json"), profile(R"({"name": "ruvo", "address": "Mine"})", "recipient_ruvo_3", "7"));
    const AppState state = start();
    EXPECT_EQ(read_file_bytes(own("ruvo.json")), read_file_bytes(test::fixture_path("store/profile_ruvo.json")));
    EXPECT_EQ(recipients(), test::fixture_json("store/recipients_builtin.json"));
}

TEST_F(Profiles, WrongMembersAreIgnoredTheRestIsMerged)
{
    test::write_text(own("a.json"), R"({"recipient": {"name": "A"}, "layout_name": "la", "layout": "not an object"})");
    test::write_text(own("b.json"), R"({"recipient": "B", "layout_name": "lb", "layout": {"page": {}}})");
    test::write_text(own("c.json"), R"({"recipient": {"name": "C"}, "layout_name": "lc", "layout": {"logo": "x"}})");
    test::write_text(own("d.json"), R"({"recipient": {"name": "   "}, "layout_name": "ld", "layout": {}})");
    const AppState state = start();
    EXPECT_FALSE(state.layouts.contains("la"));
    EXPECT_TRUE(state.layouts.contains("lb"));
    EXPECT_FALSE(state.layouts.contains("lc"));  // a layout that can't be completed is left out
    EXPECT_TRUE(state.layouts.contains("ld"));
    std::vector<std::string> names;
    for (const Json& record : recipients())
        names.push_back(record["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Molkerei Kelvardin eG", "ruvo", "A", "C"}));
    EXPECT_EQ(recipient("C")["template"], "lc");
}

TEST_F(Profiles, ExportCopiesTheStoredRecord)
{
    start();
    Json stored = recipients();
    stored[0]["phone"] = "123";
    stored[0]["template"] = "something_else";
    test::write_file_bytes(dir_.file("data/recipients.json"), store_json_text(stored));
    AppState state = test::state_in(dir_);
    state.paths = paths();
    state.layouts = Json::parse(R"({"kelvardin_a5": {"page": {"page_w": 1}}})");
    _export_builtin_profiles_if_missing(state);
    const Json kelvardin = Json::parse(read_file_bytes(own("kelvardin.json")));
    EXPECT_EQ(kelvardin["recipient"].dump(),
              R"({"name":"Molkerei Kelvardin eG","address":"49999 Hollenbrak","country":"Germany",)"
              R"("template":"kelvardin_a5","phone":"123"})");
    EXPECT_EQ(kelvardin["layout_name"], "kelvardin_a5");
    EXPECT_EQ(kelvardin["layout"]["page"]["page_w"], 1);
    EXPECT_TRUE(kelvardin["layout"].contains("section_visibility"));
    EXPECT_FALSE(state.layouts["kelvardin_a5"].contains("section_visibility"));  // only the copy is completed
}

TEST_F(Profiles, NoFileForALayoutThatIsNotStored)
{
    AppState state = test::state_in(dir_);
    state.paths = paths();
    state.layouts = Json::parse(R"({"recipient_ruvo": {}, "kelvardin_a5": "not an object"})");
    test::WriteRecorder recorder(data());
    _export_builtin_profiles_if_missing(state);
    // Reading the missing store writes nothing; only the ruvo profile is written.
    EXPECT_EQ(recorder.writes(), (std::vector<std::string>{"profiles/ruvo.json"}));
    EXPECT_EQ(Json::parse(read_file_bytes(own("ruvo.json")))["recipient"].dump(),
              R"({"name":"ruvo","address":"","country":"","template":"recipient_ruvo"})");
}

TEST_F(Profiles, ProgramFolderInsideTheDataDirectoryIsReadOnce)
{
    start();
    AppState state = test::state_in(dir_);
    state.paths = make_data_paths(data(), data());
    EXPECT_EQ(_profile_dirs(state), QStringList{own("").chopped(1)});
}

}  // namespace
}  // namespace zelvor
