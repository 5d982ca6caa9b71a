// One label for print: a profile's layout and form values through label
// generation to the print raster, as `render` makes it. The program's
// UserError is a sound answer; anything else that escapes is a finding.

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
        std::optional<fuzz::LabelJob> job = fuzz::read_label_job(fuzz::as_text(data, size));
        if (!job)
            return -1;
        const bool ruvo = job->ruvo.holds_for(&job->layout);
        const std::vector<GeneratedLabel> labels = generate_labels(build_label_input_from_form(job->form, ruvo));
        if (labels.empty())
            return 0;
        PrintContext context;
        context.layout = std::move(job->layout);
        context.recipient = std::move(job->recipient);
        context.form = job->form;
        context.ruvo = job->ruvo;
        context.logo = fuzz::company_logo();
        const QImage image =
            _render_single_label_for_print(context, labels.front(), PRINT_LABEL_AREA_WIDTH, PRINT_LABEL_AREA_HEIGHT);
        if (image.isNull() || image.width() > PRINT_LABEL_AREA_WIDTH || image.height() > PRINT_LABEL_AREA_HEIGHT)
            __builtin_trap();  // a label raster must fit the label area
    } catch (const UserError&) {
    }
    return 0;
}
