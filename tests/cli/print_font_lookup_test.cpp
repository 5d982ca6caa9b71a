// The print font comes from the program's own folder and the system's font
// folders, never from the folder the command is started in: the same command
// prints the same label wherever it runs.

#include "render/print_fonts.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <utility>

namespace zelvor {
namespace {

// A font that prints visibly unlike the print font (DejaVu Sans where no Arial
// is installed, Arial on Windows), for every name the print font is looked up by.
bool plant_other_font(const QString& folder)
{
    const std::pair<const char*, const char*> candidates[] = {
        {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"},
        {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf"},
        {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},  // all a Wine prefix of the tests has besides
    };
    for (const auto& [regular_name, bold_name] : candidates) {
        const QString regular = find_font_file(regular_name);
        const QString bold = find_font_file(bold_name);
        if (regular.isEmpty() || bold.isEmpty())
            continue;
        // On Windows "arial.ttf" and "Arial.ttf" are one file.
        const auto plant = [&folder](const QString& font, const QStringList& names) {
            for (const QString& name : names) {
                const QString target = QDir(folder).filePath(name);
                if (!QFile::exists(target) && !QFile::copy(font, target))
                    return false;
            }
            return true;
        };
        return plant(regular, PRINT_REGULAR_FONT_FILES) && plant(bold, PRINT_BOLD_FONT_FILES);
    }
    return false;
}

class PrintFontLookup : public ::testing::Test {
protected:
    // The Kelvardin label rendered by `program`, started in `folder`.
    QImage render_in(const QString& folder, const QString& program, const char* name)
    {
        const QString output = out_dir.file(name);
        const QStringList args{"--data-dir", data_dir.path(), "render", "--recipient", "Molkerei Kelvardin eG",
                               "--output", output};
        const QString previous = QDir::currentPath();
        EXPECT_TRUE(QDir::setCurrent(folder));
        const test::CliResult result =
            test::run_executable(program, args, {"XDG_RUNTIME_DIR=" + runtime_dir.path()});
        QDir::setCurrent(previous);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return QImage(output).convertToFormat(QImage::Format_RGB32);
    }

    QString cli() const { return qEnvironmentVariable("ZELVOR_CLI"); }

    test::TempDataDir data_dir;
    test::TempDataDir out_dir;
    test::TempDataDir runtime_dir;
    test::TempDataDir planted_dir;
    test::TempDataDir plain_dir;
};

TEST_F(PrintFontLookup, AFontInTheWorkingFolderChangesNothing)
{
    if (!plant_other_font(planted_dir.path()))
        GTEST_SKIP() << "no other font (fonts-dejavu-core, fonts-liberation) to plant";
    const QImage planted = render_in(planted_dir.path(), cli(), "planted.png");
    const QImage plain = render_in(plain_dir.path(), cli(), "plain.png");
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(planted, plain);
}

#ifndef Q_OS_WIN
// The planted files are fonts the label would show: beside the program they
// are used. (A copied Windows program would also need its DLLs and plugins.)
TEST_F(PrintFontLookup, AFontBesideTheProgramIsUsed)
{
    test::TempDataDir with_fonts;
    test::TempDataDir without_fonts;
    if (!plant_other_font(with_fonts.path()))
        GTEST_SKIP() << "no other font (fonts-dejavu-core, fonts-liberation) to plant";
    const QString logo = QFileInfo(cli()).dir().filePath("zelvor.png");
    for (const test::TempDataDir* folder : {&with_fonts, &without_fonts}) {
        ASSERT_TRUE(QFile::copy(cli(), folder->file("zelvor-gs1-cli")));
        ASSERT_TRUE(QFile::copy(logo, folder->file("zelvor.png")));
    }
    const QImage beside = render_in(plain_dir.path(), with_fonts.file("zelvor-gs1-cli"), "beside.png");
    const QImage usual = render_in(plain_dir.path(), without_fonts.file("zelvor-gs1-cli"), "usual.png");
    const QImage built = render_in(plain_dir.path(), cli(), "built.png");
    ASSERT_FALSE(beside.isNull());
    ASSERT_FALSE(usual.isNull());
    EXPECT_EQ(usual, built);
    EXPECT_NE(beside, usual);
}
#endif

}  // namespace
}  // namespace zelvor
