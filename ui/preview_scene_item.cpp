/*
 * Turns a preview item into a scene item and groups the items of a page. The constructor lays out
 * text once, and both the bounds and paint use that stored layout, so the two agree and repainting
 * needs no new layout.
 */
#include "ui/preview_scene_item.h"

namespace zelvor {

const char* preview_item_kind_name(PreviewItemKind kind)
{
    switch (kind) {
    case PreviewItemKind::rectangle:
        return "rectangle";
    case PreviewItemKind::line:
        return "line";
    case PreviewItemKind::text:
        return "text";
    case PreviewItemKind::image:
        return "image";
    }
    return "";
}

PreviewSceneItem::PreviewSceneItem(PreviewItem item, int page, QGraphicsItem* parent)
    : QGraphicsItem(parent), item_(std::move(item)), page_(page)
{
    // Must come before the bounds, which are computed from it; other kinds pass a null layout.
    if (item_.kind == PreviewItemKind::text)
        text_layout_ = layout_preview_text(item_);
    bounds_ = preview_item_bounds(item_, text_layout_ ? &*text_layout_ : nullptr);
    setData(PREVIEW_ITEM_ROLE, QString::fromStdString(item_.role));
    setData(PREVIEW_ITEM_PAGE, page_);
    setData(PREVIEW_ITEM_KIND, QString::fromLatin1(preview_item_kind_name(item_.kind)));
    setFlag(QGraphicsItem::ItemIsSelectable, false);
    setFlag(QGraphicsItem::ItemIsFocusable, false);
    setAcceptedMouseButtons(Qt::NoButton);
}

PreviewPageGroup::PreviewPageGroup(int page) : page_(page)
{
    // Qt skips painting the group itself, whose bounds are empty, but still draws its children.
    setFlag(QGraphicsItem::ItemHasNoContents, true);
    setData(PREVIEW_ITEM_PAGE, page_);
    setAcceptedMouseButtons(Qt::NoButton);
}

void PreviewSceneItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    paint_preview_item(*painter, item_, text_layout_ ? &*text_layout_ : nullptr);
}

}  // namespace zelvor
