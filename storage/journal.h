#pragma once
// The SSCC register and print journal: every SSCC the program issued, with the
// job and pallet that printed it, in `journal.sqlite` of the data directory,
// or on a PostgreSQL server that several stations share (journal_location.h).
// This module is the only one that speaks SQL; its queries are plain SQL that
// a PostgreSQL server takes as well, the engine's own statements (pragmas,
// the write transaction, the busy timeout, the schema version) kept in
// journal_engine.h.
//
// A job reserves its SSCCs in one write transaction before any output is made
// (pallets in the state "zarezerwowana"), then records each pallet's state as
// its output completes. A job whose process died before it ended is found at
// the next open and its reserved pallets become "przerwana": they count as
// issued, since nobody knows what left the machine.
//
// Live or dead: a process holds a lock file of its own in `journal-owners/`
// beside the register while one of its jobs runs (QLockFile, no age limit:
// pid, host and program name decide) and names it in its jobs. A job without
// an end whose owner's lock can be taken belongs to a process that is gone,
// or was left by its process without an end. On a server the lock is an
// advisory lock of the server that the process holds on a connection of its
// own (journal_server_owner.h), which every station can probe.
//
// On a server, stations print at once: a reservation first locks the row of
// its prefix's counter (sscc_counters), so that the next free serial is taken
// by one station at a time, and a unique index keeps each SSCC issued as new once.
//
// One Journal is one connection: use it on the thread that opened it.

#include "core/form_values.h"
#include "core/user_error.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvor {

class JournalOwnerLock;

inline constexpr const char* JOURNAL_FILE_NAME = "journal.sqlite";
// The schema this program writes; a register of a newer one is refused.
inline constexpr int JOURNAL_SCHEMA_VERSION = 2;

// How a pallet came to be printed.
enum class PalletKind {
    fresh,    // "nowa"
    reprint,  // "ponowna": a reprint from the journal, same SSCC
    reissue,  // "wymuszona": an issued SSCC printed again as new, confirmed by the operator
};
// What became of a pallet's label.
enum class PalletState {
    reserved,   // "zarezerwowana": its job is running
    printed,    // "wydrukowana": the PDF is in place, the printer confirmed it, or the ZPL file is written
    uncertain,  // "niepewna": Zebra, was on its way when the job ended; may have arrived
    not_sent,   // "niewysłana": Zebra, never sent; not issued
    aborted,    // "przerwana": its job died before it ended; counts as issued
};
enum class JobMode { pdf, zebra, zpl_file };

// The words the register stores and the operator reads.
std::string_view pallet_kind_text(PalletKind kind);    // "nowa", "ponowna", "wymuszona"
std::string_view pallet_state_text(PalletState state);  // "zarezerwowana", "wydrukowana", ...
std::string_view job_mode_text(JobMode mode);           // "PDF", "Zebra", "plik ZPL"
std::optional<PalletKind> pallet_kind_from_text(std::string_view text);
std::optional<PalletState> pallet_state_from_text(std::string_view text);
std::optional<JobMode> job_mode_from_text(std::string_view text);
// Every state but "niewysłana" holds its SSCC: issued, or about to be.
bool state_holds_sscc(PalletState state);

// Why the register can't be used. The message is Polish and names the file
// (or the server); a print stops before any output.
class JournalError : public UserError {
public:
    enum class Kind {
        not_a_database,  // the file is something else
        damaged,         // integrity_check fails, or the engine reports a damaged file
        newer_schema,    // written by a newer program
        busy,            // locked by another process past the busy timeout
        read_only,       // the folder or the file can't be written
        disk_full,
        failed,          // any other failure of the engine
        // A register on a server (journal_location.h); the message names the server.
        bad_address,      // the URI can't be read or holds a password
        unreachable,      // no answer to the connection, no such host
        refused,          // the connection was refused, or the server turned the station away
        authentication,   // the password was wrong, or there is none for this server
        tls,              // no encrypted connection with a trusted certificate
        stalled,          // the server stopped answering
        connection_lost,  // the connection broke off (server stopped, network gone)
        no_privilege,     // the role may not do this (create the schema, write the rows)
    };
    JournalError(Kind kind, const std::string& message) : UserError(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// Serials of one SSCC prefix: the prefix's digits, the first serial, how many.
struct SerialRange {
    std::string prefix;
    std::int64_t first = 0;
    std::int64_t count = 0;
};

// The serial field of a prefix is 17 − digits wide; its last serial is all nines.
// std::nullopt for a prefix without digits or one of 17 and more.
std::optional<std::int64_t> last_serial_of_prefix(std::string_view prefix_digits);

// One job as the journal lists it.
struct JobSummary {
    std::int64_t id = 0;
    QDateTime started;           // with the station's offset at the time
    std::optional<QDateTime> ended;
    std::string station;         // host name
    std::string program_version;
    std::string recipient;
    std::string layout_name;
    std::string batch;           // the batch the labels carry (in the ruvo context the serial field)
    JobMode mode = JobMode::pdf;
    std::string output;          // the file's path or the printer's address
    int pallet_count = 0;
    std::string first_sscc;      // lowest and highest SSCC of the job
    std::string last_sscc;
    std::map<PalletKind, int> kinds;    // how many pallets of each kind
    std::map<PalletState, int> states;  // how many pallets in each state
};

struct PalletRecord {
    std::int64_t job_id = 0;
    int pallet_no = 0;
    std::string sscc;                // 18 digits
    PalletKind kind = PalletKind::fresh;
    PalletState state = PalletState::reserved;
    std::vector<std::string> codes;  // element strings of its symbols as printed, painting order, ñ for FNC1
};

// A job with everything it recorded.
struct JobRecord {
    JobSummary summary;
    FormValues form;  // the twelve values the job printed from
    std::vector<PalletRecord> pallets;  // in pallet order
};

// An issued SSCC as the question before a print names it.
struct IssuedSscc {
    std::string sscc;
    std::int64_t job_id = 0;
    QDateTime printed;  // the job's start
    std::string recipient;
    std::string batch;
    PalletKind kind = PalletKind::fresh;
    PalletState state = PalletState::printed;
};

// What the register holds of a range of serials.
struct RangeFacts {
    SerialRange range;
    std::int64_t taken = 0;                 // SSCCs of the range that are issued (each counted once)
    std::optional<IssuedSscc> first_taken;  // the lowest of them
    std::int64_t next_free_serial = 1;      // of the range's prefix
};

// What a job records about itself.
struct JobHeader {
    std::string station;
    std::string program_version;
    std::string recipient;
    std::string layout_name;
    std::string batch;
    FormValues form;
    JobMode mode = JobMode::pdf;
    std::string output;
};

// The element strings of the symbols of the label that carries this SSCC.
using CodesOfSscc = std::function<std::vector<std::string>(const std::string& sscc)>;

// Where a new batch's serials come from, decided inside the reservation.
enum class StartChoice {
    as_given,              // the range as asked; refused when any of it is issued
    reissue,               // the range as asked; its issued SSCCs recorded "wymuszona"
    next_free,             // from the prefix's next free serial
    as_given_unless_taken, // the program's proposal: kept while all of it is free, else the next free serial
};

struct BatchReservationRequest {
    JobHeader header;
    SerialRange range;      // pallet i (from 0) gets serial range.first + i
    int first_pallet_no = 1;
    StartChoice start = StartChoice::as_given;
    CodesOfSscc codes;
};

struct BatchReservation {
    std::int64_t job_id = 0;  // 0 when refused
    SerialRange range;        // the serials reserved (first moved for next_free and a taken proposal)
    std::vector<std::string> ssccs;
    std::vector<PalletKind> kinds;
    // as_given with an issued SSCC in it: nothing reserved, and what the register holds.
    std::optional<RangeFacts> refused;
    // The range would run past the prefix's last serial: nothing reserved.
    bool past_prefix_end = false;
    std::int64_t last_serial = 0;  // of the prefix
    // Tells other processes that this job lives: keep it until the job's end is recorded.
    std::shared_ptr<JournalOwnerLock> owner;
};

struct ReprintPallet {
    int pallet_no = 0;
    std::string sscc;
    std::vector<std::string> codes;
};

struct ReprintReservation {
    std::int64_t job_id = 0;
    std::shared_ptr<JournalOwnerLock> owner;  // as BatchReservation::owner
};

// Pallets first..last (pallet numbers) of a job in one state.
struct PalletStateRun {
    int first_pallet_no = 0;
    int last_pallet_no = 0;
    PalletState state = PalletState::printed;
};

struct JobFilter {
    std::optional<std::string> recipient;  // exact name
    std::optional<QDate> since;            // local dates, both included
    std::optional<QDate> until;
};

class Journal {
public:
    enum class Access { read_write, read_only };
    static constexpr int DEFAULT_BUSY_TIMEOUT_MS = 5000;

    // Opens the register at `path` (a file, or a server's URI), creating it (and
    // its folder, or the server's tables) on first use;
    // the schema is migrated forward, the file's integrity checked once per
    // process, and the reserved pallets of dead jobs become "przerwana".
    // JournalError naming the file when it can't be used. Read-only access
    // creates nothing and writes nothing (the journal command on a read-only folder).
    // `busy_timeout_ms`: how long a write waits for another process's write.
    static std::unique_ptr<Journal> open(const QString& path, Access access = Access::read_write,
                                         int busy_timeout_ms = DEFAULT_BUSY_TIMEOUT_MS);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    const QString& path() const;
    // False when the file this connection works on is no longer at its path
    // (its folder deleted), or the server no longer answers on this
    // connection (restarted, network gone): the caller opens the register again.
    bool still_in_place() const;

    // The serial after the highest one issued under this prefix (1 when none).
    std::int64_t next_free_serial(std::string_view prefix_digits);
    RangeFacts check_range(const SerialRange& range);

    // One write transaction: the serials decided, the job and its pallets
    // recorded "zarezerwowana", the form's `sscc_start` and `pallets` as the
    // serials reserved. JournalError (busy, read-only, full disk...).
    BatchReservation reserve_batch(const BatchReservationRequest& request);
    // The same SSCCs again, recorded "ponowna".
    ReprintReservation reserve_reprint(const JobHeader& header, const std::vector<ReprintPallet>& pallets);
    // The states the output ended in, and the job's end; pallets not named stay as they are.
    void finish_job(std::int64_t job_id, const std::vector<PalletStateRun>& runs);
    // Nothing was output: the job and its pallets are removed.
    void release_job(std::int64_t job_id);
    // Reserved pallets of dead jobs become "przerwana"; returns how many jobs.
    int sweep_dead_jobs();

    // Jobs newest first.
    std::vector<JobSummary> jobs(const JobFilter& filter = {});
    std::optional<JobRecord> job(std::int64_t job_id);
    // Every job and pallet that holds this SSCC, newest first.
    std::vector<std::pair<JobSummary, PalletRecord>> sscc_history(std::string_view sscc);
    // Every pallet of the filter's jobs, oldest job first, pallets in order; for the CSV.
    void for_each_pallet(const JobFilter& filter,
                         const std::function<void(const JobSummary& job, const PalletRecord& pallet)>& visit);

    // Bytes the register takes on disk (file, write-ahead log); 0 for a server's.
    std::int64_t bytes_on_disk() const;

    class Impl;

private:
    explicit Journal(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The station's name as jobs record it: the host name.
std::string journal_station_name();
// "2026-03-13T10:15:30+01:00".
std::string iso_time_with_offset(const QDateTime& time);

}  // namespace zelvor
