/*
 * Loads the logo as a fixed-size square and works out, without resampling it, how large a scaled
 * copy would be and which piece of it falls on the label. The placement first limits the whole
 * logo's size, then intersects it with the label, and only then checks the visible piece against
 * the raster bounds. Coordinates stay in 64 bits until that piece is known to be small enough for
 * a QRect.
 */
#include "render/company_logo.h"

#include "core/user_error.h"
#include "render/image_file.h"
#include "render/lanczos.h"
#include "render/raster_bounds.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <string>

namespace zelvor {

QImage load_logo(const QString& base_dir)
{
    const QString path = QDir(base_dir).filePath("zelvor.png");
    if (!QFileInfo(path).isFile())
        return {};
    const QImage image = read_image_file(path);
    if (image.isNull())
        return {};
    // Converting first gives the filter one pixel format whatever the file held, and converting
    // again fixes the format callers receive.
    return resize_lanczos(image.convertToFormat(QImage::Format_ARGB32), COMPANY_LOGO_SIZE, COMPANY_LOGO_SIZE)
        .convertToFormat(QImage::Format_ARGB32);
}

LogoPlacement place_company_logo(const QImage& logo, double pixels_per_unit, double factor, QPoint at,
                                 const QRect& label)
{
    // Measured in doubles and bounded before any cast: a scale of 1e300 must
    // give the layout's own message, not an overflow.
    const auto side = [&](int pixels) {
        // In the default rounding mode nearbyint takes halves to even, so 149 * 0.5 = 74.5 becomes
        // 74.
        const double scaled = std::nearbyint(pixels * pixels_per_unit * factor);
        // An infinite or NaN size becomes 1e15, which is above any limit computed below yet still
        // fits the qint64 casts in the message.
        return std::isfinite(scaled) ? std::clamp(scaled, 1.0, 1e15) : 1e15;
    };
    const double width = side(logo.width());
    const double height = side(logo.height());
    // An empty label counts as 1 pixel here. For a label 800 wide the limit is 3200.
    const qint64 max_width = static_cast<qint64>(MAX_LOGO_LABEL_MULTIPLE) * std::max(1, label.width());
    const qint64 max_height = static_cast<qint64>(MAX_LOGO_LABEL_MULTIPLE) * std::max(1, label.height());
    if (width > static_cast<double>(max_width) || height > static_cast<double>(max_height))
        throw UserError("Niepoprawny układ etykiety: logo miałoby " + std::to_string(static_cast<qint64>(width)) +
                        " × " + std::to_string(static_cast<qint64>(height)) + " pikseli, a wolno najwyżej " +
                        std::to_string(max_width) + " × " + std::to_string(max_height) + " (" +
                        std::to_string(MAX_LOGO_LABEL_MULTIPLE) +
                        " razy tyle, ile ma etykieta). Zmniejsz „logo.scale”.");
    LogoPlacement placement;
    placement.width = static_cast<qint64>(width);
    placement.height = static_cast<qint64>(height);
    const qint64 left = std::max<qint64>(at.x(), label.left());
    const qint64 top = std::max<qint64>(at.y(), label.top());
    // The right and bottom edges are exclusive; QRect::right() would be one pixel less.
    const qint64 right = std::min<qint64>(at.x() + placement.width, label.left() + static_cast<qint64>(label.width()));
    const qint64 bottom =
        std::min<qint64>(at.y() + placement.height, label.top() + static_cast<qint64>(label.height()));
    // Without overlap `part` stays empty, but the whole logo's size is still reported.
    if (right <= left || bottom <= top)
        return placement;
    require_raster_within_bounds(right - left, bottom - top, "logo", quoted_keys({"logo.scale"}));
    // Shifts the visible piece into the logo's own pixels: a 149-wide logo at x = -20 on a label
    // starting at 0 shows 129 columns from column 20.
    placement.part = QRect(static_cast<int>(left - at.x()), static_cast<int>(top - at.y()),
                           static_cast<int>(right - left), static_cast<int>(bottom - top));
    placement.at = QPoint(static_cast<int>(left), static_cast<int>(top));
    return placement;
}

}  // namespace zelvor
