#include "render/print/pdf_part_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace zelvor {

namespace {

// Whether `name` is the name of a part file a PDF run of the target writes:
// the target's name, one random token, ".part".
bool is_run_part_name(const QString& name, const QString& prefix)
{
    if (!name.startsWith(prefix) || !name.endsWith(".part") || name.size() <= prefix.size() + 5)
        return false;  // the part files of other targets
    // One random token between target and ".part": a store whose name merely
    // starts with the target's ("labels" and "labels.json") has more, and its
    // part file is none of ours.
    return !name.mid(prefix.size(), name.size() - prefix.size() - 5).contains('.');
}

}  // namespace

void remove_stale_part_files(const QString& target_path)
{
    const QFileInfo target(target_path);
    const QDir folder = target.absoluteDir();
    const QString prefix = target.fileName() + ".";
    // Part files, and part files of which only the lock is left: a run killed
    // after removing its part file, or before writing it, leaves its lock alone.
    QStringList parts;
    for (const QString& name : folder.entryList({"*.part", "*.part.lock"}, QDir::Files | QDir::Hidden)) {
        const QString part = name.endsWith(".lock") ? name.chopped(5) : name;
        if (is_run_part_name(part, prefix) && !parts.contains(part))
            parts.push_back(part);
    }
    for (const QString& name : parts) {
        const QString part = folder.filePath(name);
        // A run takes its lock before it creates its part file and drops it only
        // after removing that file, so a part file without a lock file was written
        // by another program and stays.
        if (!QFileInfo::exists(part_file_lock_path(part)))
            continue;
        QLockFile lock(part_file_lock_path(part));
        // Only a dead owner makes a lock stale: a long run must keep its part file.
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;  // a run in progress holds it
        QFile::remove(part);  // already gone when only the lock was left
        lock.unlock();        // removes the lock file too
    }
}

}  // namespace zelvor
