#pragma once
// The part files that PDF runs write beside their target. Each run holds a lock
// file next to its part file for as long as it lives, so a later run can tell
// the part file of a killed run (its lock is stale or missing) from one in progress.

#include "storage/atomic_file.h"

#include <QString>

namespace zelvor {

// Removes "<target name>.*.part" files beside `target_path` (and their locks)
// whose run no longer lives, as its stale lock file shows, and such stale lock
// files whose part file is gone; part files and locks of runs in progress stay,
// and so do part files without a lock file and those of other targets, stores'
// among them. Best effort: a file that can't be removed is left for a later run.
void remove_stale_part_files(const QString& target_path);

}  // namespace zelvor
