#include "ui/journal_dialog.h"

#include "app/print_journal.h"
#include "app/reprint.h"
#include "storage/recipients.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace zelvor {

namespace {

QTableView* make_table(QWidget* parent, QAbstractItemModel* model, QAbstractItemView::SelectionMode mode)
{
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(mode);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setHighlightSections(false);
    return view;
}

void set_widths(QTableView* view, std::initializer_list<int> widths)
{
    int column = 0;
    for (int width : widths)
        view->setColumnWidth(column++, width);
}

QDateEdit* make_date_edit(QWidget* parent, const char* name)
{
    auto* edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat("dd.MM.yyyy");
    edit->setEnabled(false);
    return edit;
}

}  // namespace

JournalDialog::JournalDialog(UIBuilder& ui, WindowContext& context, PrintAction& print_action, QWidget* parent)
    : QDialog(parent), context_(context), print_action_(print_action)
{
    setObjectName("journal_dialog");
    setWindowTitle(QString::fromUtf8(JOURNAL_DIALOG_TITLE));
    setModal(false);
    jobs_sorted_.setSourceModel(&jobs_model_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(8);
    layout->addWidget(ui.make_card_title(this, QString::fromUtf8(JOURNAL_DIALOG_TITLE)));

    auto* filters = new QWidget(this);
    filters->setProperty("role", "inner");
    auto* filter_row = new QHBoxLayout(filters);
    filter_row->setContentsMargins(0, 0, 0, 0);
    filter_row->setSpacing(8);
    filter_row->addWidget(ui.make_field_label(filters, "Odbiorca"));
    QStringList names{QString::fromUtf8(ALL_RECIPIENTS_TEXT)};
    for (const std::string& name : get_recipient_names(context_.state.app))
        names << QString::fromStdString(name);
    recipient_combo = ui.make_combobox(filters, recipient_text_, names, [this] { reload(); }, 26);
    recipient_combo->setObjectName("journal_recipient");
    filter_row->addWidget(recipient_combo);
    filter_row->addSpacing(12);
    since_check = new QCheckBox("Od", filters);
    since_check->setObjectName("journal_since_check");
    since_edit = make_date_edit(filters, "journal_since");
    until_check = new QCheckBox("Do", filters);
    until_check->setObjectName("journal_until_check");
    until_edit = make_date_edit(filters, "journal_until");
    for (auto [check, edit] : {std::pair{since_check, since_edit}, std::pair{until_check, until_edit}}) {
        filter_row->addWidget(check);
        filter_row->addWidget(edit);
        connect(check, &QCheckBox::toggled, edit, &QWidget::setEnabled);
        connect(check, &QCheckBox::toggled, this, [this] { reload(); });
        connect(edit, &QDateEdit::dateChanged, this, [this, check = check] {
            if (check->isChecked())
                reload();
        });
    }
    filter_row->addStretch(1);
    jobs_count_label = ui.make_muted_label(filters, QString());
    jobs_count_label->setObjectName("journal_jobs_count");
    filter_row->addWidget(jobs_count_label);
    layout->addWidget(filters);

    jobs_view = make_table(this, &jobs_sorted_, QAbstractItemView::SingleSelection);
    jobs_view->setObjectName("journal_jobs");
    jobs_view->setSortingEnabled(true);
    jobs_view->sortByColumn(JournalJobsModel::time, Qt::DescendingOrder);
    set_widths(jobs_view, {140, 170, 80, 70, 60, 150, 150, 130, 160, 220, 110, 70});
    layout->addWidget(jobs_view, 3);
    connect(jobs_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    show_job(current.data(JOURNAL_JOB_ID_ROLE).toLongLong());
                else
                    show_job(std::nullopt);
            });

    pallets_title = ui.make_section_title(this, "Palety");
    pallets_title->setObjectName("journal_pallets_title");
    layout->addWidget(pallets_title);
    pallets_view = make_table(this, &pallets_model_, QAbstractItemView::ExtendedSelection);
    pallets_view->setObjectName("journal_pallets");
    set_widths(pallets_view, {60, 150, 90, 100});
    layout->addWidget(pallets_view, 2);
    connect(pallets_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { update_reprint_button(); });

    auto* buttons = new QWidget(this);
    buttons->setProperty("role", "inner");
    auto* button_row = new QHBoxLayout(buttons);
    button_row->setContentsMargins(0, 4, 0, 0);
    button_row->setSpacing(12);
    QLabel* hint = ui.make_muted_label(
        buttons, "Zaznacz palety do ponownego wydruku (z klawiszem Ctrl albo Shift kilka). Wydruk ponowny ma te same "
                 "SSCC i jest zapisywany w dzienniku jako „ponowna”.");
    hint->setWordWrap(true);
    button_row->addWidget(hint, 1);
    reprint_button = ui.make_primary_button(buttons, "Drukuj ponownie", [this] { reprint_chosen(); });
    reprint_button->setObjectName("journal_reprint_button");
    close_button = ui.make_secondary_button(buttons, "Zamknij", [this] { close(); });
    close_button->setObjectName("journal_close_button");
    button_row->addWidget(reprint_button);
    button_row->addWidget(close_button);
    layout->addWidget(buttons);
    update_reprint_button();

    // The register holds more after every print, the dialog's own reprints included.
    connect(&print_action_, &PrintAction::print_ended, this, [this] {
        if (isVisible())
            reload();
    });

    QSize size(1200, 680);
    if (const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);
}

JournalDialog::~JournalDialog()
{
    // The views go before the models they show, so that no selection change reaches a model that is gone.
    delete jobs_view;
    delete pallets_view;
}

JobFilter JournalDialog::filter() const
{
    JobFilter filter;
    const QString recipient = recipient_text_.value();
    if (recipient != QString::fromUtf8(ALL_RECIPIENTS_TEXT))
        filter.recipient = recipient.toStdString();
    if (since_check->isChecked())
        filter.since = since_edit->date();
    if (until_check->isChecked())
        filter.until = until_edit->date();
    return filter;
}

bool JournalDialog::reload()
{
    const JobFilter current = filter();
    std::vector<JobSummary> jobs;
    try {
        jobs = journal_jobs(context_.state.app, current);
    } catch (const std::exception& error) {
        show_error(QString::fromUtf8(error.what()));
        return false;
    }
    if (!current.recipient)
        fill_recipients(jobs);
    const std::optional<std::int64_t> keep = shown_job_;
    jobs_model_.set_jobs(std::move(jobs));
    jobs_count_label->setText(QString("Zadań: %1").arg(jobs_model_.rowCount()));
    choose_job_row(keep);
    return true;
}

void JournalDialog::fill_recipients(const std::vector<JobSummary>& jobs)
{
    // Recipients that printed once and are gone from the store stay findable.
    std::set<QString> listed;
    for (int row = 0; row < recipient_combo->count(); ++row)
        listed.insert(recipient_combo->itemText(row));
    for (const JobSummary& job : jobs) {
        const QString name = QString::fromStdString(job.recipient);
        if (!name.isEmpty() && listed.insert(name).second)
            recipient_combo->addItem(name);
    }
}

void JournalDialog::choose_job_row(std::optional<std::int64_t> job_id)
{
    int row = jobs_sorted_.rowCount() > 0 ? 0 : -1;
    if (job_id) {
        for (int candidate = 0; candidate < jobs_sorted_.rowCount(); ++candidate)
            if (jobs_sorted_.index(candidate, 0).data(JOURNAL_JOB_ID_ROLE).toLongLong() == *job_id)
                row = candidate;
    }
    if (row < 0) {
        show_job(std::nullopt);
        return;
    }
    const QModelIndex index = jobs_sorted_.index(row, 0);
    const int shown_before = jobs_shown_;
    jobs_view->selectionModel()->setCurrentIndex(index,
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A current row that stayed where it was raises no change: the pallets are read here then.
    if (jobs_shown_ == shown_before)
        show_job(index.data(JOURNAL_JOB_ID_ROLE).toLongLong());
}

void JournalDialog::show_job(std::optional<std::int64_t> job_id)
{
    shown_job_ = job_id;
    ++jobs_shown_;
    std::optional<JobRecord> record;
    if (job_id) {
        try {
            record = journal_job(context_.state.app, *job_id);
        } catch (const std::exception& error) {
            show_error(QString::fromUtf8(error.what()));
        }
    }
    if (!record) {
        pallets_model_.set_pallets({});
        pallets_title->setText("Palety");
    } else {
        pallets_title->setText(QString("Palety zadania %1: %2, %3")
                                   .arg(record->summary.id)
                                   .arg(QString::fromStdString(record->summary.recipient),
                                        QString::fromStdString(job_time_text(record->summary.started))));
        pallets_model_.set_pallets(std::move(record->pallets));
    }
    update_reprint_button();
}

std::optional<std::int64_t> JournalDialog::chosen_job() const
{
    return shown_job_;
}

std::vector<int> JournalDialog::chosen_pallets() const
{
    std::vector<int> numbers;
    for (const QModelIndex& index : pallets_view->selectionModel()->selectedRows())
        numbers.push_back(pallets_model_.pallets()[static_cast<std::size_t>(index.row())].pallet_no);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

void JournalDialog::update_reprint_button()
{
    reprint_button->setEnabled(shown_job_.has_value() && pallets_view->selectionModel()->hasSelection());
}

void JournalDialog::reprint_chosen()
{
    const std::vector<int> numbers = chosen_pallets();
    if (!shown_job_ || numbers.empty()) {
        context_.services.show_information(this, QString::fromUtf8(JOURNAL_DIALOG_TITLE),
                                           "Zaznacz w tabeli palet te, które mają być wydrukowane ponownie.");
        return;
    }
    if (print_action_.running()) {
        context_.services.show_information(this, QString::fromUtf8(JOURNAL_DIALOG_TITLE),
                                           "Trwa inny wydruk. Wydrukuj ponownie, gdy się skończy.");
        return;
    }
    ReprintPlan plan;
    {
        RecipientStoreReading reading(context_.state.app);
        try {
            plan = prepare_reprint(context_.state.app, context_.state.logo, *shown_job_, numbers);
        } catch (const std::exception& error) {
            show_error(QString::fromUtf8(error.what()));
            return;
        }
    }
    print_action_.reprint(plan);
}

void JournalDialog::show_error(const QString& text)
{
    context_.services.show_error(this, "Błąd", text);
}

}  // namespace zelvor
