#pragma once
// Whether the process that reserved a job still lives: each process that
// reserves holds a lock file of its own in `journal-owners/` beside the
// register for as long as it runs, and its jobs name that file. The lock has
// no age limit: QLockFile's owner check (process id, host and program name)
// alone decides, so a Zebra job that runs for an hour stays alive. A lock of
// another host is always taken for alive.

#include <QString>

namespace zelvor::journal_owner {

// The name of this process's lock file for the register at `journal_path`,
// taken on the first call and held until the process ends. JournalError
// (read-only) naming the folder when it can't be made.
QString own_lock_name(const QString& journal_path);

// True when the owner of `lock_name` is gone: its lock is missing or could be
// taken. The stale file is removed then. Never true for this process's own lock.
bool owner_gone(const QString& journal_path, const QString& lock_name);

}  // namespace zelvor::journal_owner
