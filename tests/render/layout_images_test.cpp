#include "render/company_logo.h"
#include "render/image_file.h"
#include "render/layout_images.h"
#include "render/render_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace zelvor {
namespace {

QImage some_logo()
{
    QImage logo(149, 149, QImage::Format_ARGB32);
    logo.fill(QColor(10, 120, 30, 200));
    return logo;
}

TEST(ImageElementBase, OnlyTheLogoSourceWithALoadedLogo)
{
    const QImage logo = some_logo();
    EXPECT_EQ(_get_image_element_base({{"source", "zelvor_logo"}}, logo).cacheKey(), logo.cacheKey());
    EXPECT_FALSE(_get_image_element_base({{"source", "  zelvor_logo "}}, logo).isNull());
    EXPECT_TRUE(_get_image_element_base({{"source", "zelvor_logo"}}, QImage()).isNull());
    EXPECT_TRUE(_get_image_element_base({{"source", "product"}}, logo).isNull());
    EXPECT_TRUE(_get_image_element_base(Json::object(), logo).isNull());
}

TEST(LayoutBackground, ExistingTrimmedPathOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("back.png");
    QImage(4, 4, QImage::Format_RGB32).save(file);
    EXPECT_EQ(_get_layout_background_path({{"background_image_path", "  " + file.toStdString() + " "}}), file);
    EXPECT_TRUE(_get_layout_background_path({{"background_image_path", dir.filePath("none.png").toStdString()}})
                    .isEmpty());
    EXPECT_TRUE(_get_layout_background_path({{"background_image_path", "   "}}).isEmpty());
    EXPECT_TRUE(_get_layout_background_path(Json::object()).isEmpty());

    // Relative paths count from the working directory.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString relative = _get_layout_background_path({{"background_image_path", "back.png"}});
    QDir::setCurrent(previous);
    EXPECT_EQ(relative, "back.png");
}

TEST(CompanyLogo, ResizedToExactly149SquareWithTransparency)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage wide(300, 100, QImage::Format_RGB32);
    wide.fill(QColor(200, 10, 10));
    ASSERT_TRUE(wide.save(dir.filePath("zelvor.png")));
    const QImage logo = load_logo(dir.path());
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(149, 149));
    EXPECT_TRUE(logo.hasAlphaChannel());
    EXPECT_EQ(logo.pixelColor(70, 70), QColor(200, 10, 10));
}

TEST(CompanyLogo, MissingOrBrokenFileGivesNoLogo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(load_logo(dir.path()).isNull());
    QFile broken(dir.filePath("zelvor.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture at all");
    broken.close();
    EXPECT_TRUE(load_logo(dir.path()).isNull());
}

// A background or logo path may name anything: only regular image files of a
// usable size are decoded, and nothing blocks on a FIFO.
TEST(ImageFile, OnlyRegularFilesOfAUsableSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage small(8, 4, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(dir.filePath("small.png")));
    EXPECT_EQ(read_image_file(dir.filePath("small.png")).size(), QSize(8, 4));

    QImage huge(9000, 8000, QImage::Format_Mono);  // 72 megapixels, a small file
    huge.fill(1);
    ASSERT_TRUE(huge.save(dir.filePath("huge.png")));
    EXPECT_TRUE(read_image_file(dir.filePath("huge.png")).isNull());

    QFile big(dir.filePath("big.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray::fromHex("89504E470D0A1A0A"));
    ASSERT_TRUE(big.resize(MAX_IMAGE_FILE_BYTES + 1));
    big.close();
    EXPECT_TRUE(read_image_file(dir.filePath("big.png")).isNull());
#ifndef Q_OS_WIN
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.png")).constData(), 0600), 0);
    EXPECT_TRUE(read_image_file(dir.filePath("fifo.png")).isNull());
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.png")));
    EXPECT_TRUE(read_image_file(dir.filePath("zero.png")).isNull());
#endif
}

}  // namespace
}  // namespace zelvor
