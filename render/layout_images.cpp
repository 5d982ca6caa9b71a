#include "render/layout_images.h"

#include "core/text.h"

#include <QFileInfo>

namespace zelvor {

QImage _get_image_element_base(const Json& element, const QImage& logo)
{
    if (!element.is_object())
        return {};
    const auto source = element.find("source");
    if (source == element.end() || !source->is_string())
        return {};
    if (trim(source->get<std::string>()) != "zelvor_logo" || logo.isNull())
        return {};
    return logo;
}

QString _get_layout_background_path(const Json& layout)
{
    if (!layout.is_object())
        return {};
    const auto path = layout.find("background_image_path");
    if (path == layout.end() || !path->is_string())
        return {};
    const QString trimmed = QString::fromStdString(trim(path->get<std::string>()));
    if (trimmed.isEmpty() || !QFileInfo::exists(trimmed))
        return {};
    return trimmed;
}

}  // namespace zelvor
