#include "storage/journal_owner.h"

#include "storage/data_dir.h"
#include "storage/journal.h"
#include "storage/journal_location.h"
#include "storage/journal_server_owner.h"
#include "storage/json_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <map>
#include <mutex>

namespace zelvor {

class JournalOwnerLock {
public:
    JournalOwnerLock(QString name, const QString& path) : name(std::move(name)), file(path) {}
    const QString name;
    QLockFile file;
    // A register on a server: the advisory lock's session instead of the file.
    journal_server::OwnerSessionHandle server;
};

namespace journal_owner {

namespace {

struct OwnLocks {
    std::mutex mutex;
    // Register path -> the lock its running jobs share.
    std::map<QString, std::weak_ptr<JournalOwnerLock>> held;
};

OwnLocks& own_locks()
{
    static OwnLocks locks;
    return locks;
}

QString owners_folder(const QString& journal_path)
{
    return QFileInfo(journal_path).absoluteDir().filePath("journal-owners");
}

}  // namespace

std::shared_ptr<JournalOwnerLock> own_lock(const QString& journal_path)
{
    OwnLocks& locks = own_locks();
    const std::lock_guard guard(locks.mutex);
    const QString key = QFileInfo(journal_path).absoluteFilePath();
    if (is_server_location(journal_path)) {
        const QString uri = journal_path.trimmed();
        std::shared_ptr<JournalOwnerLock> held = locks.held[uri].lock();
        // A session that lost its lock (the server restarted) can't speak for new jobs.
        if (held && journal_server::owner_session_alive(*held->server))
            return held;
        journal_server::OwnerSessionHandle session = journal_server::take_owner_session(uri);
        const QString name = journal_server::owner_session_name(*session);
        auto lock = std::make_shared<JournalOwnerLock>(name, QString());
        lock->server = std::move(session);
        locks.held[uri] = lock;
        return lock;
    }
    if (std::shared_ptr<JournalOwnerLock> held = locks.held[key].lock())
        return held;
    const QString folder = owners_folder(journal_path);
    const std::string shown = display_path(folder).toStdString();
    try {
        make_folder(folder);
    } catch (const UserError&) {
        throw JournalError(JournalError::Kind::read_only,
                           "Nie udało się utworzyć folderu „" + shown + "” na znaczniki zadań rejestru SSCC.");
    }
    const QString name = QString::number(QCoreApplication::applicationPid()) + "-" +
                         QString::number(QRandomGenerator::system()->generate64(), 16) + ".lock";
    auto lock = std::make_shared<JournalOwnerLock>(name, QDir(folder).filePath(name));
    lock->file.setStaleLockTime(0);  // no age limit: only a dead owner makes a lock stale
    if (!lock->file.tryLock(0))
        throw JournalError(JournalError::Kind::read_only,
                           "Nie udało się zapisać znacznika zadania w folderze „" + shown + "” rejestru SSCC.");
    locks.held[key] = lock;
    return lock;
}

const QString& lock_name(const JournalOwnerLock& lock)
{
    return lock.name;
}

bool owner_gone(const QString& journal_path, const QString& lock_name)
{
    OwnLocks& locks = own_locks();
    const bool server = is_server_location(journal_path);
    {
        const std::lock_guard guard(locks.mutex);
        const auto found =
            locks.held.find(server ? journal_path.trimmed() : QFileInfo(journal_path).absoluteFilePath());
        if (found != locks.held.end()) {
            const std::shared_ptr<JournalOwnerLock> held = found->second.lock();
            if (held && held->name == lock_name)
                return false;
        }
    }
    if (server)
        return journal_server::server_owner_gone(journal_path.trimmed(), lock_name);
    if (lock_name.isEmpty() || lock_name.contains('/') || lock_name.contains('\\'))
        return false;  // not a name this program writes: nothing to judge by
    const QString path = QDir(owners_folder(journal_path)).filePath(lock_name);
    if (!QFileInfo::exists(path))
        return true;
    QLockFile probe(path);
    probe.setStaleLockTime(0);
    if (!probe.tryLock(0))
        return false;  // its owner holds it
    probe.unlock();    // taken from a dead owner: the file goes with it
    return true;
}

}  // namespace journal_owner
}  // namespace zelvor
