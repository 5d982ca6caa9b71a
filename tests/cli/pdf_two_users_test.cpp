// Two users of one machine print in turn without --output: each writes
// gs1_labels_print.pdf in a folder of its own under the shared temporary
// folder, so neither locks the other out, and a folder another user prepared
// under that name is refused. The test run is root; the second user is an
// unprivileged uid reached through setpriv.

#include "print/pdf_test_reader.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zelvor {
namespace {

#ifndef _WIN32

constexpr int OTHER_UID = 65534;
constexpr int THIRD_UID = 65533;

class PdfTwoUsers : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to run the program as a second user";
        if (QStandardPaths::findExecutable("setpriv").isEmpty())
            GTEST_SKIP() << "setpriv (util-linux) is not installed";
        ASSERT_TRUE(shared_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(shared_.path()).constData(), 01777), 0);
    }

    QString shared() const { return shared_.path(); }

    // A folder of `uid`'s own in the shared folder (data directory, home, runtime folder).
    QString home_of(int uid) const
    {
        const QString home = QDir(shared()).filePath(QStringLiteral("home-%1").arg(uid));
        EXPECT_TRUE(QDir().mkpath(home));
        EXPECT_EQ(::chown(QFile::encodeName(home).constData(), static_cast<uid_t>(uid), static_cast<gid_t>(uid)), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(home).constData(), 0700), 0);
        return home;
    }

    // `pdf` of a one-pallet batch without --output, as `uid` (0: the test's own root).
    test::CliResult print_as(int uid) const
    {
        const QString home = home_of(uid);
        const QStringList cli_args{qEnvironmentVariable("ZELVOR_CLI"), "--data-dir", home + "/data", "pdf",
                                   "--recipient", "Molkerei Kelvardin eG", "--field", "pallets=1"};
        const QStringList environment{"TMPDIR=" + shared(), "HOME=" + home, "XDG_RUNTIME_DIR=" + home};
        if (uid == 0)
            return test::run_executable(cli_args.first(), cli_args.mid(1), environment);
        const QString id = QString::number(uid);
        return test::run_executable("setpriv", QStringList{"--reuid=" + id, "--regid=" + id, "--clear-groups"} + cli_args,
                                    environment);
    }

    QString pdf_of(int uid) const
    {
        return QDir(shared()).filePath(QStringLiteral("zelvor-gs1-%1/gs1_labels_print.pdf").arg(uid));
    }

    QTemporaryDir shared_;
};

TEST_F(PdfTwoUsers, EachUserPrintsIntoAFolderOfItsOwn)
{
    // Root first, as a run under sudo would: the next user used to be locked out.
    for (const int uid : {0, OTHER_UID, 0, OTHER_UID}) {
        SCOPED_TRACE(uid);
        const test::CliResult result = print_as(uid);
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.out, pdf_of(uid).toStdString() + "\n");
        EXPECT_EQ(test::PdfTestFile(test::read_file_bytes(pdf_of(uid))).pages().size(), 1u);
        struct stat folder {};
        ASSERT_EQ(::lstat(QFile::encodeName(QDir(shared()).filePath(QStringLiteral("zelvor-gs1-%1").arg(uid))).constData(),
                          &folder),
                  0);
        EXPECT_TRUE(S_ISDIR(folder.st_mode));
        EXPECT_EQ(folder.st_uid, static_cast<uid_t>(uid));
        EXPECT_EQ(folder.st_mode & 07777, 0700u);
    }
    EXPECT_FALSE(QFile::exists(QDir(shared()).filePath("gs1_labels_print.pdf")));
}

TEST_F(PdfTwoUsers, AFolderPreparedByAnotherUserIsRefused)
{
    // Root prepares the third user's folder name in advance.
    const QString prepared = QDir(shared()).filePath(QStringLiteral("zelvor-gs1-%1").arg(THIRD_UID));
    ASSERT_TRUE(QDir().mkdir(prepared));
    ASSERT_EQ(::chmod(QFile::encodeName(prepared).constData(), 0777), 0);
    const test::CliResult result = print_as(THIRD_UID);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Nie można użyć folderu tymczasowego „" + prepared.toStdString() +
                              "”: należy do innego użytkownika. Usuń go albo ustaw zmienną TMPDIR na własny folder.\n");
    EXPECT_TRUE(QDir(prepared).isEmpty());
}

#endif

}  // namespace
}  // namespace zelvor
