// The PDF run's snapshot: what was current when "Generuj PDF" was pressed is
// what the workers print, whatever the form says later.

#include "app/pdf_run_snapshot.h"
#include "app_test_support.h"
#include "app/batch_generation.h"

namespace zelvor::test {
namespace {

TEST_F(StartedState, TheSnapshotPrintsTheFormOfThePressNotOfLater)
{
    state.recipient_selection = "Molkerei Kelvardin eG";
    generate_labels_from_form(state);
    const PdfRunSnapshot pressed = snapshot_pdf_run(state, QImage(), {}, base.file("out.pdf"));
    ASSERT_EQ(pressed.labels.size(), 3u);

    // Typed while the run goes on.
    state.form["order"] = "ZZ999";
    state.form["product"] = "Anders";
    state.last_generated_labels.clear();
    const PdfRunSnapshot later = snapshot_pdf_run(state, QImage(), {}, base.file("out.pdf"));

    const QImage from_pressed = pressed.render_label(pressed.labels[0]).composed();
    EXPECT_EQ(pressed.labels.size(), 3u);
    EXPECT_NE(from_pressed, later.render_label(pressed.labels[0]).composed());
    state.form = default_form_values();
    const PdfRunSnapshot again = snapshot_pdf_run(state, QImage(), {}, base.file("out.pdf"));
    EXPECT_EQ(from_pressed, again.render_label(pressed.labels[0]).composed());
}

// Generating on demand refuses a batch without pallets, before any run is begun.
TEST_F(StartedState, NoPalletsAreRefusedWhenGeneratingOnDemand)
{
    state.recipient_selection = "Molkerei Kelvardin eG";
    // A string, not the literal: g++ 12 at -O3 warns falsely inside assigning a literal here.
    state.form["pallets"] = std::string("0");
    bool generated = false;
    EXPECT_THROW(snapshot_pdf_run(state, QImage(), [&](AppState& s) { generated = true; generate_labels_from_form(s); }),
                 Gs1RuleError);
    EXPECT_TRUE(generated);
    // A generation that leaves no labels (the window's reports its own failure) is the Uwaga case.
    EXPECT_THROW(snapshot_pdf_run(state, QImage(), [](AppState&) {}), NoLabelsToPrint);
}

}  // namespace
}  // namespace zelvor::test
