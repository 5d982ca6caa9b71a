/*
 * Builds font definitions as JSON arrays and reads them back into a LayoutFontSpec, whose size
 * layout_font_pixels then turns into pixels for a given scale. The size is not limited on reading;
 * only the pixel conversion bounds it.
 */
#include "layout/layout_fonts.h"

#include "core/rounding.h"
#include "core/user_error.h"

#include <QString>

#include <algorithm>

namespace zelvor {

Json layout_font(int size, const char* style)
{
    Json definition = Json::array({LAYOUT_FONT_FAMILY, size});
    if (style != nullptr)
        definition.push_back(style);
    return definition;
}

std::optional<LayoutFontSpec> read_layout_font(const Json& definition)
{
    if (!definition.is_array() || definition.size() < 2)
        return std::nullopt;
    if (!definition[1].is_number())
        throw UserError("Rozmiar czcionki w układzie musi być liczbą: " + definition.dump());
    LayoutFontSpec spec;
    if (definition[0].is_string())
        spec.family = definition[0].get<std::string>();
    spec.size = definition[1].get<double>();
    // A third item that is not a text is ignored. The style keeps its spelling, so "Bold" sets the
    // flag and stays "Bold".
    if (definition.size() >= 3 && definition[2].is_string()) {
        spec.style = definition[2].get<std::string>();
        spec.bold = QString::fromStdString(spec.style).toLower() == "bold";
    }
    return spec;
}

int layout_font_pixels(double size, double scale)
{
    // A half goes to the even neighbour: size 5 at scale 0.5 is 2.5 and gives 2. Size 1 at 0.4
    // rounds to 0 and is raised to 1.
    return static_cast<int>(std::clamp<long long>(round_half_even(size * scale), 1, 100000));
}

}  // namespace zelvor
