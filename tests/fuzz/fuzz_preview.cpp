// The preview: a profile's layout and form values through label generation to
// the first page's items, painted and written as a PNG, as `preview --pages 1`
// writes it. The program's UserError is a sound answer.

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
        std::optional<fuzz::LabelJob> job = fuzz::read_label_job(fuzz::as_text(data, size));
        if (!job)
            return -1;
        const bool ruvo = job->ruvo.holds_for(&job->layout);
        const std::vector<GeneratedLabel> labels = generate_labels(build_label_input_from_form(job->form, ruvo));
        PreviewSource source;
        source.layout = std::move(job->layout);
        source.recipient = std::move(job->recipient);
        source.form = job->form;
        source.ruvo = job->ruvo;
        source.logo = fuzz::company_logo();
        static const QString output = fuzz::scratch_dir() + "/preview.png";
        PreviewPages pages(std::move(source), labels, CANVAS_WIDTH);
        write_preview_png(pages, PreviewPageRange{1, 1}, output);
    } catch (const UserError&) {
    }
    return 0;
}
