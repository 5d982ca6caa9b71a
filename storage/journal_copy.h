#pragma once
// Moving a station to a shared register: the whole history of its own
// register file copied into a register on a server, in one transaction of the
// server, while the file is only read. The SSCCs that both hold as issued
// clash: then nothing is copied, and the copy says which. Jobs that an earlier
// copy brought already are not copied twice.

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace zelvor {

struct HistoryCopy {
    int jobs_copied = 0;
    std::int64_t pallets_copied = 0;
    int jobs_there_already = 0;  // copied by an earlier run
    // SSCCs issued in both registers, lowest first; when any, nothing was copied.
    std::vector<std::string> clashes;
    bool copied() const { return clashes.empty(); }
};

// Copies the register file `from` into the register at `to` (a server's URI;
// its schema made first, which takes the owner role the first time).
// JournalError (either register can't be used, a job of `from` still runs).
HistoryCopy copy_register_history(const QString& from, const QString& to);

}  // namespace zelvor
