#include "app/gs1_size_check.h"
#include "app/zpl_size_check.h"

#include "render/render_test_support.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using render_test::builtin_layout;
using render_test::default_labels;
using render_test::print_context;

bool mentions(const std::vector<std::string>& warnings, const std::string& word)
{
    for (const std::string& warning : warnings)
        if (warning.find(word) != std::string::npos)
            return true;
    return false;
}

// kelvardin_a5 at the PDF target: boxes of 1493 x 293 px; Kod 1 of 406 modules
// (quiet zones and the FNC1 after (37) included) fills the width, the SSCC of 274
// modules the height.
TEST(Gs1SizeCheck, KelvardinFiguresAndTheSettingsThatFixThem)
{
    const std::vector<Gs1SymbolSize> sizes =
        gs1_symbol_sizes(print_context(builtin_layout("kelvardin_a5")), default_labels()[0]);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0].symbol.name, "Kod 1");
    EXPECT_EQ(sizes[2].symbol.name, "SSCC");
    EXPECT_NEAR(sizes[0].x_mm, 1493.0 / 406 * 25.4 / 300, 1e-9);
    EXPECT_EQ(sizes[0].module_px_min, 3);
    EXPECT_EQ(sizes[0].module_px_max, 4);
    EXPECT_NEAR(sizes[0].bar_height_mm, 180 * 25.4 / 300, 1e-9);
    EXPECT_NEAR(sizes[0].quiet_left_mm, 4 * 1493.0 / 406 * 25.4 / 300, 1e-9);
    EXPECT_TRUE(mentions(sizes[0].warnings, "code_set „auto”"));
    EXPECT_TRUE(mentions(sizes[0].warnings, "bar_height_1"));
    EXPECT_TRUE(mentions(sizes[0].warnings, "target_height_1"));
    EXPECT_TRUE(mentions(sizes[0].warnings, "quiet_zone_modules_1"));
    EXPECT_NEAR(sizes[2].x_mm, 1418.0 / 274 * 25.4 / 300, 1e-9);
    EXPECT_NEAR(sizes[2].bar_height_mm, 293 * 25.4 / 300, 1e-9);
    EXPECT_NEAR(sizes[2].quiet_left_mm, (37 + 4 * 1418.0 / 274) * 25.4 / 300, 1e-9);
    EXPECT_NEAR(sizes[2].quiet_right_mm, (38 + 4 * 1418.0 / 274) * 25.4 / 300, 1e-9);
    // The box's margins make up the SSCC's quiet zone; its height limits the symbol.
    EXPECT_FALSE(mentions(sizes[2].warnings, "strefa ciszy"));
    EXPECT_TRUE(mentions(sizes[2].warnings, "target_height_3"));
    EXPECT_FALSE(mentions(sizes[2].warnings, "code_set"));
}

TEST(Gs1SizeCheck, ShortestEncodingAndWholeModulesShowInTheFigures)
{
    Json layout = builtin_layout("kelvardin_a5");
    layout["barcode"]["code_set"] = "auto";
    layout["barcode"]["whole_modules"] = true;
    const std::vector<Gs1SymbolSize> sizes = gs1_symbol_sizes(print_context(layout), default_labels()[0]);
    ASSERT_EQ(sizes.size(), 3u);
    // Kod 1: 277 + 8 modules; 1493 / 285 = 5.24 -> 5 px each.
    EXPECT_EQ(sizes[0].symbol.modules, 285);
    EXPECT_EQ(sizes[0].module_px_min, 5);
    EXPECT_EQ(sizes[0].module_px_max, 5);
    EXPECT_NEAR(sizes[0].x_mm, 5 * 25.4 / 300, 1e-9);
    EXPECT_NEAR(sizes[0].quiet_left_mm, ((1493 - 1425) / 2 + 20) * 25.4 / 300, 1e-9);
    EXPECT_FALSE(mentions(sizes[0].warnings, "code_set"));
    // SSCC: 156 + 8 modules, height-bound: 1.035 x 5 px -> 5 whole px.
    EXPECT_EQ(sizes[2].symbol.modules, 164);
    EXPECT_TRUE(sizes[2].symbol.whole_modules);
}

TEST(Gs1SizeCheck, WithoutLabelsTheWindowGetsNoLines)
{
    AppState state;
    EXPECT_TRUE(gs1_size_check_lines(state).empty());
}

}  // namespace
}  // namespace zelvor

namespace zelvor {
namespace {

// A printer's module is the widest whole dot count the box's width holds, even
// where the PDF's symbol is fitted by the box's height: the fix is the width.
TEST(Gs1SizeCheck, APrintersNarrowModuleNamesTheBoxWidthEvenWhereThePdfFitsByHeight)
{
    Json layout = builtin_layout("kelvardin_a5");
    layout["barcode"]["target_width_3"] = 300;
    layout["barcode"]["target_height_3"] = 40;
    const PrintContext context = print_context(layout);
    const std::vector<Gs1SymbolSize> pdf = gs1_symbol_sizes(context, default_labels()[0]);
    ASSERT_EQ(pdf.size(), 3u);
    ASSERT_TRUE(pdf[2].symbol.fitted_by_height);
    ZplLabelSettings settings;
    const std::vector<Gs1SymbolSize> zpl = zpl_symbol_sizes(context, default_labels()[0], settings);
    ASSERT_EQ(zpl.size(), 3u);
    ASSERT_LT(zpl[2].x_mm, GS1_MIN_X_MM);
    std::string x_warning;
    for (const std::string& warning : zpl[2].warnings)
        if (warning.find("X-wymiar") != std::string::npos)
            x_warning = warning;
    EXPECT_TRUE(x_warning.ends_with("; pomoże: target_width_3.")) << x_warning;
}

}  // namespace
}  // namespace zelvor
