// The store commands of zelvor-gs1-cli, run as a user would run them.

#include "storage/json_file.h"
#include "storage/store_test_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace zelvor {
namespace {

using test::read_file_bytes;

class StoreCommands : public ::testing::Test {
protected:
    QString data() const { return dir_.file("data"); }
    // A runtime folder keeps Qt's start-up notes off standard error.
    QStringList environment(const QStringList& more = {}) const
    {
        return QStringList{"XDG_RUNTIME_DIR=" + runtime_.path()} + more;
    }
    test::CliResult run(const QStringList& args) const
    {
        return test::run_cli(QStringList{"--data-dir", data()} + args, environment());
    }
    test::TempDataDir dir_;
    test::TempDataDir runtime_;
};

TEST_F(StoreCommands, RecipientsInStoreOrder)
{
    const test::CliResult first = run({"recipients"});
    EXPECT_EQ(first.exit_code, 0);
    EXPECT_EQ(first.out, "Molkerei Kelvardin eG\nruvo\n");
    EXPECT_EQ(first.err, "");

    test::write_file_bytes(dir_.file("data/recipients.json"),
                           R"([{"name": "Zakład Łódź", "template": ""}, {"name": "ruvo"}])");
    const test::CliResult second = run({"recipients"});
    EXPECT_EQ(second.exit_code, 0);
    EXPECT_EQ(second.out, "Zakład Łódź\nruvo\nMolkerei Kelvardin eG\n");
}

TEST_F(StoreCommands, LayoutOfARecipient)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ruvo", "store/profile_ruvo.json"},
        {"Molkerei Kelvardin eG", "store/profile_kelvardin.json"},
    };
    for (const auto& [name, fixture] : cases) {
        SCOPED_TRACE(name);
        const test::CliResult result = run({"layout", "--recipient", name});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.out, store_json_text(test::fixture_json(fixture)["layout"]) + "\n");
    }
}

TEST_F(StoreCommands, LayoutIsCompletedInTheRecipientsContext)
{
    // An elements layout of another recipient: the ruvo repair applies only when
    // the recipient's own context holds (here through its name).
    const char* profile =
        R"({"recipient": {"name": "%1"}, "layout_name": "elements_%2",
            "layout": {"page": {"page_w": 592}, "mode": "elements",
                       "elements": [{"id": "barcode_1", "type": "barcode", "y": 1}]}})";
    test::write_text(dir_.file("data/profiles/a.json"), QString(profile).arg("Acme", "a").toStdString());
    test::write_text(dir_.file("data/profiles/b.json"), QString(profile).arg("Ruvo Polska", "b").toStdString());

    const Json acme = Json::parse(run({"layout", "--recipient", "Acme"}).out);
    EXPECT_EQ(acme["elements"].dump(), R"([{"id":"barcode_1","type":"barcode","y":1}])");
    const Json ruvo = Json::parse(run({"layout", "--recipient", "Ruvo Polska"}).out);
    ASSERT_EQ(ruvo["elements"].size(), 4u);
    EXPECT_EQ(ruvo["elements"][0]["y"], 572);
    // Its texts were filled when the start-up merged the profile, before any
    // recipient was selected: the German set.
    EXPECT_EQ(ruvo["texts"]["ean_label"], "EAN");
}

TEST_F(StoreCommands, WrongCalls)
{
    const test::CliResult unknown = run({"layout", "--recipient", "Nobody"});
    EXPECT_EQ(unknown.exit_code, 1);
    EXPECT_EQ(unknown.err, "Nie ma odbiorcy o nazwie „Nobody” w recipients.json.\n");
    EXPECT_EQ(unknown.out, "");

    for (const QStringList& args : {QStringList{"layout"}, QStringList{"layout", "--recipient"},
                                    QStringList{"recipients", "extra"}, QStringList{"import"},
                                    QStringList{"layout", "--name", "ruvo"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const test::CliResult result = run(args);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_NE(result.err.find("Użycie: zelvor-gs1-cli"), std::string::npos);
    }
}

TEST_F(StoreCommands, ImportAsTheWindowsButtonDoes)
{
    const QString source = dir_.file("Acme.json");
    test::write_file_bytes(source, R"({"recipient": {"name": "Acme", "template": "recipient_acme"}, "layout": {}})");
    const test::CliResult result = run({"import", source});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const QString copied = QDir(data()).filePath("profiles/Acme.json");
    EXPECT_EQ(result.out, "Profil został zapisany tutaj:\n" + QDir::toNativeSeparators(copied).toStdString() +
                              "\n\nPo restarcie programu też będzie dostępny.\n");
    EXPECT_EQ(read_file_bytes(copied), read_file_bytes(source));
    EXPECT_EQ(run({"recipients"}).out, "Molkerei Kelvardin eG\nruvo\nAcme\n");

    // A failed check copies nothing.
    test::write_file_bytes(dir_.file("bad.json"), "[]");
    const test::CliResult bad = run({"import", dir_.file("bad.json")});
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_EQ(bad.err, "Plik nie wygląda na poprawny profil.\nPotrzebne są sekcje: recipient, layout i layout_name.\n");
    EXPECT_FALSE(QFileInfo::exists(QDir(data()).filePath("profiles/bad.json")));
}

TEST_F(StoreCommands, BrokenStoreStopsEveryCommand)
{
    run({"recipients"});
    const QString store = dir_.file("data/recipients.json");
    const std::string broken = "[{\"name\": \"ruvo\"}, {\"template\": \"x\"}]";
    test::write_file_bytes(store, broken);
    for (const QStringList& args : {QStringList{"recipients"}, QStringList{"layout", "--recipient", "ruvo"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const test::CliResult result = run(args);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, "Plik „" + QDir::toNativeSeparators(store).toStdString() +
                                  "” ma niepoprawną zawartość: odbiorca nr 2 nie ma pola „name”.\n");
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(read_file_bytes(store), broken);
}

TEST_F(StoreCommands, DataDirectoryFromTheVariableUnlessTheOptionIsGiven)
{
    test::TempDataDir other;
    const test::CliResult by_variable =
        test::run_cli({"recipients"}, environment({"ZELVOR_GS1_DATA_DIR=" + other.file("from_variable")}));
    EXPECT_EQ(by_variable.exit_code, 0) << by_variable.err;
    EXPECT_TRUE(QFileInfo::exists(other.file("from_variable/recipients.json")));

    const test::CliResult by_option = test::run_cli(
        {"--data-dir", other.file("from_option"), "recipients"},
        environment({"ZELVOR_GS1_DATA_DIR=" + other.file("unused")}));
    EXPECT_EQ(by_option.exit_code, 0) << by_option.err;
    EXPECT_TRUE(QFileInfo::exists(other.file("from_option/layouts.json")));
    EXPECT_FALSE(QFileInfo::exists(other.file("unused")));
}

}  // namespace
}  // namespace zelvor
