/*
 * Compares preview items field by field and finds them by role, scanning the list in order.
 */
#include "render/preview/preview_items.h"

namespace zelvor {

PreviewFont default_preview_font()
{
    return PreviewFont{"Segoe UI", 9, {}};
}

bool PreviewItem::operator==(const PreviewItem& other) const
{
    return kind == other.kind && role == other.role && at == other.at && to == other.to && fill == other.fill &&
           outline == other.outline && width == other.width && text == other.text && font == other.font &&
           anchor == other.anchor && wrap_width == other.wrap_width && angle == other.angle &&
           image == other.image;
}

// Roles can repeat, as with the three "table_row_line" items, and this returns the first match or
// null. The pointer leads into `items` and holds only while the list is unchanged.
const PreviewItem* find_preview_item(const PreviewItems& items, const std::string& role)
{
    for (const PreviewItem& item : items)
        if (item.role == role)
            return &item;
    return nullptr;
}

// Returns every match in list order, or an empty vector when there is none.
std::vector<const PreviewItem*> find_preview_items(const PreviewItems& items, const std::string& role)
{
    std::vector<const PreviewItem*> found;
    for (const PreviewItem& item : items)
        if (item.role == role)
            found.push_back(&item);
    return found;
}

}  // namespace zelvor
