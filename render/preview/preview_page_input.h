#pragma once
// What every preview renderer reads for one page, and the item makers they share.

#include "render/preview/preview_items.h"
#include "render/preview/preview_mapping.h"
#include "render/preview/preview_source.h"

#include <QImage>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace zelvor {

// Rasters that are the same on every page of one redraw (the resized logo,
// the background), made once when the first page needs them.
class PreviewRasterCache {
public:
    // `source` resized with the Lanczos filter; UserError for an absurd size.
    QImage resized(const QImage& source, int width, int height, std::string_view what);
    // The part `part` of it (resize_lanczos_part); UserError for an absurd part.
    QImage resized_part(const QImage& source, qint64 width, qint64 height, const QRect& part, std::string_view what);
    // The layout's background at the page's size, or a null image when there is
    // none, it can't be read, or the page is too large for a raster.
    QImage background(const Json& layout, int width, int height);

private:
    std::map<std::tuple<qint64, qint64, qint64, int, int, int, int>, QImage> resized_;
    std::optional<QString> background_path_;
    QImage background_source_;
    std::map<std::pair<int, int>, QImage> backgrounds_;
};

struct PreviewPageInput {
    const PreviewSource& source;
    const Json& layout;  // completed with defaults
    PreviewMapping map;
    PreviewRasterCache& cache;
};

void add_preview_rectangle(PreviewItems& items, std::string role, int x1, int y1, int x2, int y2, QColor fill,
                           QColor outline, int width);
void add_preview_line(PreviewItems& items, std::string role, int x1, int y1, int x2, int y2, QColor color, int width);
void add_preview_text(PreviewItems& items, std::string role, QPointF at, QString text, QColor color,
                      PreviewFont font, TextAnchor anchor = TextAnchor::top_left, int wrap_width = 0, int angle = 0);
void add_preview_image(PreviewItems& items, std::string role, QPointF at, QImage image);

// The page rectangle outlined in `page_outline` at sp(border_width), filled with
// `page_fill` unless `filled` is false.
void add_preview_page_frame(PreviewItems& items, const PreviewPageInput& in, bool filled);

// A form field's text at drawing time.
QString preview_form_text(const PreviewPageInput& in, std::string_view key);

}  // namespace zelvor
