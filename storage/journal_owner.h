#pragma once
// Whether the process that reserved a job still lives: a process holds a lock
// file of its own in `journal-owners/` beside the register for as long as one
// of its jobs runs, and its jobs name that file. The lock has no age limit:
// QLockFile's owner check (process id, host and program name) alone decides,
// so a Zebra job that runs for an hour stays alive. A lock of another host is
// always taken for alive.

#include <QString>

#include <memory>

namespace zelvor {

class JournalOwnerLock;

namespace journal_owner {

// This process's lock for the register at `journal_path`, shared by its jobs
// that run at the same time; taken when none of them holds it, and released
// (the file removed) when the last handle goes. JournalError (read-only)
// naming the folder when it can't be made.
std::shared_ptr<JournalOwnerLock> own_lock(const QString& journal_path);

// The lock file's name, as the jobs record it.
const QString& lock_name(const JournalOwnerLock& lock);

// True when the owner of `lock_name` is gone: its lock is missing or could be
// taken. The stale file is removed then. Never true for a lock this process holds.
bool owner_gone(const QString& journal_path, const QString& lock_name);

}  // namespace journal_owner
}  // namespace zelvor
