#pragma once
// The company logo that every renderer draws: "zelvor.png" in the program folder.

#include <QImage>
#include <QString>

namespace zelvor {

inline constexpr int COMPANY_LOGO_SIZE = 149;

// The logo file of `base_dir` as RGBA, resized to exactly 149 x 149 pixels with
// the Lanczos filter whatever its aspect ratio; a null image when the file is
// missing or can't be read.
QImage load_logo(const QString& base_dir);

}  // namespace zelvor
