#include "catalog/profile_import.h"

#include "catalog/layout_lookup.h"
#include "catalog/started_state.h"
#include "core/user_error.h"
#include "storage/json_file.h"
#include "storage/recipients.h"
#include "storage/store_test_helpers.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zelvor {
namespace {

using test::read_file_bytes;

constexpr const char* GOOD_PROFILE =
    R"({"recipient": {"name": "Acme", "address": "Road 1\n00-001 Town", "country": "PL", "template": "recipient_acme"},
        "layout": {"page": {"page_w": 592, "page_h": 840}, "mode": "sections"}})";

class ProfileImport : public ::testing::Test {
protected:
    void SetUp() override { state_ = catalog_test::started_state(make_data_paths(dir_.file("data"), {})); }
    QString outside(const QString& name) const { return dir_.file("downloads/" + name); }
    QString profiles() const { return state_.paths.profiles_dir; }
    std::string store_bytes() const
    {
        return read_file_bytes(state_.paths.layouts_path) + read_file_bytes(state_.paths.recipients_path);
    }
    test::TempDataDir dir_;
    AppState state_;
};

TEST_F(ProfileImport, CopiesTheFileAndMergesIt)
{
    const QString source = outside("Acme Profil.json");
    test::write_text(source, GOOD_PROFILE);
    const QDateTime old_time(QDate(2021, 5, 4), QTime(3, 2, 1), Qt::UTC);
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old_time, QFileDevice::FileModificationTime));
    }
    const QString copied = import_profile_file(state_, source);
    EXPECT_EQ(copied, QDir(profiles()).filePath("Acme Profil.json"));
    EXPECT_EQ(read_file_bytes(copied), GOOD_PROFILE);
    EXPECT_EQ(QFileInfo(copied).lastModified().toUTC(), old_time);

    EXPECT_EQ(state_.layouts["recipient_acme"]["mode"], "sections");
    const Json recipients = Json::parse(read_file_bytes(state_.paths.recipients_path));
    ASSERT_EQ(recipients.size(), 3u);
    EXPECT_EQ(recipients[2]["address"], "Road 1\n00-001 Town");
    EXPECT_TRUE(Json::parse(read_file_bytes(state_.paths.layouts_path)).contains("recipient_acme"));

    EXPECT_EQ(profile_imported_message(copied),
              "Profil został zapisany tutaj:\n" + QDir::toNativeSeparators(copied).toStdString() +
                  "\n\nPo restarcie programu też będzie dostępny.");
}

TEST_F(ProfileImport, ReplacesAFileOfTheSameName)
{
    test::write_text(QDir(profiles()).filePath("acme.json"), "old");
    test::write_text(outside("acme.json"), GOOD_PROFILE);
    import_profile_file(state_, outside("acme.json"));
    EXPECT_EQ(read_file_bytes(QDir(profiles()).filePath("acme.json")), GOOD_PROFILE);
}

TEST_F(ProfileImport, FileNamedLikeABuiltInProfileHasNoEffect)
{
    const std::string stores = store_bytes();
    test::write_text(outside("ruvo.json"),
                     R"({"recipient": {"name": "ruvo", "address": "Mine"}, "layout_name": "recipient_ruvo_3", "layout": {}})");
    import_profile_file(state_, outside("ruvo.json"));
    EXPECT_EQ(store_bytes(), stores);
    EXPECT_EQ(read_file_bytes(QDir(profiles()).filePath("ruvo.json")),
              read_file_bytes(test::fixture_path("store/profile_ruvo.json")));
}

TEST_F(ProfileImport, LayoutsTakenBeforeImportsStayUsable)
{
    // What the window holds across imports; each import adds a template, which
    // moves every stored layout (under the sanitizer build a dangling hold fails).
    const Json kelvardin = *get_recipient_by_name(state_.paths.recipients_path, "Molkerei Kelvardin eG");
    const auto& layout = _get_layout(state_, &kelvardin);
    state_.recipient_selection = "ruvo";
    const auto& current = _get_current_layout_for_edit(state_);
    ASSERT_TRUE(current.has_value());
    for (int i = 0; i < 6; ++i) {
        const std::string name = "acme_" + std::to_string(i);
        const QString source = outside(QString::fromStdString(name) + ".json");
        test::write_text(source, R"({"recipient": {"name": ")" + name + R"(", "template": "recipient_)" + name +
                                     R"("}, "layout": {"page": {"page_w": 592, "page_h": 840}, "mode": "sections"}})");
        import_profile_file(state_, source);
        ASSERT_TRUE(state_.layouts.contains("recipient_" + name));
    }
    EXPECT_EQ(layout["table"]["col2"], 150);
    EXPECT_EQ(layout, state_.layouts["kelvardin_a5"]);
    EXPECT_EQ((*current)["mode"], "elements");
    EXPECT_EQ(*current, state_.layouts["recipient_ruvo_3"]);
}

struct ImportFailure {
    const char* name;
    const char* bytes;  // nullptr: no such file
    std::string message;  // the whole message, or its start when `prefix_only`
    bool prefix_only;
};

TEST_F(ProfileImport, FailuresChangeNothing)
{
    const std::string not_a_profile =
        "Plik nie wygląda na poprawny profil.\nPotrzebne są sekcje: recipient, layout i layout_name.";
    const QString missing = outside("missing.json");
    const QString broken = outside("broken.json");
    const std::string deep = R"({"recipient": {"name": "Deep"}, "layout": )" + test::nested_json(80000, true) + "}";
    const ImportFailure cases[] = {
        {"nested too deep", deep.c_str(),
         "Nie udało się odczytać pliku profilu.\nPlik „" + QDir::toNativeSeparators(broken).toStdString() +
             "” nie zawiera poprawnego JSON: tablice i obiekty są zagnieżdżone głębiej niż 100 poziomów.",
         false},
        {"no such file", nullptr,
         "Nie udało się odczytać pliku profilu.\nNie można odczytać pliku „" +
             QDir::toNativeSeparators(missing).toStdString() + "”: plik nie istnieje.",
         false},
        {"syntax error", "{\"recipient\": {}, \"layout\": {}",
         "Nie udało się odczytać pliku profilu.\nPlik „" + QDir::toNativeSeparators(broken).toStdString() +
             "” nie zawiera poprawnego JSON: błąd składni w wierszu 1, kolumnie 31.",
         false},
        {"a list", "[{\"recipient\": {}, \"layout\": {}}]", not_a_profile, false},
        {"no recipient", R"({"layout_name": "x", "layout": {}})", not_a_profile, false},
        {"recipient not an object", R"({"recipient": "Acme", "layout": {}})", not_a_profile, false},
        {"no layout", R"({"recipient": {"name": "Acme"}, "layout_name": "x"})", not_a_profile, false},
        {"layout not an object", R"({"recipient": {"name": "Acme"}, "layout": []})", not_a_profile, false},
        {"layout that can't be completed", R"({"recipient": {"name": "Acme"}, "layout": {"texts": []}})",
         "Plik nie wygląda na poprawny profil.\nNiepoprawny układ etykiety: „texts” musi być obiektem JSON, a jest tablica.",
         false},
    };
    for (const ImportFailure& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = c.bytes ? broken : missing;
        if (c.bytes)
            test::write_text(source, c.bytes);
        const std::string stores = store_bytes();
        const QStringList files = QDir(profiles()).entryList(QDir::Files);
        test::WriteRecorder recorder(dir_.path());
        try {
            import_profile_file(state_, source);
            ADD_FAILURE() << "no error";
        } catch (const UserError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        EXPECT_TRUE(recorder.writes().empty());
        EXPECT_EQ(store_bytes(), stores);
        EXPECT_EQ(QDir(profiles()).entryList(QDir::Files), files);
    }
}

TEST_F(ProfileImport, HiddenNameIsMerged)
{
    test::write_text(outside(".acme.json"), GOOD_PROFILE);
    import_profile_file(state_, outside(".acme.json"));
    EXPECT_TRUE(state_.layouts.contains("recipient_acme"));
    EXPECT_EQ(Json::parse(read_file_bytes(state_.paths.recipients_path)).size(), 3u);
}

TEST_F(ProfileImport, NameTheMergeWouldNotReadIsRefusedBeforeCopying)
{
    struct Case {
        const char* name;
        std::string why;
    };
#ifdef Q_OS_WIN
    const std::string letter_case;  // names there match in any letter case
#else
    const std::string letter_case = " (małymi literami)";
#endif
    const std::string not_json = " nie kończy się na „.json”" + letter_case +
                                 ", a program wczytuje z folderu profili tylko takie pliki.";
    const Case cases[] = {
        {"Acme.JSON", "Nazwa „Acme.JSON”" + not_json},
        {"acme.txt", "Nazwa „acme.txt”" + not_json},
        {"acme", "Nazwa „acme”" + not_json},
        {".json", "Nazwa „.json” to samo rozszerzenie, bez nazwy przed „.json”."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
#ifdef Q_OS_WIN
        if (std::string(c.name) == "Acme.JSON")
            continue;  // letter case of names plays no part there
#endif
        test::write_text(outside(c.name), GOOD_PROFILE);
        const std::string stores = store_bytes();
        const QStringList files = QDir(profiles()).entryList(QDir::Files | QDir::Hidden);
        try {
            import_profile_file(state_, outside(c.name));
            ADD_FAILURE() << "no error";
        } catch (const UserError& error) {
            EXPECT_EQ(std::string(error.what()), "Tego pliku nie można wgrać jako profilu.\n" + c.why);
        }
        EXPECT_EQ(store_bytes(), stores);
        EXPECT_EQ(QDir(profiles()).entryList(QDir::Files | QDir::Hidden), files);
    }
}

// The merge after the copy fails (here the recipient store can no longer be read):
// the copy is taken back, an older file of that name comes back as it was.
TEST_F(ProfileImport, FailedMergeTakesTheCopyBack)
{
    for (const bool older_file : {false, true}) {
        SCOPED_TRACE(older_file ? "replacing an older file" : "a new file");
        test::TempDataDir dir;
        AppState state = catalog_test::started_state(make_data_paths(dir.file("data"), {}));
        const QString copy = QDir(state.paths.profiles_dir).filePath("acme.json");
        if (older_file)
            test::write_text(copy, "older");
        const std::string layouts = read_file_bytes(state.paths.layouts_path);
        const Json layouts_in_memory = state.layouts;
        QFile::remove(state.paths.recipients_path);
        QDir().mkpath(state.paths.recipients_path);
        test::write_text(dir.file("downloads/acme.json"), GOOD_PROFILE);
        EXPECT_THROW(import_profile_file(state, dir.file("downloads/acme.json")), UserError);
        if (older_file)
            EXPECT_EQ(read_file_bytes(copy), "older");
        else
            EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_EQ(read_file_bytes(state.paths.layouts_path), layouts);
        EXPECT_EQ(state.layouts, layouts_in_memory);
    }
}

TEST_F(ProfileImport, FileAlreadyInTheProfilesFolderIsACopyFailure)
{
    const QString inside = QDir(profiles()).filePath("acme.json");
    test::write_text(inside, GOOD_PROFILE);
    const std::string stores = store_bytes();
    for (const QString& chosen : {inside, QDir(profiles()).filePath("../profiles/acme.json")}) {
        SCOPED_TRACE(chosen.toStdString());
        try {
            import_profile_file(state_, chosen);
            ADD_FAILURE() << "no error";
        } catch (const UserError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("Nie udało się skopiować profilu do folderu programu.\n", 0), 0u) << message;
            EXPECT_NE(message.find("to już jest plik w folderze profili."), std::string::npos) << message;
        }
    }
    EXPECT_EQ(read_file_bytes(inside), GOOD_PROFILE);
    EXPECT_EQ(store_bytes(), stores);
}

TEST_F(ProfileImport, ProfilesFolderThatCannotBeMadeIsACopyFailure)
{
    test::write_text(outside("acme.json"), GOOD_PROFILE);
    QDir(profiles()).removeRecursively();
    test::write_file_bytes(profiles(), "a file where the folder should be");
    try {
        import_profile_file(state_, outside("acme.json"));
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Nie udało się skopiować profilu do folderu programu.\n", 0), 0u);
    }
}

}  // namespace
}  // namespace zelvor
