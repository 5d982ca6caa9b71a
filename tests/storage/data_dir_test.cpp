#include "storage/data_dir.h"

#include "core/user_error.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace zelvor {
namespace {

struct DirCase {
    const char* name;
    bool windows;
    const char* override_dir;
    const char* local_app_data;
    const char* expected;
};

TEST(DataDir, FollowsThePlatformRule)
{
    const DirCase cases[] = {
        {"elsewhere: home's .local/share", false, "", "C:/ignored", "/home/ola/.local/share/ZelvorGS1/data"},
        {"Windows: LOCALAPPDATA", true, "", "C:/Users/ola/AppData/Local",
         "C:/Users/ola/AppData/Local/ZelvorGS1/data"},
        {"Windows: empty LOCALAPPDATA counts as unset", true, "", "", "/home/ola/AppData/Local/ZelvorGS1/data"},
        {"override wins on Windows", true, "/srv/zelvor", "C:/x", "/srv/zelvor"},
        {"override wins elsewhere", false, "/srv/zelvor/", "", "/srv/zelvor"},
    };
    // Both system inputs are passed in each row, so a row also shows which one is ignored: the
    // first has a LOCALAPPDATA value but is not Windows. The last row shows that a trailing slash
    // of the override is dropped.
    for (const DirCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(user_data_dir_for(c.windows, c.override_dir, c.local_app_data, "/home/ola").toStdString(),
                  c.expected);
    }
}

// Changes an environment variable for one test and puts it back.
TEST(DataDir, VariableNamesTheDirectoryAndItIsCreated)
{
    test::TempDataDir root;
    const QString wanted = root.file("a/b/data");
    test::ScopedEnvironmentVariable variable("ZELVOR_GS1_DATA_DIR", wanted.toUtf8());
    EXPECT_EQ(get_user_data_dir(), QDir::cleanPath(wanted));
    EXPECT_TRUE(QFileInfo(wanted).isDir());
}

#ifndef Q_OS_WIN
TEST(DataDir, EmptyVariableFallsBackToTheHomeFolder)
{
    test::TempDataDir home;
    test::ScopedEnvironmentVariable variable("ZELVOR_GS1_DATA_DIR", "");
    test::ScopedEnvironmentVariable home_variable("HOME", home.path().toUtf8());
    const QString expected = home.file(".local/share/ZelvorGS1/data");
    EXPECT_EQ(get_user_data_dir(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
}
#endif

TEST(DataDir, PathsOfOneDataDirectory)
{
    test::TempDataDir root;
    const QString data = root.file("data");
    const DataPaths paths = make_data_paths(data, "/opt/zelvor");
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_EQ(paths.layouts_path, data + "/layouts.json");
    EXPECT_EQ(paths.recipients_path, data + "/recipients.json");
    EXPECT_EQ(paths.profiles_dir, data + "/profiles");
    EXPECT_EQ(paths.base_dir, "/opt/zelvor");
    EXPECT_FALSE(QFileInfo::exists(paths.profiles_dir));  // made by the operations that use it
}

TEST(DataDir, AFolderThatCannotBeMadeIsAnErrorWithItsReason)
{
    test::TempDataDir root;
    test::write_file_bytes(root.file("plain"), "x");
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"plain/data", "część ścieżki nie jest katalogiem"},
        {"plain/deeper/data", "część ścieżki nie jest katalogiem"},
        {"plain", "to jest plik, a nie katalog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            make_data_paths(root.file(c.path), {});
            FAIL() << "no error";
        } catch (const UserError& error) {
            EXPECT_EQ(std::string(error.what()), "Nie udało się utworzyć katalogu „" +
                                                     QDir::toNativeSeparators(root.file(c.path)).toStdString() +
                                                     "”: " + c.reason + ".");
        }
    }
    // Every missing folder above it is made.
    EXPECT_NO_THROW(make_data_paths(root.file("a/b/c/data"), {}));
    EXPECT_TRUE(QFileInfo(root.file("a/b/c/data")).isDir());
}

}  // namespace
}  // namespace zelvor
