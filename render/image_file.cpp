#include "render/image_file.h"

#include "core/user_error.h"
#include "storage/json_file.h"

#include <QBuffer>
#include <QImageReader>

namespace zelvor {

QImage read_image_file(const QString& path)
{
    QByteArray bytes;
    try {
        bytes = read_file_bytes_or_throw(path, MAX_IMAGE_FILE_BYTES);
    } catch (const UserError&) {
        return {};
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The header gives the size before any pixel is decoded; Qt's own allocation
    // limit still guards formats that don't tell it.
    const QSize size = reader.size();
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > MAX_IMAGE_PIXELS)
        return {};
    return reader.read();
}

}  // namespace zelvor
