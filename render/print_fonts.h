#pragma once
// Print fonts: chosen by file name, sized in pixels (em size, as font files
// measure it), regular or bold. The family named by a layout plays no part.

#include "storage/json.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

namespace zelvor {

struct PrintFont {
    QFont font;          // ready for QPainter and QFontMetrics
    int pixel_size = 12;
    bool bold = false;
    std::string key;  // the layout setting it came from, for messages; empty for fixed fonts
};

// Font files tried in this order; the first that loads wins.
inline const QStringList PRINT_REGULAR_FONT_FILES = {"arial.ttf", "Arial.ttf", "DejaVuSans.ttf"};
inline const QStringList PRINT_BOLD_FONT_FILES = {"arialbd.ttf", "Arial Bold.ttf", "DejaVuSans-Bold.ttf"};

// A font definition (family, size in layout units, optional style word) at a
// scale: max(1, size * scale rounded half to even) pixels, bold when the style
// word is "bold" in any letter case. Anything but an array of at least two
// items gives a regular 12-pixel font, whatever the scale. UserError naming
// `key` (for example "fonts.table_value") for a size that is not a number.
PrintFont _print_font(const Json& definition, double scale, std::string_view key = "font");
PrintFont print_font_of_size(int pixel_size, bool bold);

// The font built into the program (DejaVu Sans, a Qt resource), registered with
// the font database on first use; the last resort of print and preview. Safe
// to call from any thread.
inline constexpr const char* BUILTIN_FONT_RESOURCE = ":/fonts/DejaVuSans.ttf";
QString builtin_font_family();

// The first loadable file of `files`, else the built-in font, at a pixel size.
PrintFont print_font_from_files(const QStringList& files, int pixel_size, bool bold);

// The file a bare font name stands for: the name in the folder of the
// program's own files (program_files_dir: beside the program, or its installed
// share/zelvor-gs1), then in the system's font folders searched recursively;
// empty when none has it. Never the working folder: the same command prints the
// same label wherever it is started, and reads no font file left lying there.
QString find_font_file(const QString& name);
// The folder of the program's own files, where a font beside the logo is found
// first; empty before the application object exists.
QString program_font_directory();
// The system's font folders, searched after the program's own, in order.
QStringList system_font_directories();

// The family the first loadable file of `files` gave, or empty when none loaded
// (the built-in font is then used). Loaded once per list and remembered; safe
// to call from any thread.
QString loaded_font_family(const QStringList& files);

}  // namespace zelvor
