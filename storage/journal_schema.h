#pragma once
// The register's schema as forward migrations: each brings a register of the
// version before it to `to_version`, inside one write transaction.

#include <vector>

namespace zelvor {

struct JournalMigration {
    int to_version;
    std::vector<const char*> statements;
};

// In version order; the last one's version is JOURNAL_SCHEMA_VERSION.
const std::vector<JournalMigration>& journal_migrations();

// Locks the row of a prefix's counter (made on first use) until the
// transaction ends, so that writers of one prefix take turns; its one value is
// the prefix's digits.
inline constexpr const char* PREFIX_COUNTER_LOCK =
    "INSERT INTO sscc_counters (prefix, reservations) VALUES (?, 1) ON CONFLICT (prefix) "
    "DO UPDATE SET reservations = sscc_counters.reservations + 1";

}  // namespace zelvor
