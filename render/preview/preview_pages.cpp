/*
 * Holds the labels of one redraw and turns a page number into a finished list of items. The
 * constructors fix the page geometry at once, so its errors appear before a page is asked for;
 * make_page then draws a label on demand and falls back to a placeholder page if that fails.
 * Labels come from a ready list or a batch, and label_count and label hide which.
 */
#include "render/preview/preview_pages.h"

#include "core/user_error.h"
#include "render/preview/preview_renderers.h"

#include <exception>

namespace zelvor {

PreviewPages::PreviewPages(PreviewSource source, std::vector<GeneratedLabel> labels, int canvas_width)
    : source_(std::move(source)), labels_(std::move(labels))
{
    // Needs source_ and labels_ in place, since the geometry depends on the layout and the number
    // of labels.
    lay_out(canvas_width);
}

PreviewPages::PreviewPages(PreviewSource source, LabelBatch labels, int canvas_width)
    : source_(std::move(source)), labels_(std::move(labels))
{
    lay_out(canvas_width);
}

std::size_t PreviewPages::label_count() const
{
    if (const auto* list = std::get_if<std::vector<GeneratedLabel>>(&labels_))
        return list->size();
    return static_cast<std::size_t>(std::get<LabelBatch>(labels_).size());
}

GeneratedLabel PreviewPages::label(std::size_t index) const
{
    if (const auto* list = std::get_if<std::vector<GeneratedLabel>>(&labels_))
        return list->at(index);
    return std::get<LabelBatch>(labels_).label(static_cast<std::int64_t>(index));
}

void PreviewPages::lay_out(int canvas_width)
{
    try {
        geometry_ = compute_preview_geometry(source_.layout, canvas_width, label_count());
    } catch (const UserError&) {
        throw;
    } catch (const std::exception& error) {
        throw UserError(std::string("Nie można ułożyć stron podglądu: ") + error.what());
    }
}

PreviewItem PreviewPages::canvas_background() const
{
    PreviewItem item;
    item.kind = PreviewItemKind::rectangle;
    item.role = "canvas_background";
    item.at = QPointF(0, 0);
    item.to = QPointF(geometry_.canvas_width, geometry_.total_height);
    item.fill = PREVIEW_CANVAS_FILL;
    return item;
}

PreviewPage PreviewPages::make_page(int index)
{
    PreviewPage page;
    page.index = index;
    const PreviewPageInput input{source_, source_.layout, geometry_.page(index), cache_};
    // An empty batch still has one page, so index 0 fails this test and goes straight to the
    // placeholder.
    if (index >= 0 && static_cast<std::size_t>(index) < label_count()) {
        // Making the label is inside the try as well, so a label that can't be generated costs its
        // own page and not the whole preview.
        try {
            _draw_single_label(page.items, input, label(static_cast<std::size_t>(index)));
            return page;
        } catch (...) {
            page.items.clear();  // the placeholder page covers whatever the failed drawing left
        }
    }
    page.placeholder = true;
    try {
        _draw_placeholder_preview_page(page.items, input);
    } catch (const UserError&) {
        throw;
    } catch (const std::exception& error) {
        throw UserError(std::string("Nie można narysować strony zastępczej podglądu: ") + error.what());
    }
    return page;
}

}  // namespace zelvor
