#include "render/company_logo.h"

#include "render/image_file.h"
#include "render/lanczos.h"

#include <QDir>
#include <QFileInfo>

namespace zelvor {

QImage load_logo(const QString& base_dir)
{
    const QString path = QDir(base_dir).filePath("zelvor.png");
    if (!QFileInfo(path).isFile())
        return {};
    const QImage image = read_image_file(path);
    if (image.isNull())
        return {};
    return resize_lanczos(image.convertToFormat(QImage::Format_ARGB32), COMPANY_LOGO_SIZE, COMPANY_LOGO_SIZE)
        .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace zelvor
