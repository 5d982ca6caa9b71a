#include "storage/atomic_file.h"

#include "storage/store_test_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <string>

namespace zelvor {
namespace {

// Hidden files are listed too, so a part file with a leading dot would not escape the checks.
QStringList folder_entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(AtomicFile, ReplacesTheTargetKeepsItsPermissionsAndLeavesNoPartFile)
{
    test::TempDataDir dir;
    const QString target = dir.file("store.json");
    test::write_text(target, "old");
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(target, permissions));

    test::WriteRecorder recorder(dir.path());
    {
        AtomicFile file(target);
        // The part file shares the target's folder, hence normally its file system, where a rename
        // can swap the files in one step.
        EXPECT_EQ(QFileInfo(file.part_path()).absolutePath(), QFileInfo(target).absolutePath());
        file.write("new", 3);
        EXPECT_EQ(test::read_file_bytes(target), "old");  // nothing shows before the commit
        file.commit();
    }
    EXPECT_EQ(test::read_file_bytes(target), "new");
    EXPECT_EQ(folder_entries(dir.path()), QStringList{"store.json"});
    // One entry: the observer hears of the finished target, not of the part file.
    EXPECT_EQ(recorder.writes(), std::vector<std::string>{"store.json"});
#ifndef _WIN32
    // Owner, group and others; the "user" bits are only the current user's view.
    EXPECT_EQ(QFileInfo(target).permissions() & 0xF0FF, permissions & 0xF0FF);
#endif
}

TEST(AtomicFile, AnUncommittedFileLeavesTheOldOneAndNoPartFile)
{
    test::TempDataDir dir;
    const QString target = dir.file("out.pdf");
    test::write_text(target, "old");
    test::WriteRecorder recorder(dir.path());
    {
        AtomicFile file(target);
        // Leaving the block without commit() discards the four bytes.
        file.write("half", 4);
    }
    EXPECT_EQ(test::read_file_bytes(target), "old");
    EXPECT_EQ(folder_entries(dir.path()), QStringList{"out.pdf"});
    EXPECT_TRUE(recorder.writes().empty());
}

TEST(AtomicFile, ATargetThatCannotBeAFileFailsAtCreationSayingWhy)
{
    test::TempDataDir dir;
    test::write_file_bytes(dir.file("plain"), "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.pdf"));
    const struct {
        const char* target;
        const char* reason;
    } cases[] = {
        {"missing/store.json", "katalog nie istnieje"},
        {"folder.pdf", "to jest katalog, a nie plik"},
        {"plain/store.json", "część ścieżki nie jest katalogiem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        for (const AtomicFile::PartLock lock : {AtomicFile::PartLock::none, AtomicFile::PartLock::held}) {
            try {
                AtomicFile file(dir.file(c.target), lock);
                FAIL() << "created " << file.part_path().toStdString();
            } catch (const AtomicFileError& error) {
                EXPECT_EQ(error.stage(), AtomicFileError::Stage::create);
                EXPECT_EQ(error.reason(), QString::fromUtf8(c.reason));
            }
        }
    }
    EXPECT_EQ(folder_entries(dir.path()), QStringList{"plain"});  // no part file, no lock file
    EXPECT_TRUE(QDir(dir.file("folder.pdf")).isEmpty());
}

TEST(AtomicFile, AHeldPartLockLastsAsLongAsThePartFile)
{
    test::TempDataDir dir;
    const QString target = dir.file("out.pdf");
    {
        AtomicFile file(target, AtomicFile::PartLock::held);
        const QString lock_path = part_file_lock_path(file.part_path());
        EXPECT_TRUE(QFileInfo::exists(lock_path));
        QLockFile other_run(lock_path);
        other_run.setStaleLockTime(0);
        EXPECT_FALSE(other_run.tryLock(0));  // this run still lives
        file.write("pdf", 3);
        file.commit();
    }
    EXPECT_EQ(folder_entries(dir.path()), QStringList{"out.pdf"});
    {
        AtomicFile file(target, AtomicFile::PartLock::held);
        file.write("half", 4);
    }
    EXPECT_EQ(folder_entries(dir.path()), QStringList{"out.pdf"});
    EXPECT_EQ(test::read_file_bytes(target), "pdf");
}

}  // namespace
}  // namespace zelvor
