#include "storage/data_dir.h"

#include "core/user_error.h"
#include "platform/folders.h"
#include "storage/json_file.h"

#include <QDir>
#include <QFileInfo>

namespace zelvor {

QString user_data_dir_for(bool windows, const QString& override_dir, const QString& local_app_data,
                          const QString& home)
{
    if (!override_dir.isEmpty())
        return QDir::cleanPath(QDir(override_dir).absolutePath());
    QString base;
    if (windows)
        base = !local_app_data.isEmpty() ? local_app_data : QDir(home).filePath("AppData/Local");
    else
        base = QDir(home).filePath(".local/share");
    return QDir::cleanPath(base + "/" + APP_NAME + "/data");
}

QString get_user_data_dir()
{
#ifdef Q_OS_WIN
    constexpr bool windows = true;
#else
    constexpr bool windows = false;
#endif
    const QString dir = user_data_dir_for(windows, qEnvironmentVariable("ZELVOR_GS1_DATA_DIR"),
                                          qEnvironmentVariable("LOCALAPPDATA"), QDir::homePath());
    make_folder(dir);
    return dir;
}

void make_folder(const QString& path)
{
    const std::string reason = make_folders(path);
    if (!reason.empty())
        throw UserError("Nie udało się utworzyć katalogu „" + display_path(path).toStdString() + "”: " + reason + ".");
}

DataPaths make_data_paths(const QString& data_dir, const QString& base_dir)
{
    make_folder(data_dir);
    const QDir dir(data_dir);
    DataPaths paths;
    paths.data_dir = data_dir;
    paths.layouts_path = dir.filePath("layouts.json");
    paths.recipients_path = dir.filePath("recipients.json");
    paths.profiles_dir = dir.filePath("profiles");
    paths.base_dir = base_dir;
    return paths;
}

}  // namespace zelvor
