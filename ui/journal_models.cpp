#include "ui/journal_models.h"

#include "app/print_journal.h"

namespace zelvor {

namespace {

QString text_of(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant alignment_of(bool number)
{
    return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
}

}  // namespace

void JournalJobsModel::set_jobs(std::vector<JobSummary> jobs)
{
    beginResetModel();
    jobs_ = std::move(jobs);
    endResetModel();
}

int JournalJobsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(jobs_.size());
}

int JournalJobsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : column_count;
}

QVariant JournalJobsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const JobSummary& job = jobs_[static_cast<std::size_t>(index.row())];
    if (role == JOURNAL_JOB_ID_ROLE)
        return QVariant::fromValue<qlonglong>(job.id);
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return alignment_of(column == pallets || column == job_id);
    if (role == JOURNAL_SORT_ROLE) {
        switch (column) {
        case time:
            return job.started;
        case pallets:
            return job.pallet_count;
        case job_id:
            return QVariant::fromValue<qlonglong>(job.id);
        default:
            return data(index, Qt::DisplayRole);
        }
    }
    if (role == Qt::ToolTipRole && column == output)
        return QString::fromStdString(job.output);
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case time:
        return QString::fromStdString(job_time_text(job.started));
    case recipient:
        return QString::fromStdString(job.recipient);
    case batch:
        return QString::fromStdString(job.batch);
    case mode:
        return text_of(job_mode_text(job.mode));
    case pallets:
        return job.pallet_count;
    case first_sscc:
        return QString::fromStdString(job.first_sscc);
    case last_sscc:
        return QString::fromStdString(job.last_sscc);
    case kinds:
        return QString::fromStdString(job_kinds_text(job));
    case states:
        return QString::fromStdString(job_states_text(job));
    case output:
        return QString::fromStdString(job.output);
    case station:
        return QString::fromStdString(job.station);
    case job_id:
        return QVariant::fromValue<qlonglong>(job.id);
    default:
        return {};
    }
}

QVariant JournalJobsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const titles[column_count] = {"Czas",    "Odbiorca", "Partia",  "Tryb",
                                                     "Palety",  "Pierwszy SSCC", "Ostatni SSCC",
                                                     "Rodzaj",  "Stan",     "Wyjście", "Stanowisko", "Zadanie"};
    if (section < 0 || section >= column_count)
        return {};
    return QString::fromUtf8(titles[section]);
}

JournalJobsSortModel::JournalJobsSortModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    setSortRole(JOURNAL_SORT_ROLE);
}

bool JournalJobsSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant a = left.data(JOURNAL_SORT_ROLE);
    const QVariant b = right.data(JOURNAL_SORT_ROLE);
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return true;
    if (order == QPartialOrdering::Greater)
        return false;
    return left.data(JOURNAL_JOB_ID_ROLE).toLongLong() < right.data(JOURNAL_JOB_ID_ROLE).toLongLong();
}

void JournalPalletsModel::set_pallets(std::vector<PalletRecord> pallets)
{
    beginResetModel();
    pallets_ = std::move(pallets);
    endResetModel();
}

int JournalPalletsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(pallets_.size());
}

int JournalPalletsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : column_count;
}

QVariant JournalPalletsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PalletRecord& record = pallets_[static_cast<std::size_t>(index.row())];
    if (role == Qt::TextAlignmentRole)
        return alignment_of(index.column() == pallet);
    // The element strings rarely fit their column.
    if (role == Qt::ToolTipRole && index.column() == codes)
        return QString::fromStdString(codes_text(record.codes));
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case pallet:
        return record.pallet_no;
    case sscc:
        return QString::fromStdString(record.sscc);
    case kind:
        return text_of(pallet_kind_text(record.kind));
    case state:
        return text_of(pallet_state_text(record.state));
    case codes:
        return QString::fromStdString(codes_text(record.codes));
    default:
        return {};
    }
}

QVariant JournalPalletsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const titles[column_count] = {"Paleta", "SSCC", "Rodzaj", "Stan", "Kody"};
    if (section < 0 || section >= column_count)
        return {};
    return QString::fromUtf8(titles[section]);
}

}  // namespace zelvor
