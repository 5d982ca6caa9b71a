#include "storage/program_files.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace zelvor {
namespace {

// A prefix as `cmake --install` lays it out: bin/ for the programs, share/zelvor-gs1/ for their files.
struct FilesCase {
    const char* name;
    std::vector<const char*> files;  // made under the prefix; a name ending in / is a folder
    const char* expected;            // relative to the prefix
};

TEST(ProgramFiles, TheProgramsFolderFirstThenTheInstalledDataFolder)
{
    const FilesCase cases[] = {
        {"a copied folder: the logo beside the program", {"bin/zelvor.png", "share/zelvor-gs1/zelvor.png"}, "bin"},
        {"the icon alone beside the program", {"bin/zelvor.ico", "share/zelvor-gs1/zelvor.png"}, "bin"},
        {"shipped profiles alone beside the program", {"bin/profiles/", "share/zelvor-gs1/zelvor.png"}, "bin"},
        {"installed: nothing beside the program", {"bin/", "share/zelvor-gs1/zelvor.png"}, "share/zelvor-gs1"},
        {"installed without a logo: still the data folder", {"bin/", "share/zelvor-gs1/"}, "share/zelvor-gs1"},
        {"a file named profiles is no shipped folder", {"bin/profiles", "share/zelvor-gs1/"}, "share/zelvor-gs1"},
        {"neither: the program's folder, where the fallbacks apply", {"bin/"}, "bin"},
    };
    for (const FilesCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDataDir prefix;
        for (const QString name : c.files) {
            if (name.endsWith('/'))
                ASSERT_TRUE(QDir().mkpath(prefix.file(name)));
            else {
                ASSERT_TRUE(QDir().mkpath(QFileInfo(prefix.file(name)).path()));
                test::write_file_bytes(prefix.file(name), "x");
            }
        }
        EXPECT_EQ(program_files_dir(prefix.file("bin")), prefix.file(c.expected));
    }
}

}  // namespace
}  // namespace zelvor
