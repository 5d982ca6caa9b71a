/*
 * Copies every job of one register, with its pallets, into another, and refuses when both hold the
 * same SSCC as issued. Control runs in phases: the target's schema is made, the source is checked
 * and its jobs loaded, and jobs still running stop the copy. Then a single write transaction on
 * the target locks the prefixes, compares all jobs and only then inserts. A clash or an exception
 * leaves before the commit, and a guard object rolls back. Each register gets its own connection,
 * which turns a failed statement into an error.
 */
#include "storage/journal_copy.h"

#include "core/gs1_core.h"
#include "storage/journal.h"
#include "storage/journal_engine.h"
#include "storage/journal_owner.h"
#include "storage/journal_schema.h"
#include "storage/journal_values.h"
#include "storage/json.h"

#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <set>

namespace zelvor {

using journal_values::PALLETS_PER_INSERT;
using journal_values::sscc_text;

namespace {

// The job columns as both engines keep them, id first.
constexpr const char* JOB_COLUMNS =
    "id, started_at, started_ms, ended_at, station, owner, program_version, recipient, layout_name, batch, "
    "form_values, mode, output, codes_template, pallet_count, first_sscc, last_sscc";
// Must equal the number of names in JOB_COLUMNS: it bounds the reading loop and the count of
// placeholders in the INSERT.
constexpr int JOB_COLUMN_COUNT = 17;
// Positions in JOB_COLUMNS, counted from 0: started_ms is the third name, so 2. Moving a column
// there means moving it here too, because the rows are read by position.
enum JobColumn { ID = 0, STARTED_MS = 2, ENDED_AT = 3, STATION = 4, OWNER = 5, FORM_VALUES = 10, PALLET_COUNT = 14,
                 FIRST_SSCC = 15, LAST_SSCC = 16 };
QString word(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A connection of the copy's own to one register.
class Connection {
public:
    // Qt keeps connections in a registry by name, so the counter gives each one a name of its own,
    // such as zelvor_journal_copy_1. Two connections under one name would replace each other.
    Connection(const QString& location, Journal::Access access)
        : location_(location), name_("zelvor_journal_copy_" + QString::number(++counter()))
    {
        try {
            db_ = journal_engine::open_connection(name_, location, access, Journal::DEFAULT_BUSY_TIMEOUT_MS);
            journal_engine::configure(db_, location, access);
        } catch (...) {
            // The destructor doesn't run when a constructor throws, so the name is released here.
            // The handle is emptied first because removeDatabase expects no QSqlDatabase to use
            // the connection any more.
            db_ = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            throw;
        }
    }
    ~Connection()
    {
        // Close, drop the handle, then remove the name: the same order as after a failed opening.
        // Queries returned by run() must be gone by then, since they work on this connection.
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    // A copy would share the name, and the first destructor would remove the connection under the
    // other.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Values are bound to the question marks in list order, so the list must be as long as the SQL
    // has placeholders. Any failure leaves as an exception from fail(), so a returned query has
    // been executed and stands before its first row: call next() before value().
    QSqlQuery run(const QString& sql, const QVariantList& values, const std::string& doing)
    {
        const journal_engine::StatementWatch watch(db_, Journal::DEFAULT_BUSY_TIMEOUT_MS);
        QSqlQuery query(db_);
        // Set before exec() to take effect. Rows can then be read only once and in order, which
        // spares the driver from keeping the whole result.
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            journal_engine::fail(query.lastError(), location_, doing);
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec())
            journal_engine::fail(query.lastError(), location_, doing);
        return query;
    }
    // A statement that can't be prepared (BEGIN, COMMIT).
    void exec(const QString& sql, const std::string& doing)
    {
        const journal_engine::StatementWatch watch(db_, Journal::DEFAULT_BUSY_TIMEOUT_MS);
        QSqlQuery query(db_);
        if (!query.exec(sql))
            journal_engine::fail(query.lastError(), location_, doing);
    }
    QSqlDatabase& db() { return db_; }

private:
    static std::atomic<int>& counter()
    {
        // Atomic, so that copies started on different threads still draw different numbers.
        static std::atomic<int> value{0};
        return value;
    }

    QString location_;
    QString name_;
    QSqlDatabase db_;
};

struct JobRow {
    // Kept as QVariant so that a NULL, such as the end time of an unfinished job, stays a NULL
    // when bound again.
    QVariantList values;  // JOB_COLUMNS in their order
    std::int64_t id() const { return values[ID].toLongLong(); }
};

struct PalletRow {
    QVariant pallet_no, sscc, kind, state, codes;
};

// Called twice for a copied job: once to compare its SSCCs, once to insert its pallets. A job
// without pallets gives an empty list.
std::vector<PalletRow> pallets_of(Connection& source, std::int64_t job_id, const std::string& doing)
{
    QSqlQuery query = source.run("SELECT pallet_no, sscc, kind, state, codes FROM pallets WHERE job_id = ? ORDER BY "
                                 "pallet_no",
                                 {qlonglong(job_id)}, doing);
    std::vector<PalletRow> pallets;
    while (query.next())
        pallets.push_back({query.value(0), query.value(1), query.value(2), query.value(3), query.value(4)});
    return pallets;
}

// Every state except not_sent counts as issued, a reservation included: such a number may already
// be on a label.
bool holds_sscc(const PalletRow& pallet)
{
    return pallet.state.toString() != word(pallet_state_text(PalletState::not_sent));
}

std::string prefix_of(const JobRow& job)
{
    // With exceptions turned off, text that isn't JSON gives a discarded value, which is no
    // object. Broken or empty form values therefore end in an empty prefix, not in an error.
    const Json form = Json::parse(job.values[FORM_VALUES].toString().toStdString(), nullptr, false);
    if (!form.is_object() || !form.contains("prefix") || !form["prefix"].is_string())
        return {};
    return digits_only(form["prefix"].get<std::string>());
}

}  // namespace

HistoryCopy copy_register_history(const QString& from, const QString& to)
{
    // Both texts finish the sentence "nie udało się …" in the error message, hence the
    // infinitives.
    const std::string reading = "odczytać historii do przeniesienia";
    const std::string writing = "przenieść historii stanowiska";
    // The server's schema made and its dead jobs swept, as every print finds it.
    Journal::open(to);
    // The file only read: sound, and of a schema this program knows (an older
    // one has the same jobs and pallets).
    Connection source(from, Journal::Access::read_only);
    // Checked before the jobs are read, since a newer schema may have changed the columns this
    // code names.
    const int version = journal_engine::schema_version(source.db(), from);
    if (version > JOURNAL_SCHEMA_VERSION)
        throw JournalError(JournalError::Kind::newer_schema,
                           "Rejestr SSCC " + journal_engine::register_named(from) +
                               " zapisała nowsza wersja programu (schemat " + std::to_string(version) +
                               "): przeniesie go tylko ta wersja albo nowsza.");
    journal_engine::check_integrity(source.db(), from);
    std::vector<JobRow> jobs;
    {
        // The braces around this query end it before the next statements run on the source.
        QSqlQuery query = source.run(QString("SELECT ") + JOB_COLUMNS + " FROM jobs ORDER BY id", {}, reading);
        while (query.next()) {
            JobRow job;
            for (int column = 0; column < JOB_COLUMN_COUNT; ++column)
                job.values << query.value(column);
            jobs.push_back(std::move(job));
        }
    }
    // A job that still runs would record its end in the file, not on the server.
    const QString reserved = word(pallet_state_text(PalletState::reserved));
    for (const JobRow& job : jobs) {
        if (!job.values[ENDED_AT].isNull())
            continue;
        // An empty end time alone doesn't stop the copy. The job must also have reserved pallets
        // and an owner that isn't gone; with the owner gone, its reservations are copied as
        // aborted further down.
        QSqlQuery open = source.run("SELECT COUNT(*) FROM pallets WHERE job_id = ? AND state = ?",
                                    {qlonglong(job.id()), reserved}, reading);
        if (open.next() && open.value(0).toLongLong() > 0 &&
            !journal_owner::owner_gone(from, job.values[OWNER].toString()))
            throw JournalError(JournalError::Kind::busy,
                               "Na tym stanowisku trwa wydruk (zadanie nr " + std::to_string(job.id()) +
                                   "): rejestr można przenieść na serwer, gdy się skończy.");
    }

    Connection target(to, Journal::Access::read_write);
    target.exec(journal_engine::begin_write_statement(target.db()), writing);
    // Rolled back unless committed: the server keeps nothing of a copy that stopped.
    struct RollBack {
        // The guard is declared after the target connection, so it is destroyed first and the
        // rollback still finds the connection open.
        Connection& connection;
        bool done = false;
        ~RollBack()
        {
            if (!done) {
                // A plain query whose result is ignored: throwing from a destructor during another
                // exception would end the program.
                QSqlQuery rollback(connection.db());
                rollback.exec("ROLLBACK");
            }
        }
    } guard{target};
    // The prefixes first, so that no station issues one of these SSCCs while they are compared.
    std::set<std::string> prefixes;
    // The set drops duplicates and sorts, so each prefix is locked once, and two copies running
    // together take their locks in the same order and can't block each other crosswise.
    for (const JobRow& job : jobs) {
        if (const std::string prefix = prefix_of(job); !prefix.empty())
            prefixes.insert(prefix);
    }
    for (const std::string& prefix : prefixes)
        target.run(PREFIX_COUNTER_LOCK, {QString::fromStdString(prefix)}, writing);

    HistoryCopy copy;
    // Pointers into jobs, which must not grow or be reordered from here on.
    std::vector<const JobRow*> to_copy;
    std::set<std::int64_t> clashes;
    const QString not_sent = word(pallet_state_text(PalletState::not_sent));
    for (const JobRow& job : jobs) {
        // A job is recognised by station, start in milliseconds, SSCC range and pallet count. Its
        // id can't serve, because the copy gets a new one in the target.
        QSqlQuery there = target.run(
            "SELECT COUNT(*) FROM jobs WHERE station = ? AND started_ms = ? AND first_sscc = ? AND last_sscc = ? AND "
            "pallet_count = ?",
            {job.values[STATION], job.values[STARTED_MS], job.values[FIRST_SSCC], job.values[LAST_SSCC],
             job.values[PALLET_COUNT]},
            writing);
        // Skipping comes before the SSCC comparison: the numbers of a job copied earlier are in
        // the target already and would clash with themselves.
        if (there.next() && there.value(0).toLongLong() > 0) {
            ++copy.jobs_there_already;
            continue;
        }
        to_copy.push_back(&job);
        std::set<std::int64_t> issued_here;
        for (const PalletRow& pallet : pallets_of(source, job.id(), reading)) {
            if (holds_sscc(pallet))
                issued_here.insert(pallet.sscc.toLongLong());
        }
        if (issued_here.empty())
            continue;
        // The query fetches only the span from the lowest to the highest number, and the set
        // decides. With 100, 105 and 110 issued here and 103 and 105 there, both come back but
        // only 105 clashes.
        QSqlQuery issued_there = target.run("SELECT DISTINCT sscc FROM pallets WHERE sscc >= ? AND sscc <= ? AND state <> ?",
                                            {qlonglong(*issued_here.begin()), qlonglong(*issued_here.rbegin()), not_sent},
                                            writing);
        while (issued_there.next()) {
            const std::int64_t sscc = issued_there.value(0).toLongLong();
            if (issued_here.contains(sscc))
                clashes.insert(sscc);
        }
    }
    // Looked at after the loop over all jobs, so the operator gets the full list at once. No
    // insert has run yet.
    if (!clashes.empty()) {
        for (const std::int64_t sscc : clashes)
            copy.clashes.push_back(sscc_text(sscc));
        return copy;  // rolled back
    }

    const QString aborted = word(pallet_state_text(PalletState::aborted));
    QString insert_job = QString("INSERT INTO jobs (") + JOB_COLUMNS + ") VALUES (?";
    // Starts at 1 because the first question mark is already in the text: 1 + 16 = 17
    // placeholders.
    for (int column = 1; column < JOB_COLUMN_COUNT; ++column)
        insert_job += ", ?";
    insert_job += ")";
    for (const JobRow* job : to_copy) {
        // Asked anew for each job, after the previous one is inserted. If the highest id in a
        // target file is 40, source jobs 1 and 2 become 41 and 42.
        QSqlQuery id_query = target.run(journal_engine::next_job_id_statement(target.db()), {}, writing);
        const qlonglong id = id_query.next() ? id_query.value(0).toLongLong() : 0;
        QVariantList values = job->values;
        values[ID] = id;
        target.run(insert_job, values, writing);
        const std::vector<PalletRow> pallets = pallets_of(source, job->id(), reading);
        // Large jobs go in portions to limit the placeholders in one statement. If the limit were
        // 100, 250 pallets would go as 100, 100 and 50.
        for (std::size_t start = 0; start < pallets.size(); start += PALLETS_PER_INSERT) {
            const std::size_t rows = std::min<std::size_t>(PALLETS_PER_INSERT, pallets.size() - start);
            QString sql = "INSERT INTO pallets (job_id, pallet_no, sscc, kind, state, codes) VALUES ";
            QVariantList row_values;
            for (std::size_t i = start; i < start + rows; ++i) {
                const PalletRow& pallet = pallets[i];
                sql += i == start ? "(?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?)";
                // A job that died on the station counts as issued, as the station's next open would record it.
                const QVariant state = pallet.state.toString() == reserved ? QVariant(aborted) : pallet.state;
                // Six values per row, in the order of the column list above, with the new job id
                // in place of the old.
                row_values << id << pallet.pallet_no << pallet.sscc << pallet.kind << state << pallet.codes;
            }
            target.run(sql, row_values, writing);
        }
        ++copy.jobs_copied;
        copy.pallets_copied += static_cast<std::int64_t>(pallets.size());
    }
    target.exec("COMMIT", writing);
    // Set only after COMMIT succeeded; if it throws, the guard still rolls back.
    guard.done = true;
    return copy;
}

}  // namespace zelvor
