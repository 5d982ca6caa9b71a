#pragma once
// The company logo that every renderer draws: "zelvor.png" in the program folder,
// and the one rule by which print and preview size it and place it on a label.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

namespace zelvor {

inline constexpr int COMPANY_LOGO_SIZE = 149;
// A logo may be at most this many times as wide and as tall as the label it sits on.
inline constexpr int MAX_LOGO_LABEL_MULTIPLE = 4;

// The logo file of `base_dir` as RGBA, resized to exactly 149 x 149 pixels with
// the Lanczos filter whatever its aspect ratio; a null image when the file is
// missing or can't be read.
QImage load_logo(const QString& base_dir);

// The size of the resized logo and the part of it that a label shows.
struct LogoPlacement {
    qint64 width = 0;  // the whole logo
    qint64 height = 0;
    QRect part;    // in the whole logo's pixels; empty when no pixel of it lies on the label
    QPoint at;     // where the part's top-left corner goes on the label's surface
};

// The logo raster scaled by `pixels_per_unit` x `factor` (each side rounded
// half to even, at least 1) with its top-left corner at `at`, cropped to
// `label` (the label's pixels on the surface). Only the part is to be
// resampled (resize_lanczos_part), so a big scale costs no more than a logo
// covering the label. UserError naming „logo.scale” when the whole logo would
// be more than MAX_LOGO_LABEL_MULTIPLE times as wide or as tall as the label.
LogoPlacement place_company_logo(const QImage& logo, double pixels_per_unit, double factor, QPoint at,
                                 const QRect& label);

}  // namespace zelvor
