/*
 * Rejects oversized rasters with a Polish message that names the layout settings to reduce, and
 * formats those names.
 */
#include "render/raster_bounds.h"

#include "core/user_error.h"

namespace zelvor {

void require_raster_within_bounds(qint64 width, qint64 height, std::string_view what, std::string_view keys)
{
    // Sides are tested first, which keeps the product far from overflow. 10000 x 7000 passes on
    // sides but fails at 70 million pixels.
    if (width <= MAX_RASTER_SIDE && height <= MAX_RASTER_SIDE && width * height <= MAX_RASTER_PIXELS)
        return;
    throw UserError("Niepoprawny układ etykiety: " + std::string(what) + " wymagałby obrazu " + std::to_string(width) +
                    " × " + std::to_string(height) + " pikseli, a wolno najwyżej " + std::to_string(MAX_RASTER_SIDE) +
                    " pikseli na bok i " + std::to_string(MAX_RASTER_PIXELS / 1000000) +
                    " mln pikseli. Zmniejsz " + std::string(keys) + ".");
}

std::string quoted_keys(std::initializer_list<std::string_view> keys)
{
    std::string text;
    std::size_t i = 0;
    for (std::string_view key : keys) {
        // Three keys read „a”, „b” lub „c”; a single key gets no separator.
        if (i > 0)
            text += i + 1 == keys.size() ? " lub " : ", ";
        text += "„" + std::string(key) + "”";
        ++i;
    }
    return text;
}

}  // namespace zelvor
