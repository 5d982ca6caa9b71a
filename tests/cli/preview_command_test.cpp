// zelvor-gs1-cli preview: the preview canvas as one PNG, the SSCC of every page
// read back from it, the page bands, the pixels of the canvas rules and the
// texts against the Linux build's pages.

#include "core/gs1_element_strings.h"
#include "render/preview/preview_pages.h"
#include "render/render_test_support.h"
#include "support/test_support.h"

#include <QFileInfo>
#include <QImage>

#include <cstdlib>

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using test::CliResult;

// Runs the preview command, loads the PNG it writes and checks it in two ways: chosen pixels
// against the canvas rules, and the SSCC symbols by decoding them. The decoding needs to know
// where to look, so sscc_boxes() lays out the same batch with PreviewPages at the same width and
// returns one rectangle per page. For a --pages call the image is only a band of the canvas, and
// the tests shift those rectangles up by the band's top before decoding. Labels built here from
// matching form values supply the expected numbers.
class PreviewCommand : public ::testing::Test {
protected:
    CliResult preview(const QStringList& options)
    {
        // Built on the first call and shared by the later ones, while the data and output
        // directories are new for each test.
        static const test::TempDataDir runtime_dir;
        return test::run_cli(QStringList{"--data-dir", data_dir.path(), "preview"} + options,
                             {"XDG_RUNTIME_DIR=" + runtime_dir.path()});
    }
    QString output(const char* name) const { return out_dir.file(name); }

    test::TempDataDir data_dir;
    test::TempDataDir out_dir;
};

// The SSCC symbol box of each page, as the preview lays the Kelvardin batch out.
std::vector<QRect> sscc_boxes(int width, std::size_t count)
{
    PreviewSource source;
    source.layout = render_test::builtin_layout("kelvardin_a5");
    source.recipient = render_test::kelvardin_recipient();
    source.form = default_form_values();
    source.ruvo = render_test::kelvardin_context();
    std::vector<GeneratedLabel> labels = render_test::default_labels();
    // Growing the vector appends default-constructed labels and shrinking it cuts the end off.
    // Only the positions are returned, so the added labels need no real content.
    labels.resize(count);
    PreviewPages pages(source, labels, width);
    std::vector<QRect> boxes;
    for (int i = 0; i < pages.page_count(); ++i) {
        const PreviewPage page = pages.make_page(i);
        const PreviewItem* symbol = find_preview_item(page.items, "barcode_3");
        // A page without the item still adds an empty rectangle, which keeps the index in boxes
        // equal to the page index.
        boxes.push_back(symbol ? QRect(symbol->at.toPoint(), symbol->image.size()) : QRect());
    }
    return boxes;
}

TEST_F(PreviewCommand, WritesTheScrollRegionAndTheSsccOfEveryPageReadsBack)
{
    const CliResult result = preview({"--recipient", "Molkerei Kelvardin eG", "--output", output("preview.png")});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const QImage image(output("preview.png"));
    // Three pages of 840 with two gaps of 36 and a margin of 24 at both ends: 24 + 2520 + 72 + 24
    // = 2640. A wrong size stops the test here, before pixels are read at fixed places.
    ASSERT_EQ(image.size(), QSize(980, 2640));
    const std::vector<GeneratedLabel> labels = render_test::default_labels();
    const std::vector<QRect> boxes = sscc_boxes(980, labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const test::DecodedSymbol symbol = test::decode_symbol(image, boxes[i]);
        ASSERT_TRUE(symbol.found) << i;
        EXPECT_EQ(symbol.symbology_identifier, "]C1");
        // The expected text is built from the raw SSCC and brought to the form the decoder
        // returns, with group separators.
        EXPECT_EQ(symbol.text, test::with_group_separators(build_gs1_data_sscc(labels[i].sscc_raw)));
    }
    // The canvas rules, pixel by pixel.
    EXPECT_EQ(image.pixelColor(10, 10), QColor("#efefef"));
    EXPECT_EQ(image.pixelColor(194, 24), QColor("#111111"));      // page frame corner
    EXPECT_EQ(image.pixelColor(786, 864), QColor("#111111"));     // the opposite corner, edges included
    // One pixel right of the frame. The page is 592 wide and centred: (980 - 592) / 2 = 194, and
    // 194 + 592 = 786 is the last frame column.
    EXPECT_EQ(image.pixelColor(787, 500), QColor("#efefef"));
    EXPECT_EQ(image.pixelColor(217, 197), QColor("#b6c7e8"));     // separator start
    EXPECT_EQ(image.pixelColor(764, 197), QColor("#b6c7e8"));
    EXPECT_EQ(image.pixelColor(765, 197), QColor("white"));       // a line leaves its end pixel out
    EXPECT_EQ(image.pixelColor(216, 197), QColor("white"));
    EXPECT_EQ(image.pixelColor(226, 300), QColor("#111111"));     // table frame, left edge
    EXPECT_EQ(image.pixelColor(774, 300), QColor("#111111"));     // and right edge
    EXPECT_EQ(image.pixelColor(500, 221 + 28), QColor(Qt::black));  // a grid line
}

// Pixels whose grey levels differ by more than a quarter of the range.
int differing_pixels(const QImage& a, const QImage& b)
{
    const QImage grey_a = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage grey_b = b.convertToFormat(QImage::Format_Grayscale8);
    int count = 0;
    for (int y = 0; y < grey_a.height(); ++y)
        for (int x = 0; x < grey_a.width(); ++x)
            count += std::abs(grey_a.constScanLine(y)[x] - grey_b.constScanLine(y)[x]) > 64 ? 1 : 0;
    return count;
}

// Every text of the first page as the Linux build draws it (tests/fixtures/golden;
// ZELVOR_WRITE_GOLDEN=1 writes them anew from this build's output). On Windows
// the command line draws on Qt's offscreen platform, which finds the system's
// fonts only where it is told: texts drawn as empty boxes differ in some 18,000
// pixels, DejaVu Sans in place of Arial's Liberation Sans in some 12,000.
TEST_F(PreviewCommand, TextsAreTheLinuxBuildsPixels)
{
    const struct {
        const char* recipient;
        const char* golden;
    } cases[] = {{"Molkerei Kelvardin eG", "golden/preview_kelvardin_page1.png"},
                 {"ruvo", "golden/preview_ruvo_page1.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipient);
        const CliResult result = preview({"--recipient", c.recipient, "--pages", "1", "--output", output("page.png")});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.err, "");  // no font warning either
        const QImage image(output("page.png"));
        if (qEnvironmentVariableIsSet("ZELVOR_WRITE_GOLDEN")) {
            ASSERT_TRUE(image.save(test::fixture_path(c.golden)));
        }
        const QImage golden(test::fixture_path(c.golden));
        ASSERT_FALSE(golden.isNull()) << c.golden;
        ASSERT_EQ(image.size(), golden.size());
        // The page's 870,240 pixels; the same fonts give the same pixels, a tolerance covers FreeType's versions.
        EXPECT_LE(differing_pixels(image, golden), image.width() * image.height() / 1000);
    }
}

TEST_F(PreviewCommand, PagesWritesTheirBandOnly)
{
    const CliResult result = preview({"--recipient", "Molkerei Kelvardin eG", "--field", "pallets=5", "--width", "700",
                                      "--pages", "2-3", "--output", output("band.png")});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const QImage image(output("band.png"));
    // At 700 pixels the scale stays 1.0: pages at 24 + i * 876.
    ASSERT_EQ(image.size(), QSize(700, (24 + 2 * 876 + 840 + 24) - (24 + 876 - 24)));
    // The form must carry the same pallets value as the command line, or the labels compared here
    // would belong to another batch.
    FormValues form = default_form_values();
    form["pallets"] = "5";
    const std::vector<GeneratedLabel> labels = render_test::default_labels(form);
    const std::vector<QRect> boxes = sscc_boxes(700, 5);
    // Page 2 starts at 24 + 876 = 900 and the band 24 above it, at 876. Page 3, index 2, therefore
    // moves from 1776 to 900 inside the image.
    const test::DecodedSymbol symbol = test::decode_symbol(image, boxes[2].translated(0, -(900 - 24)));
    ASSERT_TRUE(symbol.found);
    EXPECT_EQ(symbol.text, test::with_group_separators(build_gs1_data_sscc(labels[2].sscc_raw)));

    const CliResult last = preview({"--recipient", "Molkerei Kelvardin eG", "--pages", "3", "--output", output("last.png")});
    ASSERT_EQ(last.exit_code, 0) << last.err;
    // Page 3 starts at 24 + 2 * 876 = 1776, so the band is 2640 - 1752 = 888 high: the page's 840
    // and a margin of 24 on either side.
    EXPECT_EQ(QImage(output("last.png")).height(), 2640 - (1776 - 24));  // clipped to the scroll region
}

TEST_F(PreviewCommand, ALateBandOfALongBatchShowsItsOwnPallets)
{
    const CliResult result = preview({"--recipient", "Molkerei Kelvardin eG", "--field", "pallets=1000", "--pages",
                                      "999-1000", "--output", output("late.png")});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const QImage image(output("late.png"));
    // At 980 pixels pages lie at 24 + i * 876; the band runs from 24 above page 999 to the end.
    const int top = 24 + 998 * 876 - 24;
    // The canvas ends at 876012 and the band starts at 874248, which leaves 1764 rows, as many as
    // the two-page band of a short batch.
    ASSERT_EQ(image.size(), QSize(980, (24 + 1000 * 840 + 999 * 36 + 24) - top));
    FormValues form = default_form_values();
    form["pallets"] = "1000";
    const std::vector<GeneratedLabel> labels = render_test::default_labels(form);
    const std::vector<QRect> boxes = sscc_boxes(980, 1);  // page 1's box; every page has it at the same place
    for (int page : {999, 1000}) {
        SCOPED_TRACE(page);
        // Box 1 already includes the top margin of 24, so page 999 needs no shift (998 * 876 -
        // 874248 = 0) and page 1000 needs 876.
        const QRect box = boxes[0].translated(0, (page - 1) * 876 - top);
        const test::DecodedSymbol symbol = test::decode_symbol(image, box);
        ASSERT_TRUE(symbol.found);
        EXPECT_EQ(symbol.text,
                  test::with_group_separators(build_gs1_data_sscc(labels[static_cast<std::size_t>(page - 1)].sscc_raw)));
    }

    // The request is for page 1 alone, yet it is refused: the limit applies to the whole batch and
    // not to the pages drawn.
    const CliResult too_many = preview({"--recipient", "Molkerei Kelvardin eG", "--field", "prefix=0590111", "--field",
                                        "pallets=10001", "--pages", "1", "--output", output("x.png")});
    EXPECT_EQ(too_many.exit_code, 1);
    EXPECT_EQ(too_many.err, "Za dużo palet w jednej partii (pole „Palety”): najwyżej 10000.\n");
    EXPECT_FALSE(QFileInfo::exists(output("x.png")));
}

TEST_F(PreviewCommand, WrongCallsAndMissingPages)
{
    // A well-formed range that the batch of three pages does not cover fails with status 1 and
    // writes nothing, even though page 3 exists.
    const CliResult beyond = preview({"--recipient", "Molkerei Kelvardin eG", "--pages", "3-4", "--output", output("x.png")});
    EXPECT_EQ(beyond.exit_code, 1);
    EXPECT_NE(beyond.err.find("Podgląd nie ma stron 3–4: jego strony to 1–3."), std::string::npos) << beyond.err;
    EXPECT_FALSE(QFileInfo::exists(output("x.png")));
    // Text that is no page range, a width of 0 and a missing --output are errors of the call
    // itself, hence status 2.
    EXPECT_EQ(preview({"--recipient", "Molkerei Kelvardin eG", "--pages", "zwei", "--output", output("x.png")}).exit_code, 2);
    EXPECT_EQ(preview({"--recipient", "Molkerei Kelvardin eG", "--width", "0", "--output", output("x.png")}).exit_code, 2);
    EXPECT_EQ(preview({"--recipient", "Molkerei Kelvardin eG"}).exit_code, 2);
    const CliResult bad_field =
        preview({"--recipient", "Molkerei Kelvardin eG", "--field", "date=gestern", "--output", output("x.png")});
    EXPECT_EQ(bad_field.exit_code, 1);
}

TEST_F(PreviewCommand, RuvoLabelsAndNarrowCanvas)
{
    const CliResult result = preview({"--recipient", "ruvo", "--width", "200", "--output", output("ruvo.png")});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const QImage image(output("ruvo.png"));
    // On a canvas this narrow the page stays 300 wide, a scale of 300 / 592 = 0.507, so its height
    // is 426 and the gap 18.
    const int page_h = static_cast<int>(std::nearbyint(840 * 300.0 / 592.0));
    const int gap = static_cast<int>(std::nearbyint(36 * 300.0 / 592.0));
    ASSERT_EQ(image.width(), 200);
    // n pages take n * 426 + (n - 1) * 18 + 48 rows. Taking off the margins and adding one gap
    // gives n * 444, so the check holds for whatever number of pallets the batch has.
    EXPECT_EQ((image.height() - 48 + gap) % (page_h + gap), 0) << image.height();  // whole pages, 300 pixels wide
    // The page starts at the left margin and is not centred, since it is wider than the canvas;
    // its right part is cut off.
    EXPECT_EQ(image.pixelColor(24, 24), QColor("#111111"));
}

}  // namespace
}  // namespace zelvor
