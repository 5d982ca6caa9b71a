/*
 * Checks the path of pictures to a label: reading an image file, turning it into the square logo,
 * choosing a layout's logo element or background, and placing the logo on the label. Pictures are
 * made in memory or written to a temporary folder that goes away with the test. A picture that
 * can't be used comes back as a null image or an empty path, while a logo scaled too large is
 * reported as a UserError.
 */
#include "core/user_error.h"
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

// Has the 149 x 149 size that load_logo produces, so the tests of choosing and placing need no
// file on disk.
QImage some_logo()
{
    QImage logo(149, 149, QImage::Format_ARGB32);
    logo.fill(QColor(10, 120, 30, 200));
    return logo;
}

TEST(ImageElementBase, OnlyTheLogoSourceWithALoadedLogo)
{
    const QImage logo = some_logo();
    // Equal cache keys mean that the result shares the pixel data of the logo passed in; a
    // converted or deep copy would have a key of its own.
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
    // The working directory belongs to the whole process, so it is put back before the result is
    // checked, and a failed check can't leave later tests in a folder that is about to be deleted.
    // The path itself comes back as written, not made absolute.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString relative = _get_layout_background_path({{"background_image_path", "back.png"}});
    QDir::setCurrent(previous);
    EXPECT_EQ(relative, "back.png");
}

// The 300 x 100 source is stretched to a square without keeping its proportions. It is one flat
// colour, so resampling must leave that colour exact, and it has no alpha channel, so the one
// found on the result was added by load_logo.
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
    // A file that exists but can't be decoded ends like a missing one: a null image and no
    // exception.
    EXPECT_TRUE(load_logo(dir.path()).isNull());
}

// A BMP of 16 x 1,048,576 pixels in 4 MB of run-length data (a run of 16
// pixels of the first colour and an end of line per row): within the size
// limits of a picture file, and far taller than wide.
QByteArray thin_bmp()
{
    constexpr unsigned rows = 1u << 20;
    QByteArray bytes;
    // BMP numbers are little-endian, low byte first, and u32 is built from two u16 calls in the
    // same order. The order of the calls below is therefore the byte layout of the file.
    const auto u16 = [&bytes](unsigned v) { bytes.append(char(v & 0xff)).append(char(v >> 8 & 0xff)); };
    const auto u32 = [&u16](unsigned v) { u16(v & 0xffff); u16(v >> 16); };
    // Four bytes per row and two for the end mark: 1,048,576 * 4 + 2 = 4,194,306 bytes.
    const unsigned data_size = rows * 4 + 2;
    bytes.append("BM");
    // The pixels start at byte 62: 14 bytes of file header, 40 of picture header and two palette
    // entries of 4 bytes each.
    u32(62 + data_size), u16(0), u16(0), u32(62);                // file header: size, offset of the pixels
    u32(40), u32(16), u32(rows), u16(1), u16(8), u32(1);          // 8 bits, run-length coded
    u32(data_size), u32(2835), u32(2835), u32(2), u32(0);         // resolution, two colours
    // Written low byte first, 0x0080c020 becomes 20 c0 80 00, that is blue 0x20, green 0xc0 and
    // red 0x80, the colour the logo test expects.
    u32(0x0080c020), u32(0x00ffffff);                             // the palette (blue, green, red)
    // The value 0x0010 is stored as 10 00, a run of 16 pixels of palette entry 0, and 0x0000 as
    // the two zero bytes that end a row.
    for (unsigned y = 0; y < rows; ++y)
        u16(0x0010), u16(0x0000);  // 16 pixels of colour 0, end of line
    u16(0x0100);                   // end of the picture
    return bytes;
}

TEST(CompanyLogo, AThinPictureBecomesTheLogo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("zelvor.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(thin_bmp());
    file.close();
    // Makes sure that the reader accepts the picture, so that the checks below are about the
    // resize and not about a refused file. The content is a BMP under a .png name, so the format
    // has to be found from the bytes.
    ASSERT_EQ(read_image_file(dir.filePath("zelvor.png")).size(), QSize(16, 1 << 20));
    const QImage logo = load_logo(dir.path());
    ASSERT_EQ(logo.size(), QSize(149, 149));
    EXPECT_EQ(logo.pixelColor(0, 0), QColor(0x80, 0xc0, 0x20));
    EXPECT_EQ(logo.pixelColor(148, 148), QColor(0x80, 0xc0, 0x20));
}

// The rule print and preview share: the whole logo's size, and the part of it
// on the label, which is all that is resampled.
TEST(CompanyLogo, PlacedAndCroppedToTheLabel)
{
    const QImage logo = some_logo();
    const QRect label(100, 50, 600, 800);
    struct Case {
        const char* name;
        double pixels_per_unit;
        double factor;
        QPoint at;
        qint64 side;
        QRect part;
        QPoint part_at;
    };
    // The side is 149 * pixels_per_unit * factor, rounded half to even and at least 1. The part is
    // counted from the logo's own corner, while part_at is a point in label coordinates. The label
    // covers x 100 to 699 and y 50 to 849, so a logo of 596 placed at (500, 700) keeps 700 - 500 =
    // 200 columns and 850 - 700 = 150 rows.
    const Case cases[] = {
        {"inside", 1.0, 1.0, {110, 60}, 149, {0, 0, 149, 149}, {110, 60}},
        {"scaled, half to even", 1.0, 1.5, {110, 60}, 224, {0, 0, 224, 224}, {110, 60}},  // 223.5
        {"over the right and bottom edges", 2.0, 2.0, {500, 700}, 596, {0, 0, 200, 150}, {500, 700}},
        {"over the left and top edges", 1.0, 1.0, {50, 0}, 149, {50, 50, 99, 99}, {100, 50}},
        {"covering the label", 2.0, 2.0, {0, 0}, 596, {100, 50, 496, 546}, {100, 50}},
        {"four labels wide", 1.0, 2400.0 / 149, {100, 50}, 2400, {0, 0, 600, 800}, {100, 50}},
        {"beside the label", 1.0, 1.0, {700, 60}, 149, {}, {}},
        {"at least one pixel", 0.001, 0.1, {110, 60}, 1, {0, 0, 1, 1}, {110, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LogoPlacement placement = place_company_logo(logo, c.pixels_per_unit, c.factor, c.at, label);
        EXPECT_EQ(placement.width, c.side);
        EXPECT_EQ(placement.height, c.side);
        EXPECT_EQ(placement.part, c.part);
        // With nothing of the logo on the label there is nothing to draw, so the position is left
        // unchecked.
        if (!c.part.isEmpty()) {
            EXPECT_EQ(placement.at, c.part_at);
        }
    }
}

TEST(CompanyLogo, ALogoOfMoreThanFourLabelsIsAnErrorNamingTheScale)
{
    const QImage logo = some_logo();
    const QRect label(0, 0, 1594, 2240);
    // The limit here is 4 * 1594 = 6376 pixels, taken from the label's smaller side. The first
    // factor gives 6377.49, rounded to 6377, just over it. With 1e300 the side fits no integer
    // type, and the same error must still come.
    for (const double factor : {4 * 1594 / 149.0 + 0.01, 1000.0, 100000.0, 1e300}) {
        SCOPED_TRACE(factor);
        try {
            (void)place_company_logo(logo, 1.0, factor, QPoint(0, 0), label);
            // ADD_FAILURE lets the loop go on to the remaining factors, where FAIL would leave the
            // test.
            ADD_FAILURE() << "no error";
        } catch (const UserError& error) {
            const std::string message = error.what();
            // Searching backwards from position 0 can match only at the very start, so this checks
            // the beginning of the message.
            EXPECT_EQ(message.rfind("Niepoprawny układ etykiety: logo miałoby ", 0), 0u) << message;
            EXPECT_NE(message.find("„logo.scale”"), std::string::npos) << message;
        }
    }
    // Exactly 6376 pixels is still accepted: the limit itself is allowed.
    EXPECT_NO_THROW((void)place_company_logo(logo, 1.0, 4 * 1594 / 149.0, QPoint(0, 0), label));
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
    // Growing the file with resize gives it one byte more than the limit without building that
    // much data in memory.
    ASSERT_TRUE(big.resize(MAX_IMAGE_FILE_BYTES + 1));
    big.close();
    EXPECT_TRUE(read_image_file(dir.filePath("big.png")).isNull());
#ifndef Q_OS_WIN
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
    // reader that simply opened it would hang the test. Mode 0600 lets the owner open it, so the
    // refusal isn't a matter of permissions.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.png")).constData(), 0600), 0);
    EXPECT_TRUE(read_image_file(dir.filePath("fifo.png")).isNull());
    // The link has an ordinary name but leads to a device that never runs out of data, so it is
    // the target of the link that has to be judged.
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.png")));
    EXPECT_TRUE(read_image_file(dir.filePath("zero.png")).isNull());
#endif
}

}  // namespace
}  // namespace zelvor
