#include "storage/journal.h"

#include "core/gs1_core.h"
#include "storage/data_dir.h"
#include "storage/journal_engine.h"
#include "storage/journal_location.h"
#include "storage/journal_owner.h"
#include "storage/journal_schema.h"
#include "storage/journal_values.h"
#include "storage/json_file.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <mutex>
#include <set>

namespace zelvor {

using namespace journal_values;

namespace {

// The registers this process has checked whole and found sound: each is checked once.
struct CheckedRegisters {
    std::mutex mutex;
    std::set<QString> paths;

    bool contains(const QString& path)
    {
        const std::lock_guard guard(mutex);
        return paths.contains(QFileInfo(path).absoluteFilePath());
    }
    void add(const QString& path)
    {
        const std::lock_guard guard(mutex);
        paths.insert(QFileInfo(path).absoluteFilePath());
    }
};

CheckedRegisters& checked_registers()
{
    static CheckedRegisters checked;
    return checked;
}

QString new_connection_name()
{
    static std::atomic<int> counter{0};
    return "zelvor_journal_" + QString::number(++counter);
}

// The job columns every listing reads, in this order.
constexpr const char* JOB_COLUMNS =
    "j.id, j.started_at, j.ended_at, j.station, j.program_version, j.recipient, j.layout_name, j.batch, j.mode, "
    "j.output, j.pallet_count, j.first_sscc, j.last_sscc";

JobSummary job_from_row(const QSqlQuery& query, int column = 0)
{
    JobSummary job;
    job.id = query.value(column + 0).toLongLong();
    job.started = time_from_text(query.value(column + 1).toString());
    if (!query.value(column + 2).isNull())
        job.ended = time_from_text(query.value(column + 2).toString());
    job.station = query.value(column + 3).toString().toStdString();
    job.program_version = query.value(column + 4).toString().toStdString();
    job.recipient = query.value(column + 5).toString().toStdString();
    job.layout_name = query.value(column + 6).toString().toStdString();
    job.batch = query.value(column + 7).toString().toStdString();
    job.mode = job_mode_from_text(query.value(column + 8).toString().toStdString()).value_or(JobMode::pdf);
    job.output = query.value(column + 9).toString().toStdString();
    job.pallet_count = query.value(column + 10).toInt();
    job.first_sscc = sscc_text(query.value(column + 11).toLongLong());
    job.last_sscc = sscc_text(query.value(column + 12).toLongLong());
    return job;
}

QString state_word(PalletState state)
{
    return QString::fromUtf8(pallet_state_text(state).data(), static_cast<qsizetype>(pallet_state_text(state).size()));
}

QString kind_word(PalletKind kind)
{
    return QString::fromUtf8(pallet_kind_text(kind).data(), static_cast<qsizetype>(pallet_kind_text(kind).size()));
}

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

}  // namespace

class Journal::Impl {
public:
    Impl(QString path, Access access, int busy_timeout_ms)
        : path_(std::move(path)), access_(access), busy_timeout_ms_(busy_timeout_ms), name_(new_connection_name())
    {
    }
    ~Impl()
    {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }

    void open()
    {
        db_ = journal_engine::open_connection(name_, path_, access_, busy_timeout_ms_);
        // Read first: a file that is no register is refused before anything is written to it.
        const int version = journal_engine::schema_version(db_, path_);
        if (version > JOURNAL_SCHEMA_VERSION)
            throw JournalError(JournalError::Kind::newer_schema,
                               "Rejestr SSCC " + named() + " zapisała nowsza wersja programu (schemat " +
                                   std::to_string(version) + ", ten program zna schemat " +
                                   std::to_string(JOURNAL_SCHEMA_VERSION) +
                                   "). Drukowanie jest wstrzymane, bo bez rejestru numery SSCC mogłyby się "
                                   "powtórzyć; generowanie, podgląd i polecenie labels działają dalej. Zainstaluj "
                                   "nowszą wersję programu.");
        if (!checked_registers().contains(path_)) {
            journal_engine::check_integrity(db_, path_);
            checked_registers().add(path_);
        }
        journal_engine::configure(db_, path_, access_);
        if (version < JOURNAL_SCHEMA_VERSION) {
            if (access_ == Access::read_only)
                throw JournalError(JournalError::Kind::read_only,
                                   "Rejestr SSCC " + named() + " ma starszy schemat, a jest tylko do odczytu.");
            migrate();
        }
    }

    // "„C:\\...\\journal.sqlite”" or "na serwerze „host:5432/db”".
    std::string named() const { return journal_engine::register_named(path_); }

    QSqlQuery prepare(const QString& sql, const std::string& doing)
    {
        const journal_engine::StatementWatch watch(db_, busy_timeout_ms_);
        QSqlQuery query(db_);
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            journal_engine::fail(query.lastError(), path_, doing, busy_timeout_ms_);
        return query;
    }

    void exec(QSqlQuery& query, const std::string& doing)
    {
        const journal_engine::StatementWatch watch(db_, busy_timeout_ms_);
        if (!query.exec())
            journal_engine::fail(query.lastError(), path_, doing, busy_timeout_ms_);
    }

    void exec(const QString& sql, const std::string& doing)
    {
        const journal_engine::StatementWatch watch(db_, busy_timeout_ms_);
        QSqlQuery query(db_);
        if (!query.exec(sql))
            journal_engine::fail(query.lastError(), path_, doing, busy_timeout_ms_);
    }

    // A write transaction: begun at once with the write lock, rolled back unless committed.
    class WriteTransaction {
    public:
        WriteTransaction(Impl& impl, std::string doing) : impl_(impl), doing_(std::move(doing))
        {
            impl_.exec(journal_engine::begin_write_statement(impl_.db_), doing_);
        }
        ~WriteTransaction()
        {
            if (!done_) {
                const journal_engine::StatementWatch watch(impl_.db_, impl_.busy_timeout_ms_);
                QSqlQuery rollback(impl_.db_);
                rollback.exec("ROLLBACK");
            }
        }
        void commit()
        {
            impl_.exec("COMMIT", doing_);
            done_ = true;
        }
        void roll_back()
        {
            impl_.exec("ROLLBACK", doing_);
            done_ = true;
        }
        const std::string& doing() const { return doing_; }

    private:
        Impl& impl_;
        std::string doing_;
        bool done_ = false;
    };

    void migrate()
    {
        WriteTransaction transaction(*this, "utworzyć schematu");
        journal_engine::lock_schema(db_, path_, busy_timeout_ms_);
        // Read again inside the lock: another process may have migrated meanwhile.
        const int version = journal_engine::schema_version(db_, path_);
        for (const JournalMigration& migration : journal_migrations()) {
            if (migration.to_version <= version)
                continue;
            for (const QString& statement : journal_engine::migration_statements(db_, migration))
                exec(statement, transaction.doing());
            journal_engine::set_schema_version(db_, path_, migration.to_version);
        }
        transaction.commit();
    }

    std::int64_t next_free_serial(const PrefixNumber& prefix)
    {
        const SsccBounds bounds = bounds_of(prefix, 0, prefix.last_serial);
        QSqlQuery query = prepare(
            "SELECT sscc FROM pallets WHERE sscc >= ? AND sscc <= ? AND state <> ? ORDER BY sscc DESC LIMIT 1",
            "odczytać następnego wolnego numeru");
        query.addBindValue(qlonglong(bounds.low));
        query.addBindValue(qlonglong(bounds.high));
        query.addBindValue(state_word(PalletState::not_sent));
        exec(query, "odczytać następnego wolnego numeru");
        if (!query.next())
            return 1;
        return query.value(0).toLongLong() / 10 - prefix.base + 1;
    }

    std::int64_t taken_count(const SsccBounds& bounds)
    {
        QSqlQuery query = prepare("SELECT COUNT(DISTINCT sscc) FROM pallets WHERE sscc >= ? AND sscc <= ? AND state <> ?",
                                  "sprawdzić zakresu numerów");
        query.addBindValue(qlonglong(bounds.low));
        query.addBindValue(qlonglong(bounds.high));
        query.addBindValue(state_word(PalletState::not_sent));
        exec(query, "sprawdzić zakresu numerów");
        return query.next() ? query.value(0).toLongLong() : 0;
    }

    std::set<std::int64_t> taken_ssccs(const SsccBounds& bounds)
    {
        QSqlQuery query = prepare("SELECT DISTINCT sscc FROM pallets WHERE sscc >= ? AND sscc <= ? AND state <> ?",
                                  "sprawdzić zakresu numerów");
        query.addBindValue(qlonglong(bounds.low));
        query.addBindValue(qlonglong(bounds.high));
        query.addBindValue(state_word(PalletState::not_sent));
        exec(query, "sprawdzić zakresu numerów");
        std::set<std::int64_t> taken;
        while (query.next())
            taken.insert(query.value(0).toLongLong());
        return taken;
    }

    RangeFacts check_range(const SerialRange& range)
    {
        const PrefixNumber prefix = prefix_number(range.prefix);
        RangeFacts facts;
        facts.range = range;
        facts.next_free_serial = next_free_serial(prefix);
        if (range.count <= 0)
            return facts;
        const SsccBounds bounds = bounds_of(prefix, range.first, range.first + range.count - 1);
        facts.taken = taken_count(bounds);
        if (facts.taken == 0)
            return facts;
        QSqlQuery query = prepare(
            "SELECT p.sscc, p.job_id, p.kind, p.state, j.started_at, j.recipient, j.batch FROM pallets p "
            "JOIN jobs j ON j.id = p.job_id WHERE p.sscc >= ? AND p.sscc <= ? AND p.state <> ? "
            "ORDER BY p.sscc, j.started_ms, j.id LIMIT 1",
            "sprawdzić zakresu numerów");
        query.addBindValue(qlonglong(bounds.low));
        query.addBindValue(qlonglong(bounds.high));
        query.addBindValue(state_word(PalletState::not_sent));
        exec(query, "sprawdzić zakresu numerów");
        if (query.next()) {
            IssuedSscc first;
            first.sscc = sscc_text(query.value(0).toLongLong());
            first.job_id = query.value(1).toLongLong();
            first.kind = pallet_kind_from_text(query.value(2).toString().toStdString()).value_or(PalletKind::fresh);
            first.state =
                pallet_state_from_text(query.value(3).toString().toStdString()).value_or(PalletState::printed);
            first.printed = time_from_text(query.value(4).toString());
            first.recipient = query.value(5).toString().toStdString();
            first.batch = query.value(6).toString().toStdString();
            facts.first_taken = first;
        }
        return facts;
    }

    std::int64_t next_job_id(const std::string& doing)
    {
        QSqlQuery query = prepare(journal_engine::next_job_id_statement(db_), doing);
        exec(query, doing);
        return query.next() ? query.value(0).toLongLong() : 1;
    }

    struct PalletRow {
        int pallet_no = 0;
        std::int64_t sscc = 0;
        PalletKind kind = PalletKind::fresh;
        std::vector<std::string> codes;
    };

    // The job and its pallets, "zarezerwowana", inside the caller's transaction.
    void insert_job(std::int64_t job_id, const JobHeader& header, const std::vector<PalletRow>& pallets,
                    const JournalOwnerLock& owner, const std::string& doing)
    {
        // The pallets share the first one's codes with its SSCC as a placeholder where they can.
        std::optional<std::vector<std::string>> shared;
        if (!pallets.empty())
            shared = codes_template(pallets.front().codes, sscc_text(pallets.front().sscc));
        std::int64_t low = pallets.empty() ? 0 : pallets.front().sscc;
        std::int64_t high = low;
        for (const PalletRow& pallet : pallets) {
            low = std::min(low, pallet.sscc);
            high = std::max(high, pallet.sscc);
        }
        const QDateTime now = QDateTime::currentDateTime();
        QSqlQuery job = prepare(
            "INSERT INTO jobs (id, started_at, started_ms, ended_at, station, owner, program_version, recipient, "
            "layout_name, batch, form_values, mode, output, codes_template, pallet_count, first_sscc, last_sscc) "
            "VALUES (?, ?, ?, NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            doing);
        job.addBindValue(qlonglong(job_id));
        job.addBindValue(text(iso_time_with_offset(now)));
        job.addBindValue(qlonglong(now.toMSecsSinceEpoch()));
        job.addBindValue(text(header.station));
        job.addBindValue(journal_owner::lock_name(owner));
        job.addBindValue(text(header.program_version));
        job.addBindValue(text(header.recipient));
        job.addBindValue(text(header.layout_name));
        job.addBindValue(text(header.batch));
        job.addBindValue(text(form_json(header.form)));
        job.addBindValue(QString::fromUtf8(job_mode_text(header.mode).data()));
        job.addBindValue(text(header.output));
        job.addBindValue(shared ? QVariant(text(codes_json(*shared))) : QVariant(QMetaType(QMetaType::QString)));
        job.addBindValue(static_cast<int>(pallets.size()));
        job.addBindValue(qlonglong(low));
        job.addBindValue(qlonglong(high));
        exec(job, doing);

        const QString reserved = state_word(PalletState::reserved);
        auto insert_statement = [this, &doing](std::size_t rows) {
            QString sql = "INSERT INTO pallets (job_id, pallet_no, sscc, kind, state, codes) VALUES ";
            for (std::size_t row = 0; row < rows; ++row)
                sql += row == 0 ? "(?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?)";
            return prepare(sql, doing);
        };
        std::optional<QSqlQuery> full;
        for (std::size_t start = 0; start < pallets.size(); start += PALLETS_PER_INSERT) {
            const std::size_t rows = std::min<std::size_t>(PALLETS_PER_INSERT, pallets.size() - start);
            if (rows == PALLETS_PER_INSERT && !full)
                full = insert_statement(rows);
            std::optional<QSqlQuery> partial;
            if (rows != PALLETS_PER_INSERT)
                partial = insert_statement(rows);
            QSqlQuery& insert = rows == PALLETS_PER_INSERT ? *full : *partial;
            for (std::size_t i = start; i < start + rows; ++i) {
                const PalletRow& pallet = pallets[i];
                insert.addBindValue(qlonglong(job_id));
                insert.addBindValue(pallet.pallet_no);
                insert.addBindValue(qlonglong(pallet.sscc));
                insert.addBindValue(kind_word(pallet.kind));
                insert.addBindValue(reserved);
                const bool own = !shared || codes_of_template(*shared, sscc_text(pallet.sscc)) != pallet.codes;
                insert.addBindValue(own ? QVariant(text(codes_json(pallet.codes)))
                                        : QVariant(QMetaType(QMetaType::QString)));
            }
            exec(insert, doing);
        }
    }

    // The prefix's counter row, locked until the transaction ends: stations
    // reserving under one prefix take turns, each seeing what the one before
    // it reserved (on SQLite the write transaction has made them take turns already).
    void lock_prefix_counter(const std::string& prefix_digits, const std::string& doing)
    {
        QSqlQuery lock = prepare(PREFIX_COUNTER_LOCK, doing);
        lock.addBindValue(text(prefix_digits));
        exec(lock, doing);
    }

    BatchReservation reserve_batch(const BatchReservationRequest& request)
    {
        const std::string doing = "zarezerwować numerów";
        const PrefixNumber prefix = prefix_number(request.range.prefix);
        BatchReservation result;
        // Held before the reservation is visible to anyone.
        std::shared_ptr<JournalOwnerLock> owner = journal_owner::own_lock(path_);
        WriteTransaction transaction(*this, doing);
        lock_prefix_counter(digits_only(request.range.prefix), doing);
        result.range = request.range;
        result.last_serial = prefix.last_serial;
        const std::int64_t count = request.range.count;
        auto bounds_from = [&](std::int64_t first) { return bounds_of(prefix, first, first + count - 1); };

        std::set<std::int64_t> reissued;
        switch (request.start) {
        case StartChoice::next_free:
            result.range.first = next_free_serial(prefix);
            break;
        case StartChoice::as_given_unless_taken:
            if (taken_count(bounds_from(request.range.first)) > 0)
                result.range.first = next_free_serial(prefix);
            break;
        case StartChoice::as_given:
            if (taken_count(bounds_from(request.range.first)) > 0) {
                result.refused = check_range(request.range);
                transaction.roll_back();
                return result;
            }
            break;
        case StartChoice::reissue:
            reissued = taken_ssccs(bounds_from(request.range.first));
            break;
        }
        if (result.range.first < 0 || result.range.first + count - 1 > prefix.last_serial) {
            result.past_prefix_end = true;
            transaction.roll_back();
            return result;
        }

        std::vector<PalletRow> pallets;
        pallets.reserve(static_cast<std::size_t>(count));
        for (std::int64_t i = 0; i < count; ++i) {
            PalletRow pallet;
            pallet.pallet_no = request.first_pallet_no + static_cast<int>(i);
            const std::string sscc = build_sscc_18(request.range.prefix, result.range.first + i);
            pallet.sscc = std::stoll(sscc);
            pallet.kind = reissued.contains(pallet.sscc) ? PalletKind::reissue : PalletKind::fresh;
            if (request.codes)
                pallet.codes = request.codes(sscc);
            result.ssccs.push_back(sscc);
            result.kinds.push_back(pallet.kind);
            pallets.push_back(std::move(pallet));
        }
        result.job_id = next_job_id(doing);
        // The form as the labels were printed: from the serial reserved, one label per pallet.
        JobHeader header = request.header;
        header.form["sscc_start"] = std::to_string(result.range.first);
        header.form["pallets"] = std::to_string(count);
        insert_job(result.job_id, header, pallets, *owner, doing);
        transaction.commit();
        result.owner = std::move(owner);
        return result;
    }

    ReprintReservation reserve_reprint(const JobHeader& header, const std::vector<ReprintPallet>& pallets)
    {
        const std::string doing = "zarezerwować numerów";
        std::vector<PalletRow> rows;
        for (const ReprintPallet& pallet : pallets) {
            PalletRow row;
            row.pallet_no = pallet.pallet_no;
            row.sscc = std::stoll(pallet.sscc);
            row.kind = PalletKind::reprint;
            row.codes = pallet.codes;
            rows.push_back(std::move(row));
        }
        ReprintReservation result;
        std::shared_ptr<JournalOwnerLock> owner = journal_owner::own_lock(path_);
        WriteTransaction transaction(*this, doing);
        result.job_id = next_job_id(doing);
        insert_job(result.job_id, header, rows, *owner, doing);
        transaction.commit();
        result.owner = std::move(owner);
        return result;
    }

    void finish_job(std::int64_t job_id, const std::vector<PalletStateRun>& runs)
    {
        const std::string doing = "zapisać stanu wydrukowanych palet";
        WriteTransaction transaction(*this, doing);
        QSqlQuery update = prepare(
            "UPDATE pallets SET state = ? WHERE job_id = ? AND pallet_no >= ? AND pallet_no <= ? AND state IN (?, ?)",
            doing);
        for (const PalletStateRun& run : runs) {
            if (run.last_pallet_no < run.first_pallet_no)
                continue;
            update.addBindValue(state_word(run.state));
            update.addBindValue(qlonglong(job_id));
            update.addBindValue(run.first_pallet_no);
            update.addBindValue(run.last_pallet_no);
            update.addBindValue(state_word(PalletState::reserved));
            // Taken for a dead job's while the server had lost the job's lock (restarted): the job's own end knows better.
            update.addBindValue(state_word(PalletState::aborted));
            exec(update, doing);
        }
        QSqlQuery end = prepare("UPDATE jobs SET ended_at = ? WHERE id = ?", doing);
        end.addBindValue(text(iso_time_with_offset(QDateTime::currentDateTime())));
        end.addBindValue(qlonglong(job_id));
        exec(end, doing);
        transaction.commit();
    }

    void release_job(std::int64_t job_id)
    {
        const std::string doing = "zwolnić rezerwacji";
        WriteTransaction transaction(*this, doing);
        for (const char* sql : {"DELETE FROM pallets WHERE job_id = ?", "DELETE FROM jobs WHERE id = ?"}) {
            QSqlQuery remove = prepare(sql, doing);
            remove.addBindValue(qlonglong(job_id));
            exec(remove, doing);
        }
        transaction.commit();
    }

    int sweep_dead_jobs()
    {
        if (access_ == Access::read_only)
            return 0;
        const std::string doing = "oznaczyć przerwanych zadań";
        std::vector<std::int64_t> dead;
        {
            QSqlQuery query = prepare(
                "SELECT j.id, j.owner FROM jobs j WHERE j.ended_at IS NULL AND EXISTS "
                "(SELECT 1 FROM pallets p WHERE p.job_id = j.id AND p.state = ?)",
                doing);
            query.addBindValue(state_word(PalletState::reserved));
            exec(query, doing);
            std::map<QString, bool> gone;
            while (query.next()) {
                const QString owner = query.value(1).toString();
                auto found = gone.find(owner);
                if (found == gone.end())
                    found = gone.emplace(owner, journal_owner::owner_gone(path_, owner)).first;
                if (found->second)
                    dead.push_back(query.value(0).toLongLong());
            }
        }
        if (dead.empty())
            return 0;
        WriteTransaction transaction(*this, doing);
        QSqlQuery update = prepare("UPDATE pallets SET state = ? WHERE job_id = ? AND state = ?", doing);
        for (const std::int64_t job_id : dead) {
            update.addBindValue(state_word(PalletState::aborted));
            update.addBindValue(qlonglong(job_id));
            update.addBindValue(state_word(PalletState::reserved));
            exec(update, doing);
        }
        transaction.commit();
        return static_cast<int>(dead.size());
    }

    // " AND ..." conditions on the job alias j, and their values in order.
    static std::pair<QString, QVariantList> job_conditions(const JobFilter& filter)
    {
        QString where;
        QVariantList values;
        if (filter.recipient) {
            where += " AND j.recipient = ?";
            values << text(*filter.recipient);
        }
        if (filter.since) {
            where += " AND j.started_ms >= ?";
            values << qlonglong(local_midnight_ms(*filter.since));
        }
        if (filter.until) {
            where += " AND j.started_ms < ?";
            values << qlonglong(local_midnight_ms(filter.until->addDays(1)));
        }
        return {where, values};
    }

    std::vector<JobSummary> jobs(const JobFilter& filter, bool newest_first, bool with_counts)
    {
        const std::string doing = "odczytać dziennika wydruków";
        const auto [where, values] = job_conditions(filter);
        QSqlQuery query = prepare(QString("SELECT ") + JOB_COLUMNS + " FROM jobs j WHERE 1 = 1" + where +
                                      (newest_first ? " ORDER BY j.started_ms DESC, j.id DESC"
                                                    : " ORDER BY j.started_ms, j.id"),
                                  doing);
        for (const QVariant& value : values)
            query.addBindValue(value);
        exec(query, doing);
        std::vector<JobSummary> jobs;
        std::map<std::int64_t, std::size_t> index;
        while (query.next()) {
            index[query.value(0).toLongLong()] = jobs.size();
            jobs.push_back(job_from_row(query));
        }
        if (!with_counts || jobs.empty())
            return jobs;
        QSqlQuery counts = prepare("SELECT p.job_id, p.kind, p.state, COUNT(*) FROM pallets p JOIN jobs j ON "
                                   "j.id = p.job_id WHERE 1 = 1" +
                                       where + " GROUP BY p.job_id, p.kind, p.state",
                                   doing);
        for (const QVariant& value : values)
            counts.addBindValue(value);
        exec(counts, doing);
        while (counts.next()) {
            const auto found = index.find(counts.value(0).toLongLong());
            if (found == index.end())
                continue;
            JobSummary& job = jobs[found->second];
            const int count = counts.value(3).toInt();
            if (const auto kind = pallet_kind_from_text(counts.value(1).toString().toStdString()))
                job.kinds[*kind] += count;
            if (const auto state = pallet_state_from_text(counts.value(2).toString().toStdString()))
                job.states[*state] += count;
        }
        return jobs;
    }

    std::vector<PalletRecord> pallets_of(std::int64_t job_id, const std::optional<std::vector<std::string>>& shared,
                                         QSqlQuery& query)
    {
        query.addBindValue(qlonglong(job_id));
        exec(query, "odczytać palet zadania");
        std::vector<PalletRecord> pallets;
        while (query.next()) {
            PalletRecord pallet;
            pallet.job_id = job_id;
            pallet.pallet_no = query.value(0).toInt();
            pallet.sscc = sscc_text(query.value(1).toLongLong());
            pallet.kind = pallet_kind_from_text(query.value(2).toString().toStdString()).value_or(PalletKind::fresh);
            pallet.state =
                pallet_state_from_text(query.value(3).toString().toStdString()).value_or(PalletState::reserved);
            if (!query.value(4).isNull())
                pallet.codes = codes_from_json(query.value(4).toString());
            else if (shared)
                pallet.codes = codes_of_template(*shared, pallet.sscc);
            pallets.push_back(std::move(pallet));
        }
        return pallets;
    }

    QSqlQuery pallets_query()
    {
        return prepare("SELECT pallet_no, sscc, kind, state, codes FROM pallets WHERE job_id = ? ORDER BY pallet_no",
                       "odczytać palet zadania");
    }

    std::optional<std::vector<std::string>> shared_codes(std::int64_t job_id, FormValues* form)
    {
        QSqlQuery query = prepare("SELECT codes_template, form_values FROM jobs WHERE id = ?", "odczytać zadania");
        query.addBindValue(qlonglong(job_id));
        exec(query, "odczytać zadania");
        if (!query.next())
            return std::nullopt;
        if (form)
            *form = form_from_json(query.value(1).toString());
        if (query.value(0).isNull())
            return std::nullopt;
        return codes_from_json(query.value(0).toString());
    }

    std::optional<JobRecord> job(std::int64_t job_id)
    {
        const std::string doing = "odczytać zadania";
        QSqlQuery query = prepare(QString("SELECT ") + JOB_COLUMNS + " FROM jobs j WHERE j.id = ?", doing);
        query.addBindValue(qlonglong(job_id));
        exec(query, doing);
        if (!query.next())
            return std::nullopt;
        JobRecord record;
        record.summary = job_from_row(query);
        const std::optional<std::vector<std::string>> shared = shared_codes(job_id, &record.form);
        QSqlQuery pallets = pallets_query();
        record.pallets = pallets_of(job_id, shared, pallets);
        for (const PalletRecord& pallet : record.pallets) {
            record.summary.kinds[pallet.kind] += 1;
            record.summary.states[pallet.state] += 1;
        }
        return record;
    }

    std::vector<std::pair<JobSummary, PalletRecord>> sscc_history(std::string_view sscc)
    {
        const std::string doing = "odczytać historii numeru SSCC";
        const std::string digits = digits_only(sscc);
        if (digits.size() != 18)
            return {};
        QSqlQuery query = prepare(QString("SELECT ") + JOB_COLUMNS +
                                      ", p.pallet_no FROM pallets p JOIN jobs j ON j.id = p.job_id WHERE p.sscc = ? "
                                      "ORDER BY j.started_ms DESC, j.id DESC",
                                  doing);
        query.addBindValue(qlonglong(std::stoll(digits)));
        exec(query, doing);
        std::vector<std::pair<std::int64_t, int>> found;
        while (query.next())
            found.emplace_back(query.value(0).toLongLong(), query.value(13).toInt());
        std::vector<std::pair<JobSummary, PalletRecord>> history;
        for (const auto& [job_id, pallet_no] : found) {
            const std::optional<JobRecord> record = job(job_id);
            if (!record)
                continue;
            for (const PalletRecord& pallet : record->pallets) {
                if (pallet.pallet_no == pallet_no)
                    history.emplace_back(record->summary, pallet);
            }
        }
        return history;
    }

    void for_each_pallet(const JobFilter& filter,
                         const std::function<void(const JobSummary&, const PalletRecord&)>& visit)
    {
        QSqlQuery pallets = pallets_query();
        for (const JobSummary& summary : jobs(filter, false, false)) {
            const std::optional<std::vector<std::string>> shared = shared_codes(summary.id, nullptr);
            for (const PalletRecord& pallet : pallets_of(summary.id, shared, pallets))
                visit(summary, pallet);
        }
    }

    const QString& path() const { return path_; }
    bool still_in_place() { return journal_engine::still_in_place(db_, path_, busy_timeout_ms_); }
    // Held by every call of the journal (journal_engine::CallWatch).
    journal_engine::CallWatch watch_call() const { return journal_engine::CallWatch(db_, busy_timeout_ms_); }

private:
    QString path_;
    Access access_;
    int busy_timeout_ms_;
    QString name_;
    QSqlDatabase db_;
};

Journal::Journal(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Journal::~Journal() = default;

std::unique_ptr<Journal> Journal::open(const QString& path, Access access, int busy_timeout_ms)
{
    auto impl = std::make_unique<Impl>(is_server_location(path) ? path.trimmed() : QFileInfo(path).absoluteFilePath(),
                                       access, busy_timeout_ms);
    impl->open();
    std::unique_ptr<Journal> journal(new Journal(std::move(impl)));
    journal->sweep_dead_jobs();
    return journal;
}

const QString& Journal::path() const { return impl_->path(); }

bool Journal::still_in_place() const
{
    return impl_->still_in_place();
}

std::int64_t Journal::next_free_serial(std::string_view prefix_digits)
{
    const auto watch = impl_->watch_call();
    return impl_->next_free_serial(prefix_number(prefix_digits));
}

RangeFacts Journal::check_range(const SerialRange& range)
{
    const auto watch = impl_->watch_call();
    return impl_->check_range(range);
}
namespace {

// A reservation that fails stops its print before any output, and says so.
template <typename Reserve>
auto reserving(Reserve reserve)
{
    try {
        return reserve();
    } catch (const JournalError& error) {
        throw JournalError(error.kind(), std::string(error.what()) + " Nic nie zostało wydrukowane.");
    }
}

}  // namespace

BatchReservation Journal::reserve_batch(const BatchReservationRequest& request)
{
    const auto watch = impl_->watch_call();
    return reserving([&] { return impl_->reserve_batch(request); });
}
ReprintReservation Journal::reserve_reprint(const JobHeader& header, const std::vector<ReprintPallet>& pallets)
{
    const auto watch = impl_->watch_call();
    return reserving([&] { return impl_->reserve_reprint(header, pallets); });
}
void Journal::finish_job(std::int64_t job_id, const std::vector<PalletStateRun>& runs)
{
    const auto watch = impl_->watch_call();
    impl_->finish_job(job_id, runs);
}
void Journal::release_job(std::int64_t job_id)
{
    const auto watch = impl_->watch_call();
    impl_->release_job(job_id);
}
int Journal::sweep_dead_jobs()
{
    const auto watch = impl_->watch_call();
    return impl_->sweep_dead_jobs();
}
std::vector<JobSummary> Journal::jobs(const JobFilter& filter)
{
    const auto watch = impl_->watch_call();
    return impl_->jobs(filter, true, true);
}
std::optional<JobRecord> Journal::job(std::int64_t job_id)
{
    const auto watch = impl_->watch_call();
    return impl_->job(job_id);
}
std::vector<std::pair<JobSummary, PalletRecord>> Journal::sscc_history(std::string_view sscc)
{
    const auto watch = impl_->watch_call();
    return impl_->sscc_history(sscc);
}
void Journal::for_each_pallet(const JobFilter& filter,
                              const std::function<void(const JobSummary&, const PalletRecord&)>& visit)
{
    const auto watch = impl_->watch_call();
    impl_->for_each_pallet(filter, visit);
}

std::int64_t Journal::bytes_on_disk() const
{
    std::int64_t bytes = 0;
    if (is_server_location(impl_->path()))
        return bytes;
    for (const QString& suffix : {QString(), QString("-wal")})
        bytes += QFileInfo(impl_->path() + suffix).size();
    return bytes;
}

}  // namespace zelvor
