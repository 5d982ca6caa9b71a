#pragma once
// The preview as one PNG, painted by the same item painter the canvas uses,
// one page after another, so a long batch never needs one huge raster.

#include "core/gs1_core.h"
#include "render/preview/preview_pages.h"
#include "render/preview/preview_source.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zelvor {

// Pages counted from 1, both ends included.
struct PreviewPageRange {
    int first = 1;
    int last = 1;
};

// Rows [top, bottom) of the scroll region: what the canvas shows there.
struct PreviewBand {
    int top = 0;
    int bottom = 0;
};

// The whole scroll region, or the band from 24 pixels above the first page of
// the range to 24 pixels below its last, clipped to the scroll region;
// UserError for pages the preview doesn't have.
PreviewBand preview_band(const PreviewGeometry& geometry, const std::optional<PreviewPageRange>& pages);

// Paints the band strip by strip and hands each strip (Format_RGB32, the
// canvas width wide) to `sink`, top to bottom.
template <typename Sink>
void paint_preview_band(PreviewPages& pages, const PreviewBand& band, Sink&& sink);

// The band painted as one raster (for short bands and tests).
QImage paint_preview_image(PreviewPages& pages, const PreviewBand& band);

// The pages (or the band of `page_range`) written to `path` as one PNG; only
// the pages the band shows are made. UserError when the preview can't be drawn
// or the file can't be written.
void write_preview_png(PreviewPages& pages, const std::optional<PreviewPageRange>& page_range, const QString& path);

// Strip painting without the template (the template forwards here).
void paint_preview_band_strips(PreviewPages& pages, const PreviewBand& band,
                               const std::function<void(const QImage&)>& sink);

template <typename Sink>
void paint_preview_band(PreviewPages& pages, const PreviewBand& band, Sink&& sink)
{
    paint_preview_band_strips(pages, band, std::function<void(const QImage&)>(std::forward<Sink>(sink)));
}

}  // namespace zelvor
