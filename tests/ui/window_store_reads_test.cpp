// Each operation the operator starts in the window reads recipients.json once.

#include "storage/recipients.h"
#include "ui_test_support.h"

#include <functional>

namespace zelvor::test {
namespace {

TEST_F(WindowTest, EachOperationReadsTheRecipientStoreOnce)
{
    std::uint64_t before = recipient_store_read_count();
    GS1App& window = open();
    // The start-up of the stores, then the window with its first recipient made current.
    EXPECT_EQ(recipient_store_read_count() - before, 2u);

    struct Step {
        const char* name;
        std::function<void()> act;
        std::uint64_t reads;
    };
    const Step steps[] = {
        {"selection before any generation", [&] { choose("recipient_combo", "ruvo"); }, 1},
        {"Generuj", [&] { click("generate_button"); }, 1},
        {"selection that generates again", [&] { choose("recipient_combo", "Molkerei Kelvardin eG"); }, 1},
        {"to the preview stage, whose rows need no recipient", [&] { click("project_nav_button"); }, 0},
        // The press, and at the run's end the generation of the next batch from the moved "SSCC start".
        {"Generuj PDF",
         [&] {
             click("print_button");
             wait_for_pdf_run_end();
         },
         2},
        {"back to the data stage", [&] { click("data_nav_button"); }, 1},
    };
    for (const Step& step : steps) {
        // A redraw after a resize is an operation of its own: let a pending one run first.
        QTest::qWait(200);
        before = recipient_store_read_count();
        step.act();
        EXPECT_EQ(recipient_store_read_count() - before, step.reads) << step.name;
    }
    EXPECT_EQ(window.state().app.last_generated_labels.size(), 3u);
    for (const ShownBox& box : services_.boxes)
        EXPECT_NE(box.kind, "error") << box.text.toStdString();
}

}  // namespace
}  // namespace zelvor::test
