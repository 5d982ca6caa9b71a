#include "render/system_fonts.h"

#include <QDir>
#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>

namespace zelvor {

#ifdef _WIN32
QString windows_system_font_folder()
{
    const QString windir = qEnvironmentVariable("WINDIR");
    return windir.isEmpty() ? QString() : QDir::cleanPath(QDir(windir).filePath("Fonts"));
}

QString windows_user_font_folder()
{
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    return local.isEmpty() ? QString() : QDir::cleanPath(QDir(local).filePath("Microsoft/Windows/Fonts"));
}
#endif

void prepare_screenless_fonts()
{
#ifdef _WIN32
    const QString folder = windows_system_font_folder();
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR") && !folder.isEmpty())
        qputenv("QT_QPA_FONTDIR", QDir::toNativeSeparators(folder).toLocal8Bit());
#endif
}

void register_user_fonts()
{
#ifdef _WIN32
    const QString folder = windows_user_font_folder();
    if (folder.isEmpty() || !QDir(folder).exists())
        return;
    QDirIterator it(folder, {"*.ttf", "*.otf", "*.ttc"}, QDir::Files);
    while (it.hasNext())
        QFontDatabase::addApplicationFont(it.next());
#endif
}

void install_font_fallbacks()
{
    const QStringList sans = {"DejaVu Sans", "Liberation Sans", "Noto Sans"};
    QFont::insertSubstitutions("Segoe UI", sans);
    QFont::insertSubstitutions("Segoe UI Semibold", sans);
    QFont::insertSubstitutions("Consolas", {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"});
    // Liberation Sans (and Arimo, its newer name) has Arial's metrics, which
    // is what fontconfig picks for it on Linux.
    QFont::insertSubstitutions("Arial", {"Liberation Sans", "Arimo", "DejaVu Sans"});
}

}  // namespace zelvor
