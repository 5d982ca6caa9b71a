// The symbol read-back: a profile's label (as for print) is drawn and painted,
// then painted over by the rectangles that follow the document after a NUL
// byte (x, y, width, height, grey: one byte each), and its symbols are read
// back as the PDF run reads them. Reading back must answer with the count of
// symbols read or the program's UserError, whatever the raster shows.

#include "app/batch_generation.h"
#include "app/current_print_context.h"
#include "core/gs1_core.h"
#include "core/user_error.h"
#include "render/print/label_drawing.h"
#include "render/print/print_pages.h"
#include "render/print/symbol_read_back.h"
#include "tests/fuzz/fuzz_support.h"

#include <QPainter>

#include <cstddef>
#include <cstdint>

using namespace zelvor;

constexpr std::size_t MAX_INPUT_BYTES = 32 * 1024;
constexpr std::size_t DAMAGE_BYTES = 5;
// More rectangles than this only cover what a few already did.
constexpr std::size_t MAX_DAMAGES = 64;

namespace {

void paint_damage(QImage& raster, std::string_view damage)
{
    QPainter painter(&raster);
    for (std::size_t i = 0; i + DAMAGE_BYTES <= damage.size() && i / DAMAGE_BYTES < MAX_DAMAGES; i += DAMAGE_BYTES) {
        const auto byte = [&](std::size_t k) { return static_cast<int>(static_cast<unsigned char>(damage[i + k])); };
        const int x = byte(0) * raster.width() / 256;
        const int y = byte(1) * raster.height() / 256;
        painter.fillRect(x, y, 1 + byte(2), 1 + byte(3), QColor(byte(4), byte(4), byte(4)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > MAX_INPUT_BYTES)
        return -1;
    const std::string_view text = fuzz::as_text(data, size);
    const std::size_t end = text.find('\0');
    const std::string_view document = text.substr(0, end);
    const std::string_view damage = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    try {
        std::optional<AppState> state = fuzz::read_label_job(document);
        if (!state)
            return -1;
        const LabelBatch batch = label_batch_from_form(*state);
        if (batch.size() == 0)
            return 0;
        const GeneratedLabel label = batch.label(0);
        const PrintContext context = make_print_context(*state, fuzz::company_logo());
        const LabelDrawing drawing =
            compute_label_drawing(context, label, PRINT_LABEL_AREA_WIDTH, PRINT_LABEL_AREA_HEIGHT);
        QImage raster = paint_label_drawing(drawing);
        paint_damage(raster, damage);
        const int read = read_back_label_symbols(drawing, PrintLabelRaster(raster), label, true);
        if (read != static_cast<int>(drawing.symbols.size()))
            __builtin_trap();  // with the batch symbols, every symbol is read
    } catch (const UserError&) {
    }
    return 0;
}
