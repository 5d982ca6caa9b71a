#include "render/preview/preview_png.h"

#include "core/user_error.h"
#include "render/preview/preview_paint.h"
#include "render/preview/png_stream_writer.h"
#include "storage/atomic_file.h"
#include "storage/json_file.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <map>

namespace zelvor {

namespace {

constexpr int STRIP_ROWS = 512;

struct PaintedPage {
    PreviewItems items;
    double bottom = 0;  // lowest pixel any of its items may touch
};

// The first page whose own rectangle ends at or below row `y`.
int first_page_ending_at_or_below(const PreviewGeometry& g, long long y)
{
    const long long stride = std::max(1, g.page_h + g.page_gap);
    long long index = std::clamp<long long>((y - PREVIEW_PAGE_PAD_Y - g.page_h) / stride, 0, g.page_count);
    while (index > 0 && g.page_y(static_cast<int>(index - 1)) + g.page_h >= y)
        --index;
    while (index < g.page_count && g.page_y(static_cast<int>(index)) + g.page_h < y)
        ++index;
    return static_cast<int>(index);
}

}  // namespace

PreviewBand preview_band(const PreviewGeometry& g, const std::optional<PreviewPageRange>& pages)
{
    if (!pages)
        return {0, g.total_height};
    if (pages->first < 1 || pages->last < pages->first || pages->last > g.page_count)
        throw UserError("Podgląd nie ma stron " + std::to_string(pages->first) + "–" + std::to_string(pages->last) +
                        ": jego strony to 1–" + std::to_string(g.page_count) + ".");
    PreviewBand band;
    band.top = std::max(0, g.page_y(pages->first - 1) - PREVIEW_PAGE_PAD_Y);
    band.bottom = std::min(g.total_height, g.page_y(pages->last - 1) + g.page_h + PREVIEW_PAGE_PAD_Y);
    return band;
}

void paint_preview_band_strips(PreviewPages& pages, const PreviewBand& band,
                               const std::function<void(const QImage&)>& sink)
{
    const PreviewGeometry& g = pages.geometry();
    const PreviewItem background = pages.canvas_background();
    const int stride = std::max(1, g.page_h + g.page_gap);
    // Items may reach a little beyond their page (a long text, a negative offset): look a page further.
    const int reach = stride + g.page_h;
    std::map<int, PaintedPage> made;
    // Pages that end more than `reach` above the band are never made: a late band
    // costs what an early one does, as the canvas makes only the pages near its view.
    int next_page = first_page_ending_at_or_below(g, band.top - reach);
    for (int top = band.top; top < band.bottom; top += STRIP_ROWS) {
        const int rows = std::min(STRIP_ROWS, band.bottom - top);
        while (next_page < g.page_count && g.page_y(next_page) - reach < top + rows) {
            PaintedPage painted;
            painted.items = pages.make_page(next_page).items;
            painted.bottom = g.page_y(next_page) + g.page_h;
            for (const PreviewItem& item : painted.items)
                painted.bottom = std::max(painted.bottom, preview_item_bounds(item).bottom());
            made.emplace(next_page++, std::move(painted));
        }
        QImage strip(g.canvas_width, rows, QImage::Format_RGB32);
        strip.fill(Qt::white);
        {
            QPainter painter(&strip);
            painter.translate(0, -top);
            paint_preview_item(painter, background);
            for (const auto& [index, page] : made)
                for (const PreviewItem& item : page.items)
                    paint_preview_item(painter, item);
        }
        sink(strip);
        for (auto it = made.begin(); it != made.end();)
            it = it->second.bottom < top + rows ? made.erase(it) : std::next(it);
    }
}

QImage paint_preview_image(PreviewPages& pages, const PreviewBand& band)
{
    QImage image(pages.geometry().canvas_width, std::max(1, band.bottom - band.top), QImage::Format_RGB32);
    int row = 0;
    paint_preview_band(pages, band, [&](const QImage& strip) {
        QPainter painter(&image);
        painter.drawImage(0, row, strip);
        row += strip.height();
    });
    return image;
}

void write_preview_png(PreviewPages& pages, const std::optional<PreviewPageRange>& page_range, const QString& path)
{
    const PreviewBand band = preview_band(pages.geometry(), page_range);
    const std::string shown = display_path(QFileInfo(path).absoluteFilePath()).toStdString();
    try {
        AtomicFile file(path);
        PngStreamWriter png(file.device(), pages.geometry().canvas_width, band.bottom - band.top);
        paint_preview_band(pages, band, [&](const QImage& strip) { png.write_rows(strip); });
        png.finish();
        file.check_device();
        file.commit();
    } catch (const AtomicFileError& error) {
        throw UserError("Nie można zapisać pliku „" + shown + "”: " + error.reason().toStdString() + ".");
    }
}

}  // namespace zelvor
