/*
 * Checks that a file is replaced as a whole or not at all: bytes go to a part file beside the
 * target, and commit() puts them in the target's place. The inner blocks matter, because the
 * AtomicFile must be destroyed before the folder is inspected for leftovers.
 */
#include "storage/atomic_file.h"

#include "storage/store_test_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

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

TEST(AtomicFile, AFolderThatIsMissingFailsAtCreation)
{
    test::TempDataDir dir;
    try {
        AtomicFile file(dir.file("missing/store.json"));
        // Reached only if the constructor did not throw; the missing folder must be noticed there,
        // before a byte is written.
        FAIL() << "created " << file.part_path().toStdString();
    } catch (const AtomicFileError& error) {
        EXPECT_EQ(error.stage(), AtomicFileError::Stage::create);
        EXPECT_FALSE(error.reason().isEmpty());
    }
}

}  // namespace
}  // namespace zelvor
