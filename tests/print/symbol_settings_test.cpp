// The layout-wide symbol settings on printed labels of every built-in layout:
// the shortest encoding (`barcode.code_set` "auto") reads back the same data as
// set B, and whole-pixel modules (`barcode.whole_modules`) give every bar and
// space of a symbol one module width, centred where the fitted symbol is.

#include "layout/ruvo_preset.h"
#include "render/print/label_drawing.h"
#include "render/print/label_renderer.h"
#include "render/render_test_support.h"

#include <gtest/gtest.h>

#include <numeric>

namespace zelvor {
namespace {

using render_test::builtin_layout;
using render_test::default_labels;
using render_test::print_context;

// The name is passed to builtin_layout() only when ruvo is false; for the ruvo case it serves just
// as the trace text.
struct BuiltinCase {
    const char* name;
    bool ruvo;
};
constexpr BuiltinCase BUILTINS[] = {{"kelvardin_a5", false}, {"kelvardin_a5_test", false}, {"ruvo", true}};

// Both branches end with the same two settings, so the layouts of one case differ in nothing but
// the code set and the module rule.
Json layout_of(const BuiltinCase& builtin, const char* code_set, bool whole_modules)
{
    Json layout;
    if (builtin.ruvo) {
        layout = builtin_layout("kelvardin_a5", render_test::ruvo_context());
        layout["mode"] = "elements";
        // The preset is built from the layout it is stored in, so the mode is set before this call
        // and the symbol settings are written after it.
        layout["elements"] = _build_ruvo_elements_preset(layout);
    } else {
        layout = builtin_layout(builtin.name);
    }
    layout["barcode"]["code_set"] = code_set;
    layout["barcode"]["whole_modules"] = whole_modules;
    return layout;
}

// The flag picks the recipient, the context and the labels together. They have to match, or the
// drawing would mix one layout with another's data.
LabelDrawing draw(const BuiltinCase& builtin, const Json& layout)
{
    const FormValues form = default_form_values();
    const PrintContext context =
        builtin.ruvo ? print_context(layout, Json{{"name", "ruvo"}}, form, render_test::ruvo_context())
                     : print_context(layout);
    return compute_label_drawing(context, default_labels(form, builtin.ruvo)[0], 1594, 2240);
}

// rfind(text, 0) == 0 tests for a prefix. Both ways of naming symbols are accepted, "barcode_1" as
// well as "element:barcode...", while the readable text beside an element symbol is left out by
// its ".hri". The pointers refer to items of d, so the drawing must outlive them and stay
// unchanged.
std::vector<const DrawItem*> symbol_items(const LabelDrawing& d)
{
    std::vector<const DrawItem*> symbols;
    for (const DrawItem& item : d.items)
        if (item.kind == DrawKind::image &&
            (item.role.rfind("barcode_", 0) == 0 ||
             (item.role.rfind("element:barcode", 0) == 0 && item.role.find(".hri") == std::string::npos)))
            symbols.push_back(&item);
    return symbols;
}

// Runs of equal colour along the middle row of a symbol image: (dark, width).
std::vector<std::pair<bool, int>> middle_row_runs(const QImage& image)
{
    // Pixels light, light, dark, light give (false, 2), (true, 1), (false, 1). Grey below 128
    // counts as dark. The middle row is used because a fitted symbol can have white rows above and
    // below its bars.
    std::vector<std::pair<bool, int>> runs;
    const int y = image.height() / 2;
    for (int x = 0; x < image.width(); ++x) {
        const bool dark = qGray(image.pixel(x, y)) < 128;
        // A new run starts at 0 because the increment below counts this pixel as well.
        if (runs.empty() || runs.back().first != dark)
            runs.push_back({dark, 0});
        ++runs.back().second;
    }
    return runs;
}

// Gives the first and last dark row of one column, or (-1, -1) if the column is all light. Callers
// pass a column that lies on a bar.
std::pair<int, int> dark_rows(const QImage& image, int x)
{
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        if (qGray(image.pixel(x, y)) < 128) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last};
}

// Set B serves as the reference: the test compares what the two encodings read back as, so no
// expected data is written out here.
TEST(SymbolSettings, ShortestEncodingReadsBackTheSameDataWithFewerModules)
{
    for (const BuiltinCase& builtin : BUILTINS) {
        SCOPED_TRACE(builtin.name);
        const LabelDrawing set_b = draw(builtin, layout_of(builtin, "B", false));
        const LabelDrawing shortest = draw(builtin, layout_of(builtin, "auto", false));
        const QImage painted_b = paint_label_drawing(set_b);
        const QImage painted = paint_label_drawing(shortest);
        const std::vector<const DrawItem*> b_symbols = symbol_items(set_b);
        const std::vector<const DrawItem*> symbols = symbol_items(shortest);
        // Both lists are checked before the loop, which uses one index for the two of them.
        ASSERT_EQ(symbols.size(), 3u);
        ASSERT_EQ(b_symbols.size(), 3u);
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            SCOPED_TRACE(symbols[i]->role);
            // Decoding takes the painted label, not the image of the item, so placing and painting
            // are tested too.
            const test::DecodedSymbol expected = render_test::decode_painted(painted_b, *b_symbols[i]);
            const test::DecodedSymbol read = render_test::decode_painted(painted, *symbols[i]);
            ASSERT_TRUE(expected.found);
            ASSERT_TRUE(read.found);
            // This identifier is reported for Code 128 with FNC1 in first position, the mark of
            // GS1-128.
            EXPECT_EQ(read.symbology_identifier, "]C1");
            EXPECT_EQ(read.text, expected.text);
            // Fewer bars and spaces: every symbol of these layouts has digit runs.
            EXPECT_LT(middle_row_runs(symbols[i]->image).size(), middle_row_runs(b_symbols[i]->image).size());
        }
    }
}

TEST(SymbolSettings, WholeModulesGiveOneModuleWidthPerSymbolCentredAsFitted)
{
    for (const BuiltinCase& builtin : BUILTINS) {
        for (const char* code_set : {"B", "auto"}) {
            SCOPED_TRACE(std::string(builtin.name) + " " + code_set);
            // The two drawings differ only in the whole_modules flag, so the fitted one supplies
            // the expected box, place and rows.
            const LabelDrawing fitted = draw(builtin, layout_of(builtin, code_set, false));
            const LabelDrawing whole = draw(builtin, layout_of(builtin, code_set, true));
            const QImage painted = paint_label_drawing(whole);
            const std::vector<const DrawItem*> fitted_symbols = symbol_items(fitted);
            const std::vector<const DrawItem*> symbols = symbol_items(whole);
            ASSERT_EQ(symbols.size(), 3u);
            for (std::size_t i = 0; i < symbols.size(); ++i) {
                SCOPED_TRACE(symbols[i]->role);
                const QImage& image = symbols[i]->image;
                EXPECT_EQ(image.size(), fitted_symbols[i]->image.size());
                EXPECT_EQ(symbols[i]->at, fitted_symbols[i]->at);

                std::vector<std::pair<bool, int>> runs = middle_row_runs(image);
                // The least possible is margin, bar, margin. The next two checks make sure that
                // the outer runs really are margins before they are cut off.
                ASSERT_GE(runs.size(), 3u);
                ASSERT_FALSE(runs.front().first);
                ASSERT_FALSE(runs.back().first);
                // The left margin is also the x of the first bar's first column, which is how
                // dark_rows() gets a column with ink further down.
                const int left_margin = runs.front().second;
                const int right_margin = runs.back().second;
                runs.erase(runs.begin());
                runs.pop_back();
                // The narrowest run is taken as the module width, since every Code 128 character
                // contains an element one module wide. Any other run must then be a whole multiple
                // of it.
                int module = runs.front().second;
                for (const auto& run : runs)
                    module = std::min(module, run.second);
                ASSERT_GE(module, 1);
                int span = 0;
                for (const auto& run : runs) {
                    EXPECT_EQ(run.second % module, 0) << "run of " << run.second << " px, module " << module;
                    EXPECT_LE(run.second / module, 4);  // Code 128 elements are 1 to 4 modules wide
                    span += run.second;
                }
                // Symbol characters of 11 modules and the stop character of 13.
                EXPECT_EQ(span % module, 0);
                // For example, 266 modules are 23 characters of 11 plus the stop: 266 - 13 = 253 =
                // 23 x 11. A lost or doubled module would leave a remainder.
                EXPECT_EQ((span / module - 13) % 11, 0) << span / module << " modules";
                // Centred in the box: the margins beside the bars differ by at most a pixel.
                EXPECT_LE(std::abs(left_margin - right_margin), 1);
                // The bars keep the fitted symbol's rows.
                const std::vector<std::pair<bool, int>> fitted_runs = middle_row_runs(fitted_symbols[i]->image);
                EXPECT_EQ(dark_rows(image, left_margin), dark_rows(fitted_symbols[i]->image, fitted_runs[0].second));
                // And still read back.
                const test::DecodedSymbol read = render_test::decode_painted(painted, *symbols[i]);
                EXPECT_TRUE(read.found);
            }
        }
    }
}

}  // namespace
}  // namespace zelvor
