#include "render/zpl/zpl_settings_check.h"

#include "core/user_error.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zelvor {

namespace {

std::string number_text(double value)
{
    if (!std::isfinite(value))
        return "brak liczby";
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

void check_side(double mm, double most, const char* name)
{
    if (!(mm >= ZPL_MIN_LABEL_MM && mm <= most))
        throw UserError(std::string("Niepoprawna ") + name + " etykiety: " + number_text(mm) + " mm. Dozwolone od " +
                        number_text(ZPL_MIN_LABEL_MM) + " do " + number_text(most) + " mm.");
}

int dots(double mm, int dpi)
{
    // A hair below a whole dot still counts as that dot: 148 mm × 8 is 1184 dots, not 1183.
    return static_cast<int>(std::floor(mm * zpl_dots_per_mm(dpi) + 1e-6));
}

}  // namespace

void check_zpl_label_settings(const ZplLabelSettings& settings)
{
    if (settings.dpi != 203 && settings.dpi != 300 && settings.dpi != 600)
        throw UserError("Niepoprawna rozdzielczość drukarki: " + std::to_string(settings.dpi) +
                        " dpi. Dozwolone: 203, 300 albo 600 dpi.");
    check_side(settings.label_width_mm, ZPL_MAX_LABEL_WIDTH_MM, "szerokość");
    check_side(settings.label_height_mm, ZPL_MAX_LABEL_HEIGHT_MM, "wysokość");
    if (settings.copies < 1 || settings.copies > ZPL_MAX_COPIES)
        throw UserError("Niepoprawna liczba kopii: " + std::to_string(settings.copies) + ". Dozwolone od 1 do " +
                        std::to_string(ZPL_MAX_COPIES) + ".");
    if (settings.darkness && (*settings.darkness < 0 || *settings.darkness > ZPL_MAX_DARKNESS))
        throw UserError("Niepoprawne zaczernienie: " + std::to_string(*settings.darkness) + ". Dozwolone od 0 do " +
                        std::to_string(ZPL_MAX_DARKNESS) + ".");
    if (!(settings.margin_mm >= 0 && settings.margin_mm <= ZPL_MAX_MARGIN_MM))
        throw UserError("Niepoprawny margines: " + number_text(settings.margin_mm) + " mm. Dozwolone od 0 do " +
                        number_text(ZPL_MAX_MARGIN_MM) + " mm.");
    const double narrowest = std::min(settings.label_width_mm, settings.label_height_mm);
    if (narrowest - 2 * settings.margin_mm < ZPL_MIN_PRINTABLE_MM)
        throw UserError("Niepoprawny margines: " + number_text(settings.margin_mm) + " mm z każdej strony zostawia z " +
                        "etykiety " + number_text(settings.label_width_mm) + " × " +
                        number_text(settings.label_height_mm) + " mm mniej niż " + number_text(ZPL_MIN_PRINTABLE_MM) +
                        " mm na wydruk.");
    if (settings.speed && (*settings.speed < ZPL_MIN_SPEED || *settings.speed > ZPL_MAX_SPEED))
        throw UserError("Niepoprawna prędkość druku: " + std::to_string(*settings.speed) + ". Dozwolone od " +
                        std::to_string(ZPL_MIN_SPEED) + " do " + std::to_string(ZPL_MAX_SPEED) +
                        " cali na sekundę.");
}

int zpl_label_width_dots(const ZplLabelSettings& settings)
{
    return dots(settings.label_width_mm, settings.dpi);
}

int zpl_label_height_dots(const ZplLabelSettings& settings)
{
    return dots(settings.label_height_mm, settings.dpi);
}

int zpl_margin_dots(const ZplLabelSettings& settings)
{
    // Rounded up: a margin is never narrower than asked.
    return static_cast<int>(std::ceil(settings.margin_mm * zpl_dots_per_mm(settings.dpi) - 1e-6));
}

}  // namespace zelvor
