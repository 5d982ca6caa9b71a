// "Dziennik wydruków": the jobs newest first and sortable, the recipient and
// date filters, a job's pallets, and "Drukuj ponownie" for chosen pallets.

#include "register_test_support.h"

#include "app/zpl_file_output.h"
#include "storage/recipients.h"

#include <QItemSelectionModel>

namespace zelvor::test {
namespace {

class JournalWindowTest : public RegisterWindowTest {
protected:
    // Three jobs: Molkerei Kelvardin eG 1–3, ruvo 4–6, Molkerei Kelvardin eG 7–8.
    void print_three_jobs()
    {
        open();
        print_pdf();
        choose("recipient_combo", "ruvo");
        print_pdf();
        choose("recipient_combo", "Molkerei Kelvardin eG");
        type_into("pallets", "2");
        click("generate_button");
        print_pdf();
        ASSERT_EQ(jobs().size(), 3u);
        services_.boxes.clear();
    }
    JournalDialog& open_dialog()
    {
        click("journal_button");
        JournalDialog* dialog = window_->journal_dialog();
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        return *dialog;
    }
    static QString cell(const QAbstractItemModel& model, int row, int column)
    {
        return model.index(row, column).data().toString();
    }
    static std::vector<std::int64_t> listed_ids(JournalDialog& dialog)
    {
        std::vector<std::int64_t> ids;
        for (int row = 0; row < dialog.jobs_sorted().rowCount(); ++row)
            ids.push_back(dialog.jobs_sorted().index(row, 0).data(JOURNAL_JOB_ID_ROLE).toLongLong());
        return ids;
    }
    static void choose_pallet_rows(JournalDialog& dialog, std::initializer_list<int> rows)
    {
        QItemSelectionModel* selection = dialog.pallets_view->selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(dialog.pallets_model().index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(JournalWindowTest, TheJobsComeNewestFirstWithTheirPallets)
{
    print_three_jobs();
    JournalDialog& dialog = open_dialog();
    const std::vector<JobSummary> stored = jobs();
    ASSERT_EQ(dialog.jobs_sorted().rowCount(), 3);
    EXPECT_EQ(listed_ids(dialog), (std::vector<std::int64_t>{stored[0].id, stored[1].id, stored[2].id}));
    EXPECT_GT(stored[0].id, stored[1].id);
    EXPECT_GT(stored[1].id, stored[2].id);
    const QAbstractItemModel& rows = dialog.jobs_sorted();
    EXPECT_EQ(cell(rows, 0, JournalJobsModel::recipient), "Molkerei Kelvardin eG");
    EXPECT_EQ(cell(rows, 1, JournalJobsModel::recipient), "ruvo");
    EXPECT_EQ(cell(rows, 0, JournalJobsModel::pallets), "2");
    EXPECT_EQ(cell(rows, 0, JournalJobsModel::first_sscc), QString::fromStdString(sscc_of(7)));
    EXPECT_EQ(cell(rows, 0, JournalJobsModel::last_sscc), QString::fromStdString(sscc_of(8)));
    EXPECT_EQ(cell(rows, 0, JournalJobsModel::mode), "PDF");
    EXPECT_EQ(cell(rows, 0, JournalJobsModel::kinds), "nowa");
    EXPECT_EQ(cell(rows, 0, JournalJobsModel::states), "wydrukowana");
    EXPECT_EQ(cell(rows, 0, JournalJobsModel::time), QString::fromStdString(job_time_text(stored[0].started)));
    EXPECT_EQ(dialog.jobs_count_label->text(), QString::fromUtf8("Zadań: 3"));

    // The newest job is chosen; choosing another shows its pallets.
    ASSERT_EQ(dialog.chosen_job(), stored[0].id);
    EXPECT_EQ(dialog.pallets_model().rowCount(), 2);
    dialog.jobs_view->selectRow(2);
    ASSERT_EQ(dialog.chosen_job(), stored[2].id);
    const QAbstractItemModel& pallets = dialog.pallets_model();
    ASSERT_EQ(pallets.rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell(pallets, row, JournalPalletsModel::pallet), QString::number(row + 1));
        EXPECT_EQ(cell(pallets, row, JournalPalletsModel::sscc), QString::fromStdString(sscc_of(row + 1)));
        EXPECT_EQ(cell(pallets, row, JournalPalletsModel::kind), "nowa");
        EXPECT_EQ(cell(pallets, row, JournalPalletsModel::state), "wydrukowana");
        EXPECT_TRUE(cell(pallets, row, JournalPalletsModel::codes).contains(QString::fromStdString("00" + sscc_of(row + 1))));
    }
}

TEST_F(JournalWindowTest, TheHeadersSortTheJobs)
{
    print_three_jobs();
    JournalDialog& dialog = open_dialog();
    const std::vector<JobSummary> stored = jobs();
    dialog.jobs_view->sortByColumn(JournalJobsModel::pallets, Qt::AscendingOrder);
    EXPECT_EQ(cell(dialog.jobs_sorted(), 0, JournalJobsModel::pallets), "2");
    dialog.jobs_view->sortByColumn(JournalJobsModel::recipient, Qt::DescendingOrder);
    EXPECT_EQ(cell(dialog.jobs_sorted(), 0, JournalJobsModel::recipient), "ruvo");
    dialog.jobs_view->sortByColumn(JournalJobsModel::time, Qt::AscendingOrder);
    EXPECT_EQ(listed_ids(dialog), (std::vector<std::int64_t>{stored[2].id, stored[1].id, stored[0].id}));
    dialog.jobs_view->sortByColumn(JournalJobsModel::time, Qt::DescendingOrder);
    EXPECT_EQ(listed_ids(dialog), (std::vector<std::int64_t>{stored[0].id, stored[1].id, stored[2].id}));
}

TEST_F(JournalWindowTest, TheRecipientAndTheDatesFilterTheJobs)
{
    print_three_jobs();
    JournalDialog& dialog = open_dialog();
    const std::vector<JobSummary> stored = jobs();
    const QDate today = stored[0].started.date();

    auto choose_recipient = [&](const QString& name) {
        const int index = dialog.recipient_combo->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        dialog.recipient_combo->setCurrentIndex(index);
        emit dialog.recipient_combo->activated(index);
    };
    choose_recipient("ruvo");
    EXPECT_EQ(listed_ids(dialog), std::vector<std::int64_t>{stored[1].id});
    EXPECT_EQ(dialog.chosen_job(), stored[1].id);
    choose_recipient(QString::fromUtf8(ALL_RECIPIENTS_TEXT));
    EXPECT_EQ(dialog.jobs_sorted().rowCount(), 3);

    struct Row {
        const char* name;
        std::optional<QDate> since;
        std::optional<QDate> until;
        int rows;
    };
    const Row rows[] = {
        {"from tomorrow", today.addDays(1), std::nullopt, 0},
        {"until yesterday", std::nullopt, today.addDays(-1), 0},
        {"today only", today, today, 3},
        {"from yesterday", today.addDays(-1), std::nullopt, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dialog.since_check->setChecked(row.since.has_value());
        dialog.until_check->setChecked(row.until.has_value());
        if (row.since)
            dialog.since_edit->setDate(*row.since);
        if (row.until)
            dialog.until_edit->setDate(*row.until);
        EXPECT_EQ(dialog.filter().since, row.since);
        EXPECT_EQ(dialog.filter().until, row.until);
        EXPECT_EQ(dialog.jobs_sorted().rowCount(), row.rows);
        EXPECT_EQ(dialog.pallets_model().rowCount(), row.rows == 0 ? 0 : 2);
        EXPECT_EQ(dialog.reprint_button->isEnabled(), false);
    }
    EXPECT_TRUE(services_.boxes.empty());
}

TEST_F(JournalWindowTest, ReprintingChosenPalletsRecordsThemPonownaWithTheirSsccs)
{
    print_three_jobs();
    JournalDialog& dialog = open_dialog();
    dialog.jobs_view->selectRow(2);  // Molkerei Kelvardin eG 1–3
    const std::int64_t printed = *dialog.chosen_job();
    EXPECT_FALSE(dialog.reprint_button->isEnabled());
    choose_pallet_rows(dialog, {1, 2});
    EXPECT_EQ(dialog.chosen_pallets(), (std::vector<int>{2, 3}));
    ASSERT_TRUE(dialog.reprint_button->isEnabled());
    QFile::remove(pdf_path());
    const QString start_before = sscc_start();

    QTest::mouseClick(dialog.reprint_button, Qt::LeftButton);
    ASSERT_NE(window_->print_action().progress_dialog(), nullptr);
    wait_for_pdf_run_end();

    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].title, "OK");
    EXPECT_EQ(read_file_bytes(pdf_path()).substr(0, 5), "%PDF-");
    const std::vector<JobSummary> listed = jobs();
    ASSERT_EQ(listed.size(), 4u);
    const JobSummary& reprint = listed.front();
    EXPECT_EQ(reprint.kinds, (std::map<PalletKind, int>{{PalletKind::reprint, 2}}));
    EXPECT_EQ(reprint.states, (std::map<PalletState, int>{{PalletState::printed, 2}}));
    EXPECT_EQ(reprint.first_sscc, sscc_of(2));
    EXPECT_EQ(reprint.last_sscc, sscc_of(3));
    EXPECT_EQ(reprint.recipient, "Molkerei Kelvardin eG");
    const std::optional<JobRecord> record = journal_job(window_->state().app, reprint.id);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->pallets.size(), 2u);
    EXPECT_EQ(record->pallets[0].pallet_no, 2);
    EXPECT_EQ(record->pallets[1].pallet_no, 3);
    // A reprint issues no SSCC: the series goes on where it was.
    EXPECT_EQ(sscc_start(), start_before);
    EXPECT_EQ(next_free_sscc_serial(window_->state().app), 9);

    // The dialog lists the reprint and keeps the job that was chosen.
    EXPECT_EQ(dialog.jobs_sorted().rowCount(), 4);
    EXPECT_EQ(listed_ids(dialog).front(), reprint.id);
    EXPECT_EQ(dialog.chosen_job(), printed);
    EXPECT_EQ(cell(dialog.jobs_sorted(), 0, JournalJobsModel::kinds), "ponowna");
}

TEST_F(JournalWindowTest, AReprintThatCantBeMadeShowsWhyAndPrintsNothing)
{
    // A recipient of the operator's own, printed for and then taken out of the store.
    open();
    window_.reset();
    const QString store = data_.file("recipients.json");
    Json recipients = load_recipients(store);
    recipients.push_back({{"name", "Odbiorca Testowy"}, {"template", "kelvardin_a5"}});
    save_recipients(store, recipients);
    open();
    choose("recipient_combo", "Odbiorca Testowy");
    print_pdf();
    recipients.erase(recipients.end() - 1);
    save_recipients(store, recipients);
    services_.boxes.clear();
    QFile::remove(pdf_path());

    JournalDialog& dialog = open_dialog();
    ASSERT_EQ(cell(dialog.jobs_sorted(), 0, JournalJobsModel::recipient), "Odbiorca Testowy");
    choose_pallet_rows(dialog, {0});
    QTest::mouseClick(dialog.reprint_button, Qt::LeftButton);
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].title, QString::fromUtf8("Błąd"));
    EXPECT_TRUE(services_.boxes[0].text.contains(QString::fromUtf8("„Odbiorca Testowy” nie ma już w recipients.json")))
        << services_.boxes[0].text.toStdString();
    EXPECT_FALSE(window_->print_action().running());
    EXPECT_FALSE(QFile::exists(pdf_path()));
    EXPECT_EQ(jobs().size(), 1u);
    // The recipient stays in the filter's list: its jobs are still in the register.
    EXPECT_GE(dialog.recipient_combo->findText("Odbiorca Testowy"), 0);
}

TEST_F(JournalWindowTest, AReprintWhileAnotherRunGoesOnIsRefusedWithAWord)
{
    print_three_jobs();
    JournalDialog& dialog = open_dialog();
    choose_pallet_rows(dialog, {0});
    click("print_button");
    ASSERT_TRUE(window_->print_action().running());
    QTest::mouseClick(dialog.reprint_button, Qt::LeftButton);
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].title, QString::fromUtf8(JOURNAL_DIALOG_TITLE));
    EXPECT_TRUE(services_.boxes[0].text.startsWith("Trwa inny wydruk")) << services_.boxes[0].text.toStdString();
    wait_for_pdf_run_end();
    const std::vector<JobSummary> listed = jobs();
    ASSERT_EQ(listed.size(), 4u);  // the print's job, and no reprint
    EXPECT_EQ(listed.front().kinds, (std::map<PalletKind, int>{{PalletKind::fresh, 2}}));
    // The open dialog lists the new job.
    EXPECT_EQ(dialog.jobs_sorted().rowCount(), 4);
}

// A Zebra job's pallets go out again to the printer of the print card (here a file).
TEST_F(JournalWindowTest, AZebraJobIsReprintedThroughTheZebraPath)
{
    PrintSettings settings;
    settings.zpl_format_maker = [](PrintContext, const ZplLabelSettings&) -> ZplFormatMaker {
        return [](const GeneratedLabel& label) { return "^XA^FD" + label.sscc_raw + "^FS^XZ"; };
    };
    GS1App& window = open(settings);
    click("project_nav_button");
    choose("print_mode_combo", "Zebra");
    const QString zpl = data_.file("etykiety.zpl");
    find<QLineEdit>("printer_address")->setText(QDir::toNativeSeparators(zpl));
    click("print_button");
    ASSERT_TRUE(wait_until([&] { return !window.print_action().zebra().running(); }, 30000));
    QCoreApplication::processEvents();
    ASSERT_EQ(jobs().size(), 1u);
    QFile::remove(zpl);
    services_.boxes.clear();

    JournalDialog& dialog = open_dialog();
    EXPECT_EQ(cell(dialog.jobs_sorted(), 0, JournalJobsModel::mode), "Zebra");
    choose_pallet_rows(dialog, {1});
    QTest::mouseClick(dialog.reprint_button, Qt::LeftButton);
    ASSERT_NE(window.print_action().zebra().progress_dialog(), nullptr);
    ASSERT_TRUE(wait_until([&] { return !window.print_action().zebra().running(); }, 30000));
    QCoreApplication::processEvents();
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].title, "Zebra");
    EXPECT_EQ(read_file_bytes(zpl), "^XA^FD" + sscc_of(2) + "^FS^XZ");
    const std::vector<JobSummary> listed = jobs();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed.front().mode, JobMode::zebra);
    EXPECT_EQ(listed.front().kinds, (std::map<PalletKind, int>{{PalletKind::reprint, 1}}));
    EXPECT_EQ(listed.front().states, (std::map<PalletState, int>{{PalletState::printed, 1}}));
    EXPECT_EQ(sscc_start(), "4");
}

// A ZPL file the command line wrote is written again where it was.
TEST_F(JournalWindowTest, AZplFileJobIsWrittenAgainWhereItWas)
{
    GS1App& window = open();
    click("generate_button");
    const QString zpl = data_.file("partia.zpl");
    write_zpl_file(window.state().app, window.state().logo, ZplLabelSettings{}, zpl);
    ASSERT_EQ(jobs().size(), 1u);
    ASSERT_EQ(jobs().front().mode, JobMode::zpl_file);
    QFile::remove(zpl);

    JournalDialog& dialog = open_dialog();
    choose_pallet_rows(dialog, {0, 2});
    QTest::mouseClick(dialog.reprint_button, Qt::LeftButton);
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].title, "OK");
    EXPECT_TRUE(services_.boxes[0].text.contains(QDir::toNativeSeparators(zpl))) << services_.boxes[0].text.toStdString();
    const std::string formats = read_file_bytes(zpl);
    EXPECT_NE(formats.find(sscc_of(1)), std::string::npos);
    EXPECT_EQ(formats.find(sscc_of(2)), std::string::npos);
    EXPECT_NE(formats.find(sscc_of(3)), std::string::npos);
    const std::vector<JobSummary> listed = jobs();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed.front().mode, JobMode::zpl_file);
    EXPECT_EQ(listed.front().kinds, (std::map<PalletKind, int>{{PalletKind::reprint, 2}}));
    EXPECT_EQ(dialog.jobs_sorted().rowCount(), 2);
}

}  // namespace
}  // namespace zelvor::test
