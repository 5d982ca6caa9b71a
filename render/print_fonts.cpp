#include "render/print_fonts.h"

#include "core/rounding.h"
#include "core/user_error.h"
#include "layout/layout_fonts.h"
#include "render/raster_bounds.h"
#include "render/system_fonts.h"
#include "storage/program_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFontDatabase>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace zelvor {

namespace {

std::mutex& font_cache_mutex()
{
    static std::mutex mutex;
    return mutex;
}

bool same_file_name(const QString& a, const QString& b)
{
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

}  // namespace

QStringList system_font_directories()
{
    QStringList folders;
#if defined(Q_OS_WIN)
    for (const QString& folder : {windows_system_font_folder(), windows_user_font_folder()})
        if (!folder.isEmpty())
            folders << folder;
#elif defined(Q_OS_MACOS)
    folders << "/Library/Fonts" << "/System/Library/Fonts" << QDir::home().filePath("Library/Fonts");
#else
    QStringList data_dirs = qEnvironmentVariable("XDG_DATA_DIRS").split(':', Qt::SkipEmptyParts);
    if (data_dirs.isEmpty())
        data_dirs = {"/usr/local/share", "/usr/share"};
    folders << "/usr/share/fonts" << "/usr/local/share/fonts";
    for (const QString& dir : data_dirs)
        folders << QDir(dir).filePath("fonts");
    const QString data_home = qEnvironmentVariable("XDG_DATA_HOME", QDir::home().filePath(".local/share"));
    folders << QDir(data_home).filePath("fonts") << QDir::home().filePath(".fonts");
#endif
    QStringList unique;
    for (const QString& folder : folders) {
        const QString clean = QDir::cleanPath(folder);
        if (!unique.contains(clean))
            unique << clean;
    }
    return unique;
}

QString program_font_directory()
{
    if (QCoreApplication::instance() == nullptr)
        return {};
    return program_files_dir(QCoreApplication::applicationDirPath());
}

QString find_font_file(const QString& name)
{
    if (name.isEmpty())
        return {};
    if (const QString own = program_font_directory(); !own.isEmpty()) {
        const QFileInfo beside(QDir(own).filePath(name));
        if (beside.isFile())
            return beside.absoluteFilePath();
    }
    for (const QString& folder : system_font_directories()) {
        if (!QFileInfo(folder).isDir())
            continue;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            it.next();
            if (same_file_name(it.fileName(), name))
                return it.filePath();
        }
    }
    return {};
}

QString loaded_font_family(const QStringList& files)
{
    static std::map<QStringList, QString> families;
    const std::lock_guard lock(font_cache_mutex());
    if (const auto known = families.find(files); known != families.end())
        return known->second;
    QString family;
    for (const QString& name : files) {
        const QString path = find_font_file(name);
        if (path.isEmpty())
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0)
            continue;
        const QStringList loaded = QFontDatabase::applicationFontFamilies(id);
        if (loaded.isEmpty())
            continue;
        family = loaded.first();
        break;
    }
    families.emplace(files, family);
    return family;
}

QString builtin_font_family()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(BUILTIN_FONT_RESOURCE));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

PrintFont print_font_of_size(int pixel_size, bool bold)
{
    return print_font_from_files(bold ? PRINT_BOLD_FONT_FILES : PRINT_REGULAR_FONT_FILES, pixel_size, bold);
}

PrintFont print_font_from_files(const QStringList& files, int pixel_size, bool bold)
{
    PrintFont result;
    result.pixel_size = std::max(1, pixel_size);
    result.bold = bold;
    QString family = loaded_font_family(files);
    // Without it a machine lacking every font file prints rows of empty boxes.
    if (family.isEmpty())
        family = builtin_font_family();
    QFont font;
    if (!family.isEmpty())
        font = QFont(family);
    font.setPixelSize(result.pixel_size);
    font.setBold(bold);
    font.setKerning(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    // Glyph stems snapped to whole pixels print crisper at 300 dpi and leave far
    // fewer grey edge pixels, which is most of what a page costs in the PDF.
    font.setHintingPreference(QFont::PreferFullHinting);
    result.font = font;
    return result;
}

PrintFont _print_font(const Json& definition, double scale, std::string_view key)
{
    const std::optional<LayoutFontSpec> spec = read_layout_font(definition, key);
    if (!spec)
        return print_font_of_size(12, false);
    const double size = spec->size * scale;
    if (size > MAX_FONT_PIXELS + 0.5)
        throw UserError("Niepoprawny układ etykiety: czcionka „" + std::string(key) + "” miałaby " +
                        std::to_string(round_half_even(std::min(size, 1e15))) + " pikseli, a wolno najwyżej " +
                        std::to_string(MAX_FONT_PIXELS) + ". Zmniejsz jej rozmiar.");
    PrintFont font = print_font_of_size(std::min(layout_font_pixels(spec->size, scale), MAX_FONT_PIXELS), spec->bold);
    font.key = std::string(key);
    return font;
}

}  // namespace zelvor
