/*
 * Builds the canvas items that page drawing is made of and keeps resized pictures between the
 * pages of a redraw. The add_preview functions each append one item to the caller's list, in
 * pixels already mapped; nothing is painted here. Pages share one PreviewRasterCache through
 * PreviewPageInput, so a picture resized for the first page is found again for the next. Too large
 * a size is an error for a resized picture but just means no background for the page.
 */
#include "render/preview/preview_page_input.h"

#include "layout/layout_numbers.h"
#include "render/image_file.h"
#include "render/lanczos.h"
#include "render/layout_images.h"

namespace zelvor {

QImage PreviewRasterCache::resized(const QImage& source, int width, int height, std::string_view what)
{
    check_preview_raster_size(width, height, what);
    return resized_part(source, width, height, QRect(0, 0, width, height), what);
}

QImage PreviewRasterCache::resized_part(const QImage& source, qint64 width, qint64 height, const QRect& part,
                                        std::string_view what)
{
    // Only the part becomes a raster, so only the part is checked; the whole may be larger than a
    // raster could be, which is why its sides are 64-bit.
    check_preview_raster_size(part.width(), part.height(), what);
    // Both the whole size and the part belong in the key: the same part of a picture scaled
    // differently shows other pixels. The cacheKey of a QImage changes when its pixels are
    // altered, so an edited source is resized afresh.
    const auto key = std::make_tuple(source.cacheKey(), width, height, part.x(), part.y(), part.width(), part.height());
    const auto found = resized_.find(key);
    if (found != resized_.end())
        return found->second;
    // Tested before the insert, so up to 33 rasters are held. Clearing does not harm images
    // already returned, because QImage copies share and keep their pixels.
    if (resized_.size() > 32)
        resized_.clear();  // a layout of many sizes: keep the cache small
    QImage image = resize_lanczos_part(source, width, height, part);
    resized_.emplace(key, image);
    return image;
}

QImage PreviewRasterCache::background(const Json& layout, int width, int height)
{
    if (!background_path_) {
        // Set before the picture is read, so an absent or unreadable background is not looked up
        // again on each page. The first layout passed in decides the picture for the life of this
        // cache.
        background_path_ = _get_layout_background_path(layout);
        if (!background_path_->isEmpty()) {
            // The same picture files as print: regular files within the size limits.
            const QImage picture = read_image_file(*background_path_);
            if (!picture.isNull())
                background_source_ = picture.convertToFormat(QImage::Format_RGB32);
        }
    }
    if (background_source_.isNull())
        return {};
    width = std::max(1, width);
    height = std::max(1, height);
    if (!preview_raster_size_ok(width, height))
        return {};
    const auto found = backgrounds_.find({width, height});
    if (found != backgrounds_.end())
        return found->second;
    QImage image = resize_lanczos(background_source_, width, height);
    backgrounds_.emplace(std::make_pair(width, height), image);
    return image;
}

void add_preview_rectangle(PreviewItems& items, std::string role, int x1, int y1, int x2, int y2, QColor fill,
                           QColor outline, int width)
{
    PreviewItem item;
    item.kind = PreviewItemKind::rectangle;
    item.role = std::move(role);
    item.at = QPointF(x1, y1);
    item.to = QPointF(x2, y2);
    item.fill = fill;
    item.outline = outline;
    item.width = std::max(1, width);
    items.push_back(std::move(item));
}

void add_preview_line(PreviewItems& items, std::string role, int x1, int y1, int x2, int y2, QColor color, int width)
{
    PreviewItem item;
    item.kind = PreviewItemKind::line;
    item.role = std::move(role);
    item.at = QPointF(x1, y1);
    item.to = QPointF(x2, y2);
    // A line's colour travels in `fill`, which is where the painter looks for it; `outline` stays
    // invalid.
    item.fill = color;
    item.width = std::max(1, width);
    items.push_back(std::move(item));
}

void add_preview_text(PreviewItems& items, std::string role, QPointF at, QString text, QColor color,
                      PreviewFont font, TextAnchor anchor, int wrap_width, int angle)
{
    PreviewItem item;
    item.kind = PreviewItemKind::text;
    item.role = std::move(role);
    item.at = at;
    item.text = std::move(text);
    item.fill = color;
    item.font = std::move(font);
    item.anchor = anchor;
    item.wrap_width = wrap_width;
    item.angle = angle;
    items.push_back(std::move(item));
}

void add_preview_image(PreviewItems& items, std::string role, QPointF at, QImage image)
{
    // A null image is still added as an item; painting skips it.
    PreviewItem item;
    item.kind = PreviewItemKind::image;
    item.role = std::move(role);
    item.at = at;
    item.image = std::move(image);
    items.push_back(std::move(item));
}

void add_preview_page_frame(PreviewItems& items, const PreviewPageInput& in, bool filled)
{
    const Json& page = required_layout_member(in.layout, "page");
    const int width = in.map.sp(required_layout_double(page, "border_width"));
    // `page_fill` is looked up only when the frame is filled, so an unfilled frame does not need
    // that colour in the layout.
    const QColor fill = filled ? required_preview_color(in.layout, "page_fill") : QColor();
    const QColor outline = required_preview_color(in.layout, "page_outline");
    add_preview_rectangle(items, "page_frame", in.map.page_x, in.map.page_y, in.map.page_x + in.map.page_w,
                          in.map.page_y + in.map.page_h, fill, outline, width);
}

QString preview_form_text(const PreviewPageInput& in, std::string_view key)
{
    return QString::fromStdString(form_value(in.source.form, key));
}

}  // namespace zelvor
