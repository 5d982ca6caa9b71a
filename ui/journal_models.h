#pragma once
// The print journal as tables: the jobs (sortable; newest first as the
// register gives them) and the pallets of one job.

#include "storage/journal.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <vector>

namespace zelvor {

// The role the sort proxy compares: times, numbers and texts as themselves.
inline constexpr int JOURNAL_SORT_ROLE = Qt::UserRole;
// The job's id, on every cell of a job's row.
inline constexpr int JOURNAL_JOB_ID_ROLE = Qt::UserRole + 1;

class JournalJobsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        time,
        recipient,
        batch,
        mode,
        pallets,
        first_sscc,
        last_sscc,
        kinds,
        states,
        output,
        station,
        job_id,
        column_count
    };

    explicit JournalJobsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void set_jobs(std::vector<JobSummary> jobs);
    const std::vector<JobSummary>& jobs() const { return jobs_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<JobSummary> jobs_;
};

// Sorts on JOURNAL_SORT_ROLE; rows that compare equal keep the order of their
// job ids, so jobs of one second still come newest first.
class JournalJobsSortModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit JournalJobsSortModel(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

class JournalPalletsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { pallet, sscc, kind, state, codes, column_count };

    explicit JournalPalletsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void set_pallets(std::vector<PalletRecord> pallets);
    const std::vector<PalletRecord>& pallets() const { return pallets_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<PalletRecord> pallets_;
};

}  // namespace zelvor
