#pragma once
// Results of the pure, costly steps of drawing a label, kept for the labels of
// one batch: text measurements, symbol rasters, symbols fitted into their box
// and ink-cropped text blocks. Between the labels of a batch almost all of
// them repeat; only the per-pallet symbol and texts change.

#include "render/print_fonts.h"
#include "render/text_drawing.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zelvor {

// Shared by all workers of one batch. Each lookup computes outside the lock on
// a miss, and the first result stored wins (the steps are pure: any result is
// the same). Images are stored only at the second request of their key, so a
// raster drawn once (the per-pallet SSCC) is never kept.
class RenderMemo {
public:
    RenderMemo();
    ~RenderMemo();
    RenderMemo(const RenderMemo&) = delete;
    RenderMemo& operator=(const RenderMemo&) = delete;

    // The memo a RenderMemoScope installed on this thread, or nullptr.
    static RenderMemo* current();

    TextLineMeasure text_line(const PrintFont& font, const QString& line,
                              const std::function<TextLineMeasure()>& compute);
    QImage code128_raster(const std::vector<int>& values, int scale, int bar_height, int quiet_zone_modules,
                          const std::function<QImage()>& compute);
    QImage fitted_raster(const QImage& raw, int modules, bool whole_modules, int target_width, int target_height,
                         const std::function<QImage()>& compute);
    QImage ink_block(const QString& text, const QColor& color, const PrintFont& font, int spacing,
                     const std::function<QImage()>& compute);
    // A picture (the logo, an image element, the background) resampled to a
    // size, or the part `window` of it.
    QImage resized_image(const QImage& source, qint64 width, qint64 height, const QRect& window,
                         const std::function<QImage()>& compute);
    // The picture file at `path` decoded and resampled to a size (the layout's
    // background), by its path: every label of a batch draws it, so it is kept
    // at once, and a file that does not decode is not tried again.
    QImage picture_file(const QString& path, qint64 width, qint64 height, const std::function<QImage()>& compute);

    // Images held: symbol rasters, fitted symbols, text blocks, resized pictures and picture files.
    std::size_t raster_entries() const;
    std::size_t text_entries() const;

private:
    struct ImageTable;
    QImage lookup_or_compute(ImageTable& table, const std::string& key, bool admit_at_once,
                             const std::function<QImage()>& compute);
    bool is_retained_raster(qint64 cache_key) const;

    mutable std::shared_mutex mutex_;
    std::unordered_map<std::string, TextLineMeasure> text_lines_;
    std::unique_ptr<ImageTable> code128_;
    std::unique_ptr<ImageTable> fitted_;
    std::unique_ptr<ImageTable> ink_blocks_;
    std::unique_ptr<ImageTable> resized_;
    // Cache keys of the stored symbol rasters: their fitted symbols are kept at once.
    std::unordered_set<qint64> retained_rasters_;
};

// Installs a memo for the current thread while it lives; a nested scope
// restores the outer one when it ends. A thread scope rather than a parameter:
// the measuring steps are called from deep inside every renderer, and passing
// a memo down to them would change dozens of signatures. Without a scope every
// step computes directly.
class RenderMemoScope {
public:
    explicit RenderMemoScope(RenderMemo* memo);
    ~RenderMemoScope();
    RenderMemoScope(const RenderMemoScope&) = delete;
    RenderMemoScope& operator=(const RenderMemoScope&) = delete;

private:
    RenderMemo* previous_;
};

}  // namespace zelvor
