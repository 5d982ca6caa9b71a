#include "render/print/pdf_part_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace zelvor {

void remove_stale_part_files(const QString& target_path)
{
    const QFileInfo target(target_path);
    const QDir folder = target.absoluteDir();
    const QString prefix = target.fileName() + ".";
    for (const QString& name : folder.entryList({"*.part"}, QDir::Files | QDir::Hidden)) {
        if (!name.startsWith(prefix) || name.size() <= prefix.size() + 5)
            continue;  // the part files of other targets
        // One random token between target and ".part", as a PDF run names it: a store
        // whose name merely starts with the target's ("labels" and "labels.json") has
        // more, and its part file is none of ours.
        if (name.mid(prefix.size(), name.size() - prefix.size() - 5).contains('.'))
            continue;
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
        QFile::remove(part);
        lock.unlock();  // removes the lock file too
    }
}

}  // namespace zelvor
