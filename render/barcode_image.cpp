/*
 * Expands Code 128 symbol values into a string of modules, paints one pixel row from it and copies
 * that row down to the bar height. Requests go through the current RenderMemo when there is one
 * and straight to the drawing code otherwise, with the same arguments either way. Element strings
 * are first encoded to symbol values and then take the same path. A negative size ends in a
 * UserError, while a zero scale or height gives a null image that callers must expect.
 */
#include "render/barcode_image.h"

#include "core/code128.h"
#include "core/user_error.h"
#include "render/render_memo.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace zelvor {

namespace {

// `what` has to be a feminine noun phrase, because „ujemna” in the message agrees with it.
void require_not_negative(int value, const char* what)
{
    if (value < 0)
        throw UserError(std::string(what) + " nie może być ujemna: " + std::to_string(value) + ".");
}

// The raster drawn bar by bar, without the memo.
QImage compute_code128_image(const std::vector<int>& values, int scale, int bar_height, int quiet_zone_modules)
{
    require_not_negative(scale, "Skala kodu kreskowego");
    require_not_negative(bar_height, "Wysokość kodu kreskowego");
    require_not_negative(quiet_zone_modules, "Strefa ciszy kodu kreskowego");

    const std::string modules = codes_to_modules(values);
    // Counted in 64 bits so that a width beyond int reaches the check below: 112 modules, a quiet
    // zone of 10 and scale 2 give (112 + 20) * 2 = 264 pixels.
    const std::int64_t total_modules = static_cast<std::int64_t>(modules.size()) + 2LL * quiet_zone_modules;
    const std::int64_t width = total_modules * scale;
    // A zero scale or height leaves nothing to draw: the raster has no pixels.
    if (width == 0 || bar_height == 0)
        return QImage();
    if (width > std::numeric_limits<int>::max())
        throw UserError("Kod kreskowy jest za szeroki: " + std::to_string(width) + " pikseli.");

    QImage image(static_cast<int>(width), bar_height, QImage::Format_RGB888);
    if (image.isNull())
        throw UserError("Kod kreskowy jest za duży: " + std::to_string(width) + " × " +
                        std::to_string(bar_height) + " pikseli.");
    // A new QImage holds uninitialised pixels, and the loop below writes only the black modules.
    image.fill(Qt::white);

    // One row holds the whole symbol; every other row is a copy of it.
    uchar* first_row = image.scanLine(0);
    std::int64_t x = static_cast<std::int64_t>(quiet_zone_modules) * scale;
    for (char module : modules) {
        if (module == '1')
            std::memset(first_row + x * 3, 0, static_cast<std::size_t>(scale) * 3);
        x += scale;
    }
    // Qt pads rows to 4 bytes, so only the pixel bytes are copied and scanLine finds where each
    // row starts.
    const auto row_bytes = static_cast<std::size_t>(width) * 3;
    for (int y = 1; y < bar_height; ++y)
        std::memcpy(image.scanLine(y), first_row, row_bytes);
    return image;
}

}  // namespace

QImage render_code128_image(const std::vector<int>& values, int scale, int bar_height, int quiet_zone_modules)
{
    if (RenderMemo* memo = RenderMemo::current())
        return memo->code128_raster(values, scale, bar_height, quiet_zone_modules, [&] {
            return compute_code128_image(values, scale, bar_height, quiet_zone_modules);
        });
    return compute_code128_image(values, scale, bar_height, quiet_zone_modules);
}

QImage make_gs1_barcode_image(const std::string& element_string, int scale, int bar_height, int quiet_zone_modules,
                              Code128CodeSet code_set)
{
    return render_code128_image(gs1_128_symbol_values(element_string, code_set), scale, bar_height,
                                quiet_zone_modules);
}

}  // namespace zelvor
