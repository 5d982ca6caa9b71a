#pragma once
// "Dziennik wydruków": the jobs of the SSCC register, newest first, filtered
// by recipient and dates; the chosen job's pallets; and "Drukuj ponownie" for
// the chosen pallets, which prints them again with their SSCCs in the job's
// mode, through the window's print action.

#include "storage/journal.h"
#include "ui/journal_models.h"
#include "ui/observable_text.h"
#include "ui/print_action.h"
#include "ui/ui_builder.h"
#include "ui/window_context.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <cstdint>
#include <optional>
#include <vector>

namespace zelvor {

inline constexpr const char* JOURNAL_DIALOG_TITLE = "Dziennik wydruków";
inline constexpr const char* ALL_RECIPIENTS_TEXT = "Wszyscy odbiorcy";

class JournalDialog : public QDialog {
    Q_OBJECT
public:
    JournalDialog(UIBuilder& ui, WindowContext& context, PrintAction& print_action, QWidget* parent);
    ~JournalDialog() override;

    // Reads the filter's jobs from the register again, keeping the chosen job
    // when it is still listed; false after the "Błąd" box of a register that can't be used.
    bool reload();
    JobFilter filter() const;
    // The job whose pallets are shown, if any.
    std::optional<std::int64_t> chosen_job() const;
    // The pallet numbers chosen in the pallets' table, in order.
    std::vector<int> chosen_pallets() const;
    // Prints the chosen pallets of the chosen job again.
    void reprint_chosen();

    JournalJobsModel& jobs_model() { return jobs_model_; }
    JournalJobsSortModel& jobs_sorted() { return jobs_sorted_; }
    JournalPalletsModel& pallets_model() { return pallets_model_; }

    QComboBox* recipient_combo = nullptr;
    QCheckBox* since_check = nullptr;
    QDateEdit* since_edit = nullptr;
    QCheckBox* until_check = nullptr;
    QDateEdit* until_edit = nullptr;
    QTableView* jobs_view = nullptr;
    QTableView* pallets_view = nullptr;
    QLabel* jobs_count_label = nullptr;
    QLabel* pallets_title = nullptr;
    QPushButton* reprint_button = nullptr;
    QPushButton* close_button = nullptr;

private:
    void fill_recipients(const std::vector<JobSummary>& jobs);
    void show_job(std::optional<std::int64_t> job_id);
    void choose_job_row(std::optional<std::int64_t> job_id);
    void update_reprint_button();
    void show_error(const QString& text);

    WindowContext& context_;
    PrintAction& print_action_;
    ObservableText recipient_text_{ALL_RECIPIENTS_TEXT};
    JournalJobsModel jobs_model_;
    JournalJobsSortModel jobs_sorted_;
    JournalPalletsModel pallets_model_;
    std::optional<std::int64_t> shown_job_;
    int jobs_shown_ = 0;  // how often show_job ran: a reload reads the pallets once
};

}  // namespace zelvor
