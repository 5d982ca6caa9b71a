// The note an opening error adds when the system's opener is missing.

#include "platform/system_opener.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelvor {
namespace {

#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
TEST(SystemOpener, NothingToMissWhereTheSystemOpensFilesItself)
{
    EXPECT_EQ(missing_system_opener_note(), "");
}
#else
TEST(SystemOpener, NamesXdgOpenOnlyWhenItIsNotOnThePath)
{
    QTemporaryDir with_opener;
    QTemporaryDir without_opener;
    ASSERT_TRUE(with_opener.isValid() && without_opener.isValid());
    QFile opener(with_opener.filePath("xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\n");
    opener.close();
    ASSERT_TRUE(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", without_opener.path().toLocal8Bit());
    const std::string missing = missing_system_opener_note();
    qputenv("PATH", with_opener.path().toLocal8Bit());
    const std::string present = missing_system_opener_note();
    qputenv("PATH", path);

    EXPECT_EQ(missing, "Brak programu xdg-open (pakiet xdg-utils), którym system otwiera pliki i foldery: zainstaluj go.");
    EXPECT_EQ(present, "");
}
#endif

}  // namespace
}  // namespace zelvor
