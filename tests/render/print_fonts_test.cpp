#include "core/user_error.h"
#include "render/print_fonts.h"
#include "render/render_test_support.h"
#include "storage/program_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelvor {
namespace {

constexpr double PDF_SCALE = 2240.0 / 840.0;

TEST(PrintFont, SizeIsScaledAndRoundedHalfToEven)
{
    struct Case {
        const char* name;
        Json definition;
        double scale;
        int pixels;
        bool bold;
    };
    const Case cases[] = {
        {"sender 10 at the PDF scale", {"Arial", 10}, PDF_SCALE, 27, false},
        {"receiver 11", {"Arial", 11}, PDF_SCALE, 29, false},
        {"fallback logo 22 bold", {"Arial", 22, "bold"}, PDF_SCALE, 59, true},
        {"HRI 9 at scale x 1.2", {"Arial", 9}, PDF_SCALE * 1.2, 29, false},
        {"HRI 13 bold at scale x 1.2", {"Arial", 13, "bold"}, PDF_SCALE * 1.2, 42, true},
        {"2.5 goes to 2", {"Arial", 2.5}, 1.0, 2, false},
        {"3.5 goes to 4", {"Arial", 3.5}, 1.0, 4, false},
        {"at least one pixel", {"Arial", 0.1}, 1.0, 1, false},
        {"style word in capitals", {"Arial", 10, "BOLD"}, 1.0, 10, true},
        {"another style word", {"Arial", 10, "italic"}, 1.0, 10, false},
        {"family plays no part", {"Times", 10, "Bold"}, 1.0, 10, true},
        {"not an array: 12 whatever the scale", "table_value", PDF_SCALE, 12, false},
        {"one item only", {"Arial"}, PDF_SCALE, 12, false},
        {"null", nullptr, PDF_SCALE, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrintFont font = _print_font(c.definition, c.scale);
        EXPECT_EQ(font.pixel_size, c.pixels);
        EXPECT_EQ(font.font.pixelSize(), c.pixels);
        EXPECT_EQ(font.bold, c.bold);
        EXPECT_EQ(font.font.bold(), c.bold);
    }
}

TEST(PrintFont, SizeThatIsNotANumberIsAnErrorNamingTheKey)
{
    try {
        (void)_print_font(Json::array({"Arial", "12"}), 1.0, "fonts.table_value");
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_STREQ(error.what(), "Niepoprawny układ etykiety: rozmiar czcionki „fonts.table_value” musi być "
                                   "liczbą, a jest: tekst ([\"Arial\",\"12\"]).");
    }
}

// A machine without any of the font files prints with the font built into the
// program, not with Qt's last resort, which may be a font of empty boxes.
TEST(PrintFont, NoLoadableFileGivesTheBuiltInFont)
{
    ASSERT_EQ(builtin_font_family(), "DejaVu Sans");
    const PrintFont font = print_font_from_files({"no-such-font-file.ttf"}, 40, false);
    EXPECT_EQ(font.font.family(), builtin_font_family());
    const auto glyph = [&](const QString& text) {
        QImage image(60, 60, QImage::Format_Grayscale8);
        image.fill(255);
        QPainter painter(&image);
        painter.setFont(font.font);
        painter.drawText(5, 50, text);
        return image;
    };
    EXPECT_NE(glyph("0"), glyph("8"));  // in a font of empty boxes every glyph looks alike
    EXPECT_NE(glyph("8"), glyph(" "));
    EXPECT_TRUE(QFontDatabase::families().contains(builtin_font_family()));  // the preview finds it too
}

TEST(PrintFont, FirstLoadableFileOfTheListWins)
{
    QString first_found;
    for (const QString& name : PRINT_REGULAR_FONT_FILES)
        if (first_found.isEmpty())
            first_found = find_font_file(name);
    if (first_found.isEmpty())
        GTEST_SKIP() << "no print font file on this machine";
    const QString family = loaded_font_family(PRINT_REGULAR_FONT_FILES);
    ASSERT_FALSE(family.isEmpty());
    EXPECT_EQ(loaded_font_family(PRINT_REGULAR_FONT_FILES), family);  // remembered
    EXPECT_EQ(QFontInfo(print_font_of_size(20, false).font).family(), family);
}

TEST(PrintFont, NoLoadableFileLeavesTheDefaultFont)
{
    EXPECT_TRUE(loaded_font_family({"no-such-font-file.ttf", "neither-this.ttf"}).isEmpty());
}

TEST(FontFileLookup, TheProgramsOwnFolderThenTheSystemFoldersNeverTheWorkingFolder)
{
    const QString system_file = find_font_file("DejaVuSans.ttf");
    if (system_file.isEmpty())
        GTEST_SKIP() << "DejaVuSans.ttf is not installed";
    EXPECT_EQ(QFileInfo(system_file).fileName(), "DejaVuSans.ttf");
    bool in_a_font_folder = false;
    for (const QString& folder : system_font_directories())
        in_a_font_folder = in_a_font_folder || system_file.startsWith(folder + "/");
    EXPECT_TRUE(in_a_font_folder) << system_file.toStdString();
    EXPECT_EQ(program_font_directory(), program_files_dir(QCoreApplication::applicationDirPath()));

    // A file of that name in the working folder is not looked at.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(system_file, dir.filePath("DejaVuSans.ttf")));
    ASSERT_TRUE(QFile::copy(system_file, dir.filePath("planted-only-here.ttf")));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString found = find_font_file("DejaVuSans.ttf");
    const QString planted = find_font_file("planted-only-here.ttf");
    QDir::setCurrent(previous);
    EXPECT_EQ(found, system_file);
    EXPECT_TRUE(planted.isEmpty()) << planted.toStdString();

    EXPECT_TRUE(find_font_file("surely-not-a-font-0123.ttf").isEmpty());
    EXPECT_TRUE(find_font_file("").isEmpty());
}

}  // namespace
}  // namespace zelvor
