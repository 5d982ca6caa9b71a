// zelvor-gs1-cli render: one label's print raster as PNG, read back symbol by symbol.

#include "core/gs1_element_strings.h"
#include "render/print/label_drawing.h"
#include "render/render_test_support.h"
#include "support/test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using test::CliResult;

// Runs the render command and reads the single label it writes back from the PNG, symbol by
// symbol. The expected places come from compute_label_drawing() for the Kelvardin label and from
// layout coordinates scaled by hand for the ruvo label; the expected texts are built from matching
// form values or written out. The other tests put a file with known bytes at the output path, or
// name a new one, and check that a failing call neither changes nor creates it. Status 1 stands
// for values the batch refuses, status 2 for a malformed call.
CliResult run_cli(const QStringList& args)
{
    static const test::TempDataDir runtime_dir;
    return test::run_cli(args, {"XDG_RUNTIME_DIR=" + runtime_dir.path()});
}

class RenderCommand : public ::testing::Test {
protected:
    CliResult render(const QStringList& options)
    {
        return run_cli(QStringList{"--data-dir", data_dir.path(), "render"} + options);
    }
    QString output(const char* name) const { return out_dir.file(name); }

    test::TempDataDir data_dir;
    test::TempDataDir out_dir;
};

// Where the three symbols lie on a Kelvardin label of this batch.
std::vector<QRect> kelvardin_symbol_boxes(const FormValues& form, int pallet)
{
    // Pallet numbers start at 1 and the vector at 0; at() throws for a pallet outside the batch.
    // Width and height are the print target the label is fitted into, not the size of the finished
    // image.
    const LabelDrawing d = compute_label_drawing(render_test::print_context(render_test::builtin_layout("kelvardin_a5"),
                                                                            render_test::kelvardin_recipient(), form),
                                                 render_test::default_labels(form).at(pallet - 1), 1594, 2240);
    std::vector<QRect> boxes;
    for (const char* role : {"barcode_1", "barcode_2", "barcode_3"}) {
        const DrawItem* item = d.find(role);
        // A missing symbol gives an empty rectangle, so index n still belongs to barcode n + 1.
        boxes.push_back(item == nullptr ? QRect() : QRect(item->at.toPoint(), item->image.size()));
    }
    return boxes;
}

TEST_F(RenderCommand, WritesTheKelvardinLabelAtThePrintTarget)
{
    const CliResult result =
        render({"--recipient", "Molkerei Kelvardin eG", "--field", "sscc_start=100", "--pallet", "2", "--output",
                output("label.png")});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const QImage image(output("label.png"));
    ASSERT_FALSE(image.isNull());
    // Narrower than the 1594 of the print target because the height decides the scale: 2240 / 840
    // = 2.667, and a page 592 units wide becomes 1578.67, cut to 1578.
    EXPECT_EQ(image.size(), QSize(1578, 2240));

    FormValues form = default_form_values();
    form["sscc_start"] = "100";
    const GeneratedLabel label = render_test::default_labels(form)[1];
    // Digits 14 to 17 stand just before the check digit. Numbering starts at 100, so pallet 2
    // carries 0101.
    EXPECT_EQ(label.sscc_raw.substr(13, 4), "0101");
    const std::vector<QRect> boxes = kelvardin_symbol_boxes(form, 2);
    // The bytes C3 B1 are the UTF-8 form of the separator mark that ends the variable-length batch
    // 06 before 3103. The literal has to break after them, because a hex escape goes on for as
    // long as hex digits follow and would swallow the 3.
    const std::string expected[3] = {build_gs1_data_code1("BA2236104", 1360, "13.03.2026"),
                                     "0205901111222204" "1006\xC3\xB1" "3103527500",
                                     build_gs1_data_sscc(label.sscc_raw)};
    for (int n = 0; n < 3; ++n) {
        const test::DecodedSymbol symbol = test::decode_symbol(image, boxes[static_cast<std::size_t>(n)]);
        ASSERT_TRUE(symbol.found) << n;
        // The identifier for Code 128 with FNC1 in first position, which is GS1-128.
        EXPECT_EQ(symbol.symbology_identifier, "]C1");
        EXPECT_EQ(symbol.text, test::with_group_separators(expected[n]));
    }
}

TEST_F(RenderCommand, RuvoLabelCarriesItsOwnSymbols)
{
    const CliResult result = render({"--recipient", "ruvo", "--field", "serial=77", "--output", output("ruvo.png")});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const QImage image(output("ruvo.png"));
    ASSERT_EQ(image.size(), QSize(1578, 2240));
    // The preset's three symbol boxes, in layout units from the base origin (22, 18).
    const double s = 2240.0 / 840.0;
    const auto box = [&](int x, int y, int w, int h) {
        // Origin and offset are cut to whole pixels separately, which can differ from cutting
        // their sum: 22 * s gives 58 and 40 * s gives 106, together 164, while 62 * s would give
        // 165.
        return QRect(static_cast<int>(22 * s) + static_cast<int>(x * s), static_cast<int>(18 * s) + static_cast<int>(y * s),
                     static_cast<int>(w * s), static_cast<int>(h * s));
    };
    const std::pair<QRect, std::string> symbols[] = {
        {box(40, 438, 500, 88), "02059011112222043700001360"},
        {box(90, 572, 410, 82), "400BA2236104"},
        {box(40, 702, 500, 88), "00059011112222000011" "1077"},
    };
    for (const auto& [area, data] : symbols) {
        const test::DecodedSymbol symbol = test::decode_symbol(image, area);
        ASSERT_TRUE(symbol.found) << data;
        EXPECT_EQ(symbol.symbology_identifier, "]C1");
        // Compared without separators: in these strings the variable-length element comes last,
        // and the ones before it have fixed lengths. The 77 of --field serial returns after the 10
        // in the third symbol.
        EXPECT_EQ(symbol.text, data);
    }
}

TEST_F(RenderCommand, PalletOutOfRangeWritesNothing)
{
    // Existing content makes both a rewrite and a truncation visible.
    test::write_file_bytes(output("old.png"), "old bytes");
    // One past the end, one before the start and a negative number, for a batch of pallets 1 to 3.
    // All are valid numbers, so the status is 1 and not 2.
    for (const char* pallet : {"4", "0", "-1"}) {
        SCOPED_TRACE(pallet);
        const CliResult result = render({"--recipient", "Molkerei Kelvardin eG", "--pallet", pallet, "--output",
                                         output("old.png")});
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, std::string("Nie ma palety nr ") + pallet + " w tej partii: numery palet to 1–3.\n");
        EXPECT_EQ(test::read_file_bytes(output("old.png")), "old bytes");
    }
}

TEST_F(RenderCommand, TheLastPalletOfTheLargestBatchAndNoPalletBeyondIt)
{
    // The seven-digit prefix leaves ten digits for the serial number before the check digit, so
    // 10000 fits.
    const CliResult result = render({"--recipient", "Molkerei Kelvardin eG", "--field", "prefix=0590111", "--field",
                                     "pallets=10000", "--pallet", "10000", "--output", output("last.png")});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const QImage image(output("last.png"));
    ASSERT_EQ(image.size(), QSize(1578, 2240));
    FormValues form = default_form_values();
    form["prefix"] = "0590111";
    // One label is enough to find the box, which saves building 10000 here.
    form["pallets"] = "1";
    // The symbols lie where pallet 1's do: an SSCC always has 18 digits.
    const QRect sscc_box = kelvardin_symbol_boxes(form, 1)[2];
    const test::DecodedSymbol symbol = test::decode_symbol(image, sscc_box);
    ASSERT_TRUE(symbol.found);
    // Prefix 0590111, serial 0000010000 and check digit 8. Numbering starts at 1, so the last
    // pallet has serial 10000.
    EXPECT_EQ(symbol.text, test::with_group_separators(build_gs1_data_sscc("059011100000100008")));

    test::write_file_bytes(output("old.png"), "old bytes");
    // 30000000 would also fit into ten digits, so it is the batch limit that refuses it and not
    // the serial range.
    const CliResult too_many = render({"--recipient", "Molkerei Kelvardin eG", "--field", "prefix=0590111", "--field",
                                       "pallets=30000000", "--output", output("old.png")});
    EXPECT_EQ(too_many.exit_code, 1);
    EXPECT_EQ(too_many.err, "Za dużo palet w jednej partii (pole „Palety”): najwyżej 10000.\n");
    EXPECT_EQ(test::read_file_bytes(output("old.png")), "old bytes");
}

TEST_F(RenderCommand, FailuresKeepTheOldFile)
{
    test::write_file_bytes(output("old.png"), "old bytes");
    const CliResult bad_qty =
        render({"--recipient", "Molkerei Kelvardin eG", "--field", "qty=viele", "--output", output("old.png")});
    EXPECT_EQ(bad_qty.exit_code, 1);
    EXPECT_NE(bad_qty.err.find("Niepoprawna ilość na palecie"), std::string::npos) << bad_qty.err;
    EXPECT_EQ(test::read_file_bytes(output("old.png")), "old bytes");

    // This time the output does not exist beforehand: a refused call must not leave a new file
    // either.
    const CliResult nobody = render({"--recipient", "Nobody GmbH", "--output", output("new.png")});
    EXPECT_EQ(nobody.exit_code, 1);
    EXPECT_NE(nobody.err.find("Nobody GmbH"), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(output("new.png")));
}

TEST_F(RenderCommand, WrongCallsPrintTheUsage)
{
    // In order: no output, no recipient, a pallet that is not a number, and an unknown option.
    for (const QStringList& options : {QStringList{"--recipient", "ruvo"}, QStringList{"--output", "x.png"},
                                       QStringList{"--recipient", "ruvo", "--pallet", "two", "--output", "x.png"},
                                       QStringList{"--recipient", "ruvo", "--colour", "red"}}) {
        SCOPED_TRACE(options.join(' ').toStdString());
        const CliResult result = render(options);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_NE(result.err.find("Użycie:"), std::string::npos);
    }
}

}  // namespace
}  // namespace zelvor
