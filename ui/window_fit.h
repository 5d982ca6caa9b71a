#pragma once
// The window's sizes on the screen it opens on. 1560 x 1080 and the minimum
// of 1380 x 900 are larger than many laptop screens (1366 x 768, or 1920 x
// 1080 at 125 %, where the window measures 1536 x 864 minus the taskbar): each
// is held to the screen's free area, and the preview column narrows so that
// both cards still fit side by side.

#include <QSize>

namespace zelvor {

inline constexpr int WINDOW_WIDTH = 1560;
inline constexpr int WINDOW_HEIGHT = 1080;
inline constexpr int WINDOW_MIN_WIDTH = 1380;
inline constexpr int WINDOW_MIN_HEIGHT = 900;
inline constexpr int FORM_COLUMN_MIN_WIDTH = 460;
inline constexpr int PREVIEW_COLUMN_MIN_WIDTH = 920;
// The root frame's padding on both sides and the gap between the two cards.
inline constexpr int WINDOW_HORIZONTAL_CHROME = 2 * 10 + 36;

struct WindowFit {
    QSize size;
    QSize minimum;
    int preview_column_minimum = PREVIEW_COLUMN_MIN_WIDTH;
};

// `area`: what the window's content may cover, the screen's free area less the
// window's frame. Every size is its wanted value where that fits.
WindowFit fit_window_to_area(QSize area);

}  // namespace zelvor
