#pragma once
// One preview item on the canvas's scene, painted by the shared item painter.
// It carries its role, its page and its kind as item data, so the scene can be
// read the way the item lists are.

#include "render/preview/preview_items.h"
#include "render/preview/preview_paint.h"

#include <QGraphicsItem>

#include <optional>

namespace zelvor {

// Keys of QGraphicsItem::data on every preview scene item.
inline constexpr int PREVIEW_ITEM_ROLE = 0;  // QString, the item's role
inline constexpr int PREVIEW_ITEM_PAGE = 1;  // int, the page index (-1 for the canvas background)
inline constexpr int PREVIEW_ITEM_KIND = 2;  // QString: "rectangle", "line", "text", "image"

class PreviewSceneItem : public QGraphicsItem {
public:
    enum { Type = UserType + 0x5a1 };

    PreviewSceneItem(PreviewItem item, int page, QGraphicsItem* parent = nullptr);

    const PreviewItem& preview_item() const { return item_; }
    int page() const { return page_; }

    int type() const override { return Type; }
    QRectF boundingRect() const override { return bounds_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    PreviewItem item_;
    int page_ = 0;
    std::optional<PreviewTextLayout> text_layout_;
    QRectF bounds_;
};

// The parent of one page's items: paints nothing itself, keeps the items of its
// page in their painting order, and goes with them when the page is dropped.
class PreviewPageGroup : public QGraphicsItem {
public:
    explicit PreviewPageGroup(int page);
    int page() const { return page_; }
    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

private:
    int page_ = 0;
};

const char* preview_item_kind_name(PreviewItemKind kind);

}  // namespace zelvor
