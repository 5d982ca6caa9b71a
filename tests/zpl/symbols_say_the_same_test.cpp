// Every built-in layout over a table of inputs: each printed symbol read back
// and parsed as a GS1 parser does says exactly what the HRI under it says, the
// label's own HRI texts agree, and the ZPL format's fields carry the same data.

#include "render/print/label_drawing.h"
#include "render/print/label_renderer.h"
#include "render/print/print_pages.h"
#include "render/zpl/zpl_formats.h"
#include "tests/render/render_test_support.h"
#include "zpl_test_reader.h"

#include "support/gs1_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvor {
namespace {

using render_test::builtin_layout;
using render_test::kelvardin_context;
using render_test::kelvardin_recipient;
using render_test::print_context;
using render_test::ruvo_context;
using test::gs1_hri_from_scan;
using test::with_group_separators;

struct Input {
    const char* name;
    std::vector<std::pair<const char*, const char*>> fields;
};

const std::vector<Input>& inputs()
{
    static const std::vector<Input> rows = {
        {"defaults", {}},
        {"typed with dashes, a weight over a tonne, set 82 punctuation",
         {{"ean", "590-1111-222204"}, {"weight", "1234,5"}, {"batch", "A-1/B"}, {"serial", "S-7"},
          {"order", "!\"%&'()*+,-./:;<=>?_"}, {"qty", "1"}}},
        {"GTIN-8, one gram, the longest batch and order, no day",
         {{"ean", "96385074"}, {"weight", "0.001"}, {"batch", "ABCDEFGHIJKLMNOPQRST"},
          {"serial", "abcdefghijklmnopqrst"}, {"order", "123456789012345678901234567890"}, {"date", "00.03.2026"},
          {"qty", "99999999"}}},
        {"GTIN-12 with blanks, the heaviest weight, the last day of a year",
         {{"ean", " 614141000036 "}, {"weight", "999999"}, {"date", "2026-12-31"}, {"order", "x"}, {"batch", "1"},
          {"serial", "1"}}},
        {"GTIN-14, four decimals", {{"ean", "10614141000415"}, {"weight", "0,0004"}, {"qty", "0"}}},
    };
    return rows;
}

struct BuiltIn {
    const char* name;
    Json layout;
    std::optional<Json> recipient;
    RuvoContext ruvo;
};

std::vector<BuiltIn> built_in_layouts()
{
    const Json ruvo_recipient = {{"name", "ruvo"}, {"address", "ruvo GmbH"}, {"country", "Germany"},
                                 {"template", "recipient_ruvo_3"}};
    return {{"kelvardin_a5", builtin_layout("kelvardin_a5"), kelvardin_recipient(), kelvardin_context()},
            {"kelvardin_a5_test", builtin_layout("kelvardin_a5_test"), kelvardin_recipient(), kelvardin_context()},
            {"recipient_ruvo_3", test::ruvo_preset_layout(), ruvo_recipient, ruvo_context()}};
}

// The HRI line printed under a symbol: "hri_n" under "barcode_n", "<role>.hri" under an element.
std::string hri_role(const std::string& symbol_role)
{
    if (symbol_role.rfind("barcode_", 0) == 0)
        return "hri_" + symbol_role.substr(8);
    return symbol_role + ".hri";
}

TEST(SymbolsSayTheSame, HriBarsLabelAndZplInEveryBuiltInLayout)
{
    for (const BuiltIn& built_in : built_in_layouts()) {
        for (const Input& input : inputs()) {
            SCOPED_TRACE(std::string(built_in.name) + " / " + input.name);
            FormValues form = default_form_values();
            for (const auto& [key, value] : input.fields)
                form[key] = value;
            const bool ruvo = built_in.ruvo.holds_for(nullptr);
            const std::vector<GeneratedLabel> labels = test::default_labels(form, ruvo);
            const PrintContext context = print_context(built_in.layout, built_in.recipient, form, built_in.ruvo);
            const GeneratedLabel& label = labels[1];
            const LabelDrawing drawing =
                compute_label_drawing(context, label, PRINT_LABEL_AREA_WIDTH, PRINT_LABEL_AREA_HEIGHT);
            ASSERT_EQ(drawing.symbols.size(), 3u);
            for (const PrintedSymbol& symbol : drawing.symbols) {
                SCOPED_TRACE(symbol.name);
                const DrawItem* bars = drawing.find(symbol.role);
                const DrawItem* hri = drawing.find(hri_role(symbol.role));
                ASSERT_NE(bars, nullptr);
                ASSERT_NE(hri, nullptr);
                const test::DecodedSymbol read = test::decode_symbol(bars->image);
                ASSERT_TRUE(read.found);
                EXPECT_EQ(read.symbology_identifier, "]C1");
                EXPECT_EQ(read.text, with_group_separators(symbol.element_string));
                EXPECT_EQ(gs1_hri_from_scan(read.text), hri->text.toStdString());
                // The label's own texts, which the validation card shows, for the symbols they name.
                const std::string own = symbol.name == "Kod 1"   ? label.code_1_hri
                                        : symbol.name == "Kod 2" ? label.code_2_hri
                                        : symbol.name == "SSCC"  ? label.sscc_hri
                                                                 : hri->text.toStdString();
                EXPECT_EQ(hri->text.toStdString(), own);
            }
            const zpl_test::Format format =
                zpl_test::read_format(zpl_test::read_formats(make_zpl_format_maker(context, ZplLabelSettings{})(label))[0]);
            ASSERT_EQ(format.barcodes.size(), drawing.symbols.size());
            for (std::size_t i = 0; i < format.barcodes.size(); ++i)
                EXPECT_EQ(format.barcodes[i].text, with_group_separators(drawing.symbols[i].element_string));
        }
    }
}

// ruvo's (02)+(37) shows the GTIN as its bars carry it, whatever the form holds around the digits.
TEST(SymbolsSayTheSame, RuvosGtinLineIsTheGtinOfTheBars)
{
    const BuiltIn ruvo = built_in_layouts()[2];
    for (const char* ean : {"590-1111-222204", " 5901111222204 ", "5901 1112 2220 4", "05901111222204"}) {
        SCOPED_TRACE(ean);
        FormValues form = default_form_values();
        form["ean"] = ean;
        const PrintContext context = print_context(ruvo.layout, ruvo.recipient, form, ruvo.ruvo);
        const LabelDrawing drawing = compute_label_drawing(context, test::default_labels(form, true)[0],
                                                           PRINT_LABEL_AREA_WIDTH, PRINT_LABEL_AREA_HEIGHT);
        EXPECT_EQ(drawing.find("element:barcode_2.hri")->text, "(02)05901111222204(37)00001360");
    }
}

}  // namespace
}  // namespace zelvor
