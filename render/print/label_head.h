#pragma once
// The head of a classic or sections label: page frame, logo, sender and receiver.

#include "render/draw_items.h"
#include "render/print/print_layout.h"

#include <QImage>

#include <optional>
#include <vector>

namespace zelvor {

// Unfilled rectangle along the image edge in `page_outline`, max(1, S(border_width)) wide.
void append_page_frame(std::vector<DrawItem>& items, const Json& layout, const PrintScale& ps);

// The logo image (Lanczos-resized, through its transparency) or, without one,
// "ZELVOR" in `fallback_logo`; only when the section `logo` is shown.
void append_logo(std::vector<DrawItem>& items, const Json& layout, const PrintScale& ps, const QImage& logo);

// Header and four lines; only when the section `sender` is shown.
void append_sender(std::vector<DrawItem>& items, const Json& layout, const PrintScale& ps);

// Name and address lines; only with a recipient and when `receiver` is shown.
void append_receiver(std::vector<DrawItem>& items, const Json& layout, const PrintScale& ps,
                     const std::optional<Json>& recipient);

// A straight line, its stroke (at least 1 pixel) centred on it.
void append_line(std::vector<DrawItem>& items, QPointF from, QPointF to, int stroke, const QColor& color,
                 const std::string& role);

}  // namespace zelvor
