#include "storage/journal_schema.h"

namespace zelvor {

const std::vector<JournalMigration>& journal_migrations()
{
    // Plain SQL that SQLite and PostgreSQL both take. SSCCs are kept as their
    // 18-digit numbers (a range is an index range); the element strings that
    // all pallets of a job share are kept once, in the job, with the pallet's
    // SSCC as "{sscc}", and a pallet keeps its own only where they differ.
    static const std::vector<JournalMigration> migrations = {
        {1,
         {
             "CREATE TABLE jobs ("
             " id INTEGER PRIMARY KEY,"
             " started_at TEXT NOT NULL,"       // ISO 8601 with the station's offset
             " started_ms BIGINT NOT NULL,"     // milliseconds since 1970 (UTC): order and date filters
             " ended_at TEXT,"
             " station TEXT NOT NULL,"
             " owner TEXT NOT NULL,"            // the lock file of the process that reserved
             " program_version TEXT NOT NULL,"
             " recipient TEXT NOT NULL,"
             " layout_name TEXT NOT NULL,"
             " batch TEXT NOT NULL,"
             " form_values TEXT NOT NULL,"      // the twelve form values, a JSON object
             " mode TEXT NOT NULL CHECK (mode IN ('PDF', 'Zebra', 'plik ZPL')),"
             " output TEXT NOT NULL,"
             " codes_template TEXT,"            // JSON array of element strings
             " pallet_count INTEGER NOT NULL,"
             " first_sscc BIGINT NOT NULL,"
             " last_sscc BIGINT NOT NULL)",
             "CREATE INDEX jobs_started ON jobs (started_ms)",
             "CREATE TABLE pallets ("
             " job_id INTEGER NOT NULL REFERENCES jobs (id),"
             " pallet_no INTEGER NOT NULL,"
             " sscc BIGINT NOT NULL,"
             " kind TEXT NOT NULL CHECK (kind IN ('nowa', 'ponowna', 'wymuszona')),"
             " state TEXT NOT NULL CHECK (state IN ('zarezerwowana', 'wydrukowana', 'niepewna', 'niewysłana', "
             "'przerwana')),"
             " codes TEXT,"                     // JSON array, where the job's shared codes don't fit
             " PRIMARY KEY (job_id, pallet_no))",
             // Ranges, the next free serial and an SSCC's history read this index alone.
             "CREATE INDEX pallets_sscc ON pallets (sscc, state)",
         }},
        // Several stations at once: a counter row per prefix that a reservation
        // locks first, and each SSCC issued as new once at most, whatever a station does.
        {2,
         {
             "CREATE TABLE sscc_counters ("
             " prefix TEXT PRIMARY KEY,"          // the prefix's digits
             " reservations BIGINT NOT NULL)",   // how many reservations took its lock
             "CREATE UNIQUE INDEX pallets_issued_once ON pallets (sscc) WHERE kind = 'nowa' AND state <> "
             "'niewysłana'",
         }},
    };
    return migrations;
}

}  // namespace zelvor
