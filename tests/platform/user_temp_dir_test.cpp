// The user's own temporary folder: the system's one where only the user may
// write, a folder of the user's alone under a shared one, and nothing that
// someone else prepared under that name.

#include "core/user_error.h"
#include "platform/user_temp_dir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zelvor {
namespace {

#ifdef _WIN32
TEST(UserTempDir, TheUsersTempFolderIsUsedAsItIs)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    EXPECT_EQ(user_temp_dir_under(base.path()), base.path());
    EXPECT_EQ(user_temp_dir(), QDir::tempPath());
}
#else

struct stat status_of(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

class UserTempDir : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(base_.isValid()); }
    QString base() const { return base_.path(); }
    QString own() const { return QDir(base()).filePath(user_temp_folder_name()); }
    // The base as /tmp is: everyone may write, only the owner of an entry may remove it.
    void share_base() const { ASSERT_EQ(::chmod(QFile::encodeName(base()).constData(), 01777), 0); }

    QTemporaryDir base_;
};

TEST_F(UserTempDir, AFolderOnlyTheUserMayWriteToIsUsedAsItIs)
{
    ASSERT_EQ(::chmod(QFile::encodeName(base()).constData(), 0755), 0);
    EXPECT_EQ(user_temp_dir_under(base()), base());
    EXPECT_TRUE(QDir(base()).isEmpty());
}

TEST_F(UserTempDir, UnderASharedFolderTheUserGetsAFolderOfItsOwn)
{
    share_base();
    const mode_t previous_mask = ::umask(0);  // the folder is 0700 whatever the umask
    const QString folder = user_temp_dir_under(base());
    ::umask(previous_mask);
    EXPECT_EQ(folder, QDir(base()).filePath(QStringLiteral("zelvor-gs1-%1").arg(geteuid())));
    const struct stat info = status_of(folder);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, geteuid());
    EXPECT_EQ(user_temp_dir_under(base()), folder);  // found again, not made twice
}

TEST_F(UserTempDir, TheUsersOwnFolderMayBeReadableByOthers)
{
    share_base();
    ASSERT_TRUE(QDir(base()).mkdir(user_temp_folder_name()));
    ASSERT_EQ(::chmod(QFile::encodeName(own()).constData(), 0755), 0);
    EXPECT_EQ(user_temp_dir_under(base()), own());
}

// The message for a refused name under a shared folder.
std::string refusal(const QString& path, const std::string& reason)
{
    return "Nie można użyć folderu tymczasowego „" + path.toStdString() + "”: " + reason +
           ". Usuń go albo ustaw zmienną TMPDIR na własny folder.";
}

void expect_refused(const QString& shared, const std::string& message)
{
    try {
        (void)user_temp_dir_under(shared);
        ADD_FAILURE() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()), message);
    }
}

struct PlantedCase {
    const char* name;
    std::function<bool(const QString& path, const QString& elsewhere)> plant;
    std::string reason;
};

TEST_F(UserTempDir, ANameSomeoneElsePreparedIsRefused)
{
    const PlantedCase cases[] = {
        {"a link to a folder of the user's own",
         [](const QString& path, const QString& elsewhere) { return QFile::link(elsewhere, path); },
         "to jest dowiązanie symboliczne, a nie folder"},
        {"a dangling link",
         [](const QString& path, const QString& elsewhere) { return QFile::link(elsewhere + "/gone", path); },
         "to jest dowiązanie symboliczne, a nie folder"},
        {"a file",
         [](const QString& path, const QString&) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly);
         },
         "to nie jest folder"},
        {"a folder others may write to",
         [](const QString& path, const QString&) {
             return QDir().mkdir(path) && ::chmod(QFile::encodeName(path).constData(), 0777) == 0;
         },
         "mogą w nim pisać inni użytkownicy"},
    };
    for (const PlantedCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir shared;
        QTemporaryDir elsewhere;
        ASSERT_TRUE(shared.isValid() && elsewhere.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
        const QString path = QDir(shared.path()).filePath(user_temp_folder_name());
        ASSERT_TRUE(c.plant(path, elsewhere.path()));
        expect_refused(shared.path(), refusal(path, c.reason));
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());  // nothing went through the link
    }
}

TEST_F(UserTempDir, AnotherUsersFolderIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    share_base();
    ASSERT_TRUE(QDir(base()).mkdir(user_temp_folder_name()));
    ASSERT_EQ(::chown(QFile::encodeName(own()).constData(), 65534, 65534), 0);
    expect_refused(base(), refusal(own(), "należy do innego użytkownika"));
}

TEST_F(UserTempDir, AFolderThatCannotBeMadeIsAnErrorNamingIt)
{
    const QString missing = QDir(base()).filePath("missing");
    try {
        (void)user_temp_dir_under(missing);
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()), "Nie udało się utworzyć folderu tymczasowego „" + missing.toStdString() + "/" +
                                                 user_temp_folder_name().toStdString() +
                                                 "”: plik lub katalog nie istnieje.");
    }
}
#endif

}  // namespace
}  // namespace zelvor
