// The preview: a profile's layout and form values through label generation to
// the first page's items, painted and written as a PNG, as `preview --pages 1`
// writes it. The program's UserError is a sound answer.

#include "app/batch_generation.h"
#include "app/current_preview_source.h"
#include "core/gs1_core.h"
#include "core/user_error.h"
#include "render/preview/preview_png.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

using namespace zelvor;

constexpr std::size_t MAX_INPUT_BYTES = 32 * 1024;
// The window's usual canvas width, the one the command line takes by default.
constexpr int CANVAS_WIDTH = 980;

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
        // As `preview --pages 1` makes them: the batch checked whole, labels made for the pages painted.
        LabelBatch batch = label_batch_from_form(*state);
        static const QString output = fuzz::scratch_dir() + "/preview.png";
        PreviewPages pages(make_preview_source(*state, fuzz::company_logo()), std::move(batch), CANVAS_WIDTH);
        write_preview_png(pages, PreviewPageRange{1, 1}, output);
    } catch (const UserError&) {
    }
    return 0;
}
