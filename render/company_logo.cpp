#include "render/company_logo.h"

#include "render/lanczos.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace zelvor {

QImage load_logo(const QString& base_dir)
{
    const QString path = QDir(base_dir).filePath("zelvor.png");
    if (!QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return resize_lanczos(image.convertToFormat(QImage::Format_ARGB32), COMPANY_LOGO_SIZE, COMPANY_LOGO_SIZE)
        .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace zelvor
