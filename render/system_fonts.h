#pragma once
// Where the programs find the system's fonts, and the fallbacks they share
// for the families a layout or the window names when a machine lacks them.

#include <QString>

namespace zelvor {

#ifdef _WIN32
// %WINDIR%\Fonts, and %LOCALAPPDATA%\Microsoft\Windows\Fonts where fonts
// installed for one user go; empty when the variable is not set.
QString windows_system_font_folder();
QString windows_user_font_folder();
#endif

// Before the application object of a program without a screen: on Windows,
// Qt's offscreen platform looks for fonts only in QT_QPA_FONTDIR (or a
// "fonts" folder beside the Qt libraries), so it is pointed at the system's
// font folder unless set. Elsewhere fontconfig finds them and nothing changes.
void prepare_screenless_fonts();

// After the application object of a program without a screen: the fonts that
// a Windows user installed for themselves (the system's platform sees them,
// the offscreen one does not). Nothing elsewhere.
void register_user_fonts();

// "Segoe UI", "Segoe UI Semibold" and "Consolas" (the window's faces, the
// preview's default) and "Arial" (the layouts' family) fall back to faces
// found on machines that lack them, so the window and the command line pick
// the same ones.
void install_font_fallbacks();

}  // namespace zelvor
