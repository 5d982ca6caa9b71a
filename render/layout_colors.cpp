#include "render/layout_colors.h"

#include "core/user_error.h"

#include <QString>

#include <string>

namespace zelvor {

QColor parse_layout_color(const Json& value, std::string_view what)
{
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
        const QColor color = QColor::fromString(text);
        if (color.isValid())
            return color;
    }
    throw UserError("Niepoprawny układ etykiety: nieznany kolor " + value.dump() + " („" + std::string(what) + "”).");
}

}  // namespace zelvor
