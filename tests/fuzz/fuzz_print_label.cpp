// One label for print: a profile's layout and form values through label
// generation to the print raster, as `render` makes it. The program's
// UserError is a sound answer; anything else that escapes is a finding.

#include "app/batch_generation.h"
#include "app/current_print_context.h"
#include "core/gs1_core.h"
#include "core/user_error.h"
#include "render/print/label_renderer.h"
#include "render/print/print_pages.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

using namespace zelvor;

// Profiles are a few kilobytes; far longer inputs only test the JSON reader.
constexpr std::size_t MAX_INPUT_BYTES = 32 * 1024;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > MAX_INPUT_BYTES)
        return -1;
    try {
        std::optional<AppState> state = fuzz::read_label_job(fuzz::as_text(data, size));
        if (!state)
            return -1;
        const LabelBatch batch = label_batch_from_form(*state);
        if (batch.size() == 0)
            return 0;
        const PrintContext context = make_print_context(*state, fuzz::company_logo());
        const QImage image =
            _render_single_label_for_print(context, batch.label(0), PRINT_LABEL_AREA_WIDTH, PRINT_LABEL_AREA_HEIGHT);
        if (image.isNull() || image.width() > PRINT_LABEL_AREA_WIDTH || image.height() > PRINT_LABEL_AREA_HEIGHT)
            __builtin_trap();  // a label raster must fit the label area
    } catch (const UserError&) {
    }
    return 0;
}
