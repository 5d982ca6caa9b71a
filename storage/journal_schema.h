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

}  // namespace zelvor
