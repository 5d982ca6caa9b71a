// The print context taken from the run-time state: the selection's recipient,
// layout, ruvo context and form, and a label drawn from it that reads back.

#include "app/current_print_context.h"
#include "app/current_recipient.h"
#include "app/startup.h"
#include "render/print/label_drawing.h"
#include "render/render_test_support.h"
#include "storage/data_dir.h"
#include "storage/form_state.h"
#include "storage/template_names.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

// Starts a state in a temporary directory, sets a recipient and checks what make_print_context
// takes from it. The first test leads one state through a ruvo selection, a failed selection and a
// dairy selection, so its steps depend on their order. The second generates labels from the ruvo
// form, draws one of them and decodes the painted barcodes, which covers the way from form values
// to readable symbols.
TEST(PrintContextFromState, RecipientLayoutRuvoAndFormOfTheSelection)
{
    test::TempDataDir dir;
    AppState state = start_up(make_data_paths(dir.path(), dir.path()));
    ASSERT_TRUE(select_recipient(state, "ruvo"));
    const PrintContext context = make_print_context(state, QImage());
    ASSERT_TRUE(context.recipient.has_value());
    EXPECT_EQ((*context.recipient)["name"], "ruvo");
    EXPECT_EQ(context.layout["mode"], "elements");
    EXPECT_TRUE(context.ruvo.holds_for(nullptr));
    EXPECT_EQ(context.form, state.form);

    // A copy: changing it leaves the stored layout alone.
    PrintContext copy = context;
    copy.layout["mode"] = "sections";
    EXPECT_EQ(state.layouts[state.active_template_name]["mode"], "elements");

    EXPECT_FALSE(select_recipient(state, "nobody"));
    const PrintContext none = make_print_context(state, QImage());
    EXPECT_FALSE(none.recipient.has_value());
    // No record: the last selected template (the ruvo one) still decides the context.
    EXPECT_EQ(none.layout["mode"], "elements");
    EXPECT_TRUE(none.ruvo.holds_for(nullptr));

    // Set directly, without select_recipient, so active_template_name still names the ruvo
    // template. The context must follow the selection's record and not that leftover name.
    state.recipient_selection = "Molkerei Kelvardin eG";
    const PrintContext kelvardin = make_print_context(state, QImage());
    EXPECT_FALSE(kelvardin.ruvo.holds_for(nullptr));
    EXPECT_EQ(kelvardin.layout["table"]["col2"], 150);
}

TEST(PrintContextFromState, RuvoLabelFromTheStoredLayoutReadsBack)
{
    test::TempDataDir dir;
    AppState state = start_up(make_data_paths(dir.path(), dir.path()));
    state.recipient_selection = "ruvo";
    state.form = _get_default_form_state_for_recipient("ruvo");
    // With a null layout the ruvo answer rests on the selection and its template name alone.
    state.last_generated_labels =
        generate_labels(build_label_input_from_form(state.form, _is_ruvo_template_context(state, nullptr)));
    const PrintContext context = make_print_context(state, QImage());
    const GeneratedLabel& label = state.last_generated_labels.at(1);
    const LabelDrawing d = compute_label_drawing(context, label, 1594, 2240);
    const QImage painted = paint_label_drawing(d);
    // Application identifiers and values run together: 02 with the 14-digit 05901111222204, then
    // 37 with the quantity 1360 padded to eight digits. The third text takes its SSCC and serial
    // from this run's label and form, not from fixed digits.
    const std::pair<const char*, std::string> expected[] = {
        {"element:barcode_2", "02059011112222043700001360"},
        {"element:barcode_1", "400BA2236104"},
        {"element:barcode_3", "00" + label.sscc_raw + "10" + state.form["serial"]},
    };
    for (const auto& [role, data] : expected) {
        SCOPED_TRACE(role);
        const DrawItem* symbol_item = d.find(role);
        // Fatal on purpose, because the item is dereferenced in the next step.
        ASSERT_NE(symbol_item, nullptr);
        const test::DecodedSymbol symbol = render_test::decode_painted(painted, *symbol_item);
        ASSERT_TRUE(symbol.found);
        // "]C1" marks a GS1-128 symbol, a Code 128 with FNC1 in first place; a plain Code 128
        // would read as "]C0" even with the same digits.
        EXPECT_EQ(symbol.symbology_identifier, "]C1");
        EXPECT_EQ(symbol.text, data);
    }
    EXPECT_EQ(d.find("element:product_value")->text, "Paper bags");
    EXPECT_EQ(d.find("element:recipient_name")->text, "ruvo");
}

}  // namespace
}  // namespace zelvor
