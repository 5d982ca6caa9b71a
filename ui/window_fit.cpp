#include "ui/window_fit.h"

#include <algorithm>

namespace zelvor {

WindowFit fit_window_to_area(QSize area)
{
    WindowFit fit;
    fit.size = QSize(WINDOW_WIDTH, WINDOW_HEIGHT).boundedTo(area);
    fit.minimum = QSize(WINDOW_MIN_WIDTH, WINDOW_MIN_HEIGHT).boundedTo(area);
    // The form keeps its width; the preview scales its pages to whatever it gets.
    const int room = area.width() - WINDOW_HORIZONTAL_CHROME - FORM_COLUMN_MIN_WIDTH;
    fit.preview_column_minimum = std::clamp(room, 0, PREVIEW_COLUMN_MIN_WIDTH);
    return fit;
}

}  // namespace zelvor
