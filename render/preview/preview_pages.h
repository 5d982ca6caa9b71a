#pragma once
// The pages of one redraw, made one at a time on demand: the canvas makes only
// the pages near the visible part, the PNG export one page after another.

#include "core/gs1_core.h"
#include "render/preview/preview_mapping.h"
#include "render/preview/preview_page_input.h"
#include "render/preview/preview_source.h"

#include <variant>
#include <vector>

namespace zelvor {

struct PreviewPage {
    int index = 0;
    bool placeholder = false;  // drawn in place of a label (or of an empty batch)
    PreviewItems items;
};

class PreviewPages {
public:
    // Lays the pages out on a canvas of `canvas_width` pixels; UserError for a
    // layout whose pages can't be laid out (no `page`, a page width of 0, ...).
    // The labels are a list already made (the window's current labels) or a
    // batch whose labels are made only for the pages that are made.
    PreviewPages(PreviewSource source, std::vector<GeneratedLabel> labels, int canvas_width);
    PreviewPages(PreviewSource source, LabelBatch labels, int canvas_width);
    // Virtual so that a test can stand in pages that fail to be made.
    virtual ~PreviewPages() = default;
    PreviewPages(const PreviewPages&) = delete;
    PreviewPages& operator=(const PreviewPages&) = delete;

    const PreviewGeometry& geometry() const { return geometry_; }
    int page_count() const { return geometry_.page_count; }
    // The "#efefef" rectangle over the whole scroll region, without outline.
    PreviewItem canvas_background() const;
    // Label `index`, or the placeholder page when the label can't be drawn (or
    // for the empty batch); UserError when the placeholder can't be drawn either.
    virtual PreviewPage make_page(int index);

private:
    std::size_t label_count() const;
    GeneratedLabel label(std::size_t index) const;
    void lay_out(int canvas_width);

    PreviewSource source_;
    std::variant<std::vector<GeneratedLabel>, LabelBatch> labels_;
    PreviewGeometry geometry_;
    PreviewRasterCache cache_;
};

}  // namespace zelvor
