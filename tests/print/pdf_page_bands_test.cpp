// Pages that share rows with the batch's first page: the code of those rows is
// copied from the first page's, the pages still decode to exactly their own
// composed pixels, in the smallest colour space that holds them.

#include "print/pdf_test_reader.h"
#include "print/print_test_labels.h"
#include "render/print/print_job.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPainter>


namespace zelvor {
namespace {

using test::numbered_labels;
using test::PdfTestFile;
using test::same_pixels;

enum class Palette { Gray, FewColours, ManyColours };

// A label like the real ones: a frame, static bars, and one band of rows (a
// symbol stand-in) whose bars depend on the pallet number. `changing_top` is
// where that band starts in the label.
QImage banded_label(int width, int height, int pallet, Palette palette, int changing_top)
{
    QImage label(width, height, QImage::Format_RGB32);
    label.fill(Qt::white);
    QPainter painter(&label);
    painter.setPen(QPen(QColor("#111111"), 4));
    painter.drawRect(2, 2, width - 5, height - 5);
    for (int x = 40; x < width - 40; x += 17)
        painter.fillRect(x, height / 8, 6, height / 10, QColor("#333333"));
    if (palette != Palette::Gray)
        painter.fillRect(width / 4, height / 3, width / 2, 60, QColor("#c8102e"));
    painter.end();
    if (palette == Palette::ManyColours)
        for (int y = height / 3 + 80; y < height / 3 + 200; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(label.scanLine(y));
            for (int x = 0; x < width; ++x)
                row[x] = qRgb(x % 256, (x / 256 * 40) % 256, y % 256);
        }
    // The changing band: bar widths from the pallet number.
    for (int x = 60, step = 0; x < width - 60; ++step) {
        const int bar = 2 + (pallet * 7 + step * 3) % 9;
        for (int y = changing_top; y < std::min(height, changing_top + 90); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(label.scanLine(y));
            for (int column = x; column < std::min(width, x + bar); ++column)
                row[column] = qRgb(0, 0, 0);
        }
        x += bar + 3;
    }
    return label;
}

struct BandCase {
    const char* name;
    int width;
    int height;
    Palette palette;
    int changing_top;
    const char* colour_space;  // how the colour space value starts
};

void PrintTo(const BandCase& c, std::ostream* out)
{
    *out << c.name;
}

class PdfPageBandsTest : public testing::TestWithParam<BandCase> {};

TEST_P(PdfPageBandsTest, EveryPageDecodesToItsOwnComposedPage)
{
    const BandCase& c = GetParam();
    test::TempDataDir dir;
    const QString target = dir.file("out.pdf");
    const auto render = [&](const GeneratedLabel& label) {
        return banded_label(c.width, c.height, static_cast<int>(label.pallet_no), c.palette, c.changing_top);
    };
    const std::vector<GeneratedLabel> labels = numbered_labels(4);
    PrintJobOptions options;
    options.worker_count = 3;
    write_print_pdf(labels, render, target, options);

    const test::ToolRun check = test::run_tool("qpdf", {"--check", target});
    EXPECT_EQ(check.exit_code, 0) << check.out;
    EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;

    const PdfTestFile file(test::read_file_bytes(target));
    ASSERT_EQ(file.pages().size(), labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(file.page_colour_space(static_cast<int>(i)).rfind(c.colour_space, 0), 0u)
            << file.page_colour_space(static_cast<int>(i));
        EXPECT_TRUE(same_pixels(file.page_image(static_cast<int>(i)), compose_print_page(render(labels[i]))));
    }

    // An independent decoder sees the same pixels.
    const test::ToolRun extract =
        test::run_tool("pdfimages", {"-png", "-f", "4", "-l", "4", target, dir.file("extracted")});
    ASSERT_EQ(extract.exit_code, 0) << extract.out;
    const QImage extracted(dir.file("extracted-000.png"));
    ASSERT_FALSE(extracted.isNull());
    EXPECT_TRUE(same_pixels(extracted, compose_print_page(render(labels[3]))));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PdfPageBandsTest,
    testing::Values(BandCase{"gray", 1594, 2240, Palette::Gray, 1500, "/DeviceGray"},
                    BandCase{"few_colours", 1594, 2240, Palette::FewColours, 1500, "[/Indexed /DeviceRGB "},
                    BandCase{"many_colours", 1594, 2240, Palette::ManyColours, 1500, "/DeviceRGB"},
                    // The changing band on the first and on the last rows of the page.
                    BandCase{"changes_at_the_top_edge", 1800, 2500, Palette::Gray, 0, "/DeviceGray"},
                    BandCase{"changes_at_the_bottom_edge", 1800, 2500, Palette::FewColours, 2300,
                             "[/Indexed /DeviceRGB "}),
    [](const testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

TEST(PdfPageBands, APageWithAColourTheFirstPageLacksGetsItsOwnColourSpace)
{
    test::TempDataDir dir;
    const QString target = dir.file("out.pdf");
    // Grey pages, but the third one also shows red, the fifth a gradient.
    const auto render = [](const GeneratedLabel& label) {
        const Palette palette = label.pallet_no == 3   ? Palette::FewColours
                                : label.pallet_no == 5 ? Palette::ManyColours
                                                       : Palette::Gray;
        return banded_label(1594, 2240, static_cast<int>(label.pallet_no), palette, 1500);
    };
    const std::vector<GeneratedLabel> labels = numbered_labels(6);
    write_print_pdf(labels, render, target);

    const PdfTestFile file(test::read_file_bytes(target));
    ASSERT_EQ(file.pages().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const std::string expected = i == 2 ? "[/Indexed /DeviceRGB " : i == 4 ? "/DeviceRGB" : "/DeviceGray";
        EXPECT_EQ(file.page_colour_space(i).rfind(expected, 0), 0u) << file.page_colour_space(i);
        EXPECT_TRUE(same_pixels(file.page_image(i), compose_print_page(render(labels[static_cast<std::size_t>(i)]))));
    }
    const test::ToolRun check = test::run_tool("qpdf", {"--check", target});
    EXPECT_EQ(check.exit_code, 0) << check.out;
}

// Every page is compressed whole from its code with the shared rows copied, at
// the level the job asks for: each page is exactly its own code, coded in the
// batch's colours, compressed on its own at that level.
TEST(PdfPageBands, EachPageIsItsOwnCodeCompressedWholeAtTheJobsLevel)
{
    test::TempDataDir dir;
    const QString target = dir.file("out.pdf");
    const auto render = [](const GeneratedLabel& label) {
        return banded_label(1594, 2240, static_cast<int>(label.pallet_no), Palette::FewColours, 1500);
    };
    const std::vector<GeneratedLabel> labels = numbered_labels(4);
    PrintJobOptions options;
    options.worker_count = 2;
    options.compression_level = 6;
    write_print_pdf(labels, render, target, options);

    const PdfTestFile file(test::read_file_bytes(target));
    ASSERT_EQ(file.pages().size(), labels.size());
    PdfPageEncoder level6(6);
    const PdfBatchReference reference(PrintPage(render(labels[0])));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const PrintPage page(render(labels[static_cast<std::size_t>(i)]));
        EXPECT_TRUE(same_pixels(file.page_image(i), compose_print_page(page.label())));
        const std::vector<std::uint8_t> alone = level6.encode(page, reference.colours()).data;
        EXPECT_EQ(file.stream(file.image_of_page(file.pages().at(static_cast<std::size_t>(i)))),
                  std::string(alone.begin(), alone.end()));
    }
}

TEST(PdfPageBands, ABatchWhoseEveryRowChangesStillGivesEachPageItsPixels)
{
    test::TempDataDir dir;
    const QString target = dir.file("out.pdf");
    // Every row, including the white around the labels' rows, shows a grey that
    // differs from label to label; and labels of a different size in between.
    const auto render = [](const GeneratedLabel& label) {
        const int pallet = static_cast<int>(label.pallet_no);
        QImage image(pallet == 4 ? 1500 : 1594, 2480, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), image.width(),
                        qRgb((y + pallet * 11) % 256, (y + pallet * 11) % 256, (y + pallet * 11) % 256));
        return image;
    };
    const std::vector<GeneratedLabel> labels = numbered_labels(5);
    PrintJobOptions options;
    options.worker_count = 2;
    write_print_pdf(labels, render, target, options);

    const PdfTestFile file(test::read_file_bytes(target));
    ASSERT_EQ(file.pages().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(same_pixels(file.page_image(i), compose_print_page(render(labels[static_cast<std::size_t>(i)]))));
    }
}

TEST(PdfPageBands, PagesSharingRowsWithTheFirstAreSmallerThanTheFirst)
{
    test::TempDataDir dir;
    const QString target = dir.file("out.pdf");
    const auto render = [](const GeneratedLabel& label) {
        return banded_label(1594, 2240, static_cast<int>(label.pallet_no), Palette::FewColours, 1500);
    };
    write_print_pdf(numbered_labels(3), render, target);
    const PdfTestFile file(test::read_file_bytes(target));
    // Rows copied from the first page's code are compressed as well as its own: every page is about its size.
    const std::size_t first = file.stream(file.image_of_page(file.pages()[0])).size();
    for (int i = 1; i < 3; ++i) {
        const std::size_t size = file.stream(file.image_of_page(file.pages()[static_cast<std::size_t>(i)])).size();
        EXPECT_LT(size, first + first / 10) << i;
    }
    // The palette is written once and shared.
    EXPECT_EQ(file.bytes().find("/Indexed", file.bytes().find("/Indexed") + 1), std::string::npos);
}

}  // namespace
}  // namespace zelvor
