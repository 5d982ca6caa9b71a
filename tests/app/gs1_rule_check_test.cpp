// The GS1 rules at generation, in the rule check that `check` and the
// validation card show, and on the labels of every stored layout.

#include "app/batch_generation.h"
#include "app/current_print_context.h"
#include "app/current_recipient.h"
#include "app/gs1_rule_check.h"
#include "app/current_preview_source.h"
#include "app_test_support.h"
#include "core/user_error_message.h"
#include "render/preview/preview_pages.h"
#include "render/print/label_drawing.h"
#include "render/print/print_pages.h"

#include "support/gs1_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvor {
namespace {

using test::user_error_message;

class Gs1Rules : public test::StartedState {
protected:
    void select(const std::string& name) { ASSERT_TRUE(select_recipient(state, name).has_value()) << name; }

    // A layout of the Kelvardin recipient's, stored under `name` and chosen by name.
    void use_layout(const std::string& name, const Json& layout)
    {
        state.layouts[name] = layout;
        state.recipient_selection.reset();
        state.active_template_name = name;
    }

    Json kelvardin_elements_layout(Json elements)
    {
        select("Molkerei Kelvardin eG");
        Json layout = state.layouts["kelvardin_a5"];
        layout["mode"] = "elements";
        layout["elements"] = std::move(elements);
        return layout;
    }
};

Json barcode_element(const char* id, int index, const char* profile = "")
{
    return {{"id", id}, {"type", "barcode"}, {"barcode_index", index}, {"barcode_profile", profile},
            {"x", 20}, {"y", 40 + 200 * (index - 1)}, {"w", 540}, {"h", 110}};
}

TEST_F(Gs1Rules, TheDefaultBatchKeepsEveryRule)
{
    select("Molkerei Kelvardin eG");
    const Gs1RuleCheck check = gs1_rule_check(state);
    EXPECT_TRUE(check.faults.empty());
    EXPECT_EQ(check.lines, (std::vector<std::string>{
                               "Kod 1: (400)BA2236104(37)00001360(11)260313: zgodny z regułami GS1.",
                               "Kod 2: (02)05901111222204(10)06(3103)527500: zgodny z regułami GS1.",
                               "SSCC: (00)059011112222000011: zgodny z regułami GS1.",
                               "Powiązania AI na etykiecie: zgodne z regułami GS1.",
                           }));
}

// The century window centres on the state's year, so that tests don't age.
TEST_F(Gs1Rules, TheCenturyWindowFollowsTheStatesYear)
{
    select("Molkerei Kelvardin eG");
    state.form["date"] = "13.03.1978";
    state.gs1_current_year = 2027;
    EXPECT_NO_THROW(generate_labels_from_form(state));
    state.gs1_current_year = 2028;
    EXPECT_EQ(user_error_message([&] { generate_labels_from_form(state); }),
              "13.03.1978: rok 1978 jest poza oknem dat GS1 1979–2078: czytnik odczyta rok 78 z AI (11) jako 2078.");
    EXPECT_EQ(gs1_rule_check(state).faults.size(), 1u);
}

// Messages name the row as the recipient's form shows it.
TEST_F(Gs1Rules, RuvosRowsAndItsSerialAsTheBatch)
{
    select("ruvo");
    state.form["serial"] = std::string(21, '7');
    EXPECT_EQ(user_error_message([&] { generate_labels_from_form(state); }),
              "Pole „Serial number” (AI 10): najwyżej 20 znaków, jest 21.");
    state.form["serial"] = "2026";
    state.form["order"] = "A B";
    EXPECT_EQ(user_error_message([&] { label_batch_from_form(state); }),
              "Pole „Order number (400)” (AI 400): spacja na pozycji 2 jest spoza zestawu znaków GS1 (zestaw 82).");
    // ruvo's "Bags number" is a text on the label only: no symbol carries it.
    state.form["order"] = "BA2236104";
    state.form["batch"] = "12 # 34";
    EXPECT_NO_THROW(generate_labels_from_form(state));
}

// GS1 requires (02) beside (37), (10) and (11), and (00) beside (37), on one label.
TEST_F(Gs1Rules, ALayoutWhoseSymbolsLackTheirAssociatesIsRefused)
{
    use_layout("kod1_and_sscc", kelvardin_elements_layout({barcode_element("kod1", 1), barcode_element("sscc", 3)}));
    EXPECT_EQ(user_error_message([&] { generate_labels_from_form(state); }),
              "Etykieta: AI (37) wymaga na tej samej etykiecie jednego z AI: (02), (8026), a żaden kod etykiety go nie "
              "ma.");
    EXPECT_TRUE(state.last_generated_labels.empty());
    const Gs1RuleCheck check = gs1_rule_check(state);
    EXPECT_EQ(check.faults.size(), 2u);  // (37) and (11) without (02)
    EXPECT_EQ(check.lines.front().rfind("Błąd GS1: Etykieta: AI (37)", 0), 0u);

    // An SSCC label alone, or with the content it needs, keeps the rules.
    use_layout("sscc_only", kelvardin_elements_layout({barcode_element("sscc", 3)}));
    EXPECT_NO_THROW(generate_labels_from_form(state));
    use_layout("all_three", kelvardin_elements_layout({barcode_element("kod1", 1), barcode_element("kod2", 2),
                                                       barcode_element("sscc", 3)}));
    EXPECT_NO_THROW(generate_labels_from_form(state));
    // A hidden symbol is no part of the label.
    Json hidden = kelvardin_elements_layout({barcode_element("kod1", 1), barcode_element("kod2", 2),
                                             barcode_element("sscc", 3)});
    hidden["elements"][1]["visible"] = false;
    use_layout("kod2_hidden", hidden);
    EXPECT_THROW(generate_labels_from_form(state), Gs1RuleError);
}

// Without an FNC1 after (37), GS1 parsers run the quantity into the date.
TEST_F(Gs1Rules, AStoredLayoutWithoutTheFnc1AfterTheCountIsNamed)
{
    select("Molkerei Kelvardin eG");
    state.layouts["kelvardin_a5"]["barcode"]["fnc1_after_variable"] = false;
    const Gs1RuleCheck check = gs1_rule_check(state);
    EXPECT_TRUE(check.faults.empty());
    EXPECT_EQ(check.lines.back(),
              "Uwaga: Kod 1: układ ma „barcode.fnc1_after_variable” false, więc po (37) nie ma FNC1: parsery GS1 "
              "odczytają jako (37) „0000136011260313” (dłuższe niż dozwolone 8 cyfr) zamiast (37)00001360(11)260313.");
    // ruvo's (37) ends its symbol, where no FNC1 is needed.
    select("ruvo");
    state.layouts[state.active_template_name]["barcode"]["fnc1_after_variable"] = false;
    EXPECT_EQ(gs1_rule_check(state).lines.back(), "Powiązania AI na etykiecie: zgodne z regułami GS1.");
}

// Every stored layout: the preview shows under each symbol the HRI that the
// print shows, and the print's symbols read back as that HRI.
TEST_F(Gs1Rules, PreviewAndPrintShowTheSameHriAsTheBarsInEveryStoredLayout)
{
    std::vector<std::string> names;
    for (const auto& [name, layout] : state.layouts.items())
        names.push_back(name);
    ASSERT_GE(names.size(), 3u);
    for (const std::string& name : names) {
        for (const char* weight : {"527.5", "1234,5", "0.0004"}) {
            SCOPED_TRACE(name + " " + weight);
            select(name.find("ruvo") != std::string::npos ? "ruvo" : "Molkerei Kelvardin eG");
            state.recipient_selection.reset();
            state.active_template_name = name;
            state.form["weight"] = weight;
            state.form["ean"] = "590-1111-222204";
            generate_labels_from_form(state);
            const GeneratedLabel& label = state.last_generated_labels.front();
            const PrintContext context = make_print_context(state, QImage());
            const LabelDrawing print = compute_label_drawing(context, label, PRINT_LABEL_AREA_WIDTH,
                                                             PRINT_LABEL_AREA_HEIGHT);
            PreviewPages pages(make_preview_source(state, QImage()), state.last_generated_labels, 980);
            const PreviewPage preview = pages.make_page(0);
            ASSERT_FALSE(preview.placeholder);
            ASSERT_EQ(print.symbols.size(), 3u);
            for (const PrintedSymbol& symbol : print.symbols) {
                SCOPED_TRACE(symbol.role);
                const std::string hri_role =
                    symbol.role.rfind("barcode_", 0) == 0 ? "hri_" + symbol.role.substr(8) : symbol.role + ".hri";
                const test::DecodedSymbol read = test::decode_symbol(print.find(symbol.role)->image);
                ASSERT_TRUE(read.found);
                const std::string printed_hri = print.find(hri_role)->text.toStdString();
                EXPECT_EQ(test::gs1_hri_from_scan(read.text), printed_hri);
                const PreviewItem* shown = find_preview_item(preview.items, hri_role);
                ASSERT_NE(shown, nullptr);
                EXPECT_EQ(shown->text.toStdString(), printed_hri);
            }
        }
    }
}

}  // namespace
}  // namespace zelvor
