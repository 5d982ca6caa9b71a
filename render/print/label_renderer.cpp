#include "render/print/label_renderer.h"

#include "render/print/elements_renderer.h"
#include "render/print/free_texts.h"
#include "render/print/label_drawing.h"
#include "render/print/table_renderers.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <string>

namespace zelvor {

LabelDrawing compute_label_drawing(const PrintContext& context, const GeneratedLabel& label, int target_width,
                                   int target_height)
{
    // Completed once when the context was made; workers share it read-only.
    const Json& layout = context.layout;
    const PrintScale ps = compute_print_scale(layout, target_width, target_height);
    const Json& mode = layout["mode"];
    const std::string name = mode.is_string() ? mode.get<std::string>() : std::string();
    LabelDrawing drawing;
    if (name == "elements")
        drawing = compute_elements_label(context, layout, label, ps);
    else if (name == "sections")
        drawing = compute_sections_label(context, layout, label, ps);
    else
        drawing = compute_classic_label(context, layout, label, ps);
    _draw_free_texts_print(drawing.items, layout, ps);
    return drawing;
}

namespace {

// One white box per size for the whole process, so that the boxes of a batch's
// labels are one image and compare equal without a pixel compare.
QImage white_box(QSize size)
{
    static std::mutex mutex;
    static std::map<std::pair<int, int>, QImage> boxes;
    const std::lock_guard lock(mutex);
    if (boxes.size() > 64)
        boxes.clear();  // many layouts in one process: the next batch makes its own again
    QImage& box = boxes[{size.width(), size.height()}];
    if (box.isNull()) {
        // RGB32, which a label canvas takes without converting it first.
        box = QImage(size, QImage::Format_RGB32);
        box.fill(Qt::white);
    }
    return box;
}

}  // namespace

void leave_symbols_out(LabelDrawing& drawing)
{
    std::set<std::string, std::less<>> roles;
    for (const PrintedSymbol& symbol : drawing.symbols)
        roles.insert(symbol.role);
    for (DrawItem& item : drawing.items)
        if (item.kind == DrawKind::image && !item.image.isNull() && roles.contains(item.role))
            item.image = white_box(item.image.size());
}

QImage _render_single_label_for_print(const PrintContext& context, const GeneratedLabel& label, int target_width,
                                      int target_height)
{
    return paint_label_drawing(compute_label_drawing(context, label, target_width, target_height));
}

}  // namespace zelvor
