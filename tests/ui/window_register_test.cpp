// The window and the SSCC register: the question before a print whose SSCCs
// are issued already (the box itself and each answer), "SSCC start" moved on
// to the next free serial, the validation card's line, and a register that
// can't be used.

#include "register_test_support.h"

#include <QApplication>
#include <QMessageBox>
#include <QShortcut>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

namespace zelvor::test {
namespace {

// ---- The box ----

TEST(TakenRangeBox, NextFreeIsTheDefaultAndEscapeCancels)
{
    ensure_widget_application();
    const std::unique_ptr<QMessageBox> box(make_taken_range_box(nullptr, "Numery SSCC tej partii były już wydane."));
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), QString::fromUtf8("Drukuj od następnego wolnego"));
    ASSERT_NE(box->escapeButton(), nullptr);
    EXPECT_EQ(box->escapeButton()->text(), "Anuluj");
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("SSCC już wydrukowane"));
    EXPECT_EQ(box->text(), QString::fromUtf8("Numery SSCC tej partii były już wydane."));
    QStringList texts;
    for (QAbstractButton* button : box->buttons())
        texts << button->text();
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"Anuluj", QString::fromUtf8("Drukuj od następnego wolnego"), "Drukuj te same SSCC"}));
}

// The desktop's own box, answered as an operator would: a button, Enter, Escape.
TEST(TakenRangeBox, EachWayOfAnsweringGivesItsChoice)
{
#ifdef _WIN32
    // Under Wine the box's own loop never runs the test's timer, so nothing
    // could answer it; the box's buttons and defaults are checked above there too.
    GTEST_SKIP() << "the modal box cannot be answered from a timer under Wine";
#endif
    ensure_widget_application();
    struct Row {
        const char* how;
        std::function<void(QMessageBox&)> answer;
        TakenRangeChoice expected;
    };
    const Row rows[] = {
        {"the next free serial's button",
         [](QMessageBox& box) { box.findChild<QPushButton*>("taken_range_next_free")->click(); },
         TakenRangeChoice::next_free_serial},
        {"the reissue button", [](QMessageBox& box) { box.findChild<QPushButton*>("taken_range_reissue")->click(); },
         TakenRangeChoice::reissue},
        {"the cancel button", [](QMessageBox& box) { box.findChild<QPushButton*>("taken_range_cancel")->click(); },
         TakenRangeChoice::cancel},
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, TakenRangeChoice::next_free_serial},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, TakenRangeChoice::cancel},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        bool answered = false;
        // The box is answered once it shows; a slow system (Wine) shows it a
        // few event rounds after its loop starts, so the timer looks again.
        QTimer poll;
        int looks = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QMessageBox* box = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == "taken_range_box" && (widget->isVisible() || looks > 100))
                    box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr && ++looks < 3000)
                return;
            poll.stop();
            ASSERT_NE(box, nullptr) << "the box did not show within 30 s";
            row.answer(*box);
            answered = true;
        });
        poll.start(10);
        DesktopServices desktop;
        EXPECT_EQ(desktop.ask_taken_range(nullptr, "Zajęte."), row.expected);
        EXPECT_TRUE(answered);
    }
}

// ---- The question in the window ----

struct AnswerRow {
    const char* name;
    TakenRangeChoice answer;
    bool prints;
    std::int64_t first_serial;  // of the new job
    std::map<PalletKind, int> kinds;
    QString start_after;
    friend void PrintTo(const AnswerRow& row, std::ostream* out) { *out << row.name; }
};

class TakenRangeAnswerTest : public RegisterWindowTest, public testing::WithParamInterface<AnswerRow> {};

// SSCCs 1–3 printed; then a start of 2 typed: serials 2 and 3 are taken.
TEST_P(TakenRangeAnswerTest, TheBoxNamesTheTakenSsccsAndTheAnswerDecides)
{
    const AnswerRow& row = GetParam();
    GS1App& window = open();
    print_pdf();
    ASSERT_EQ(jobs().size(), 1u);
    type_into("sscc_start", "2");
    click("generate_button");
    QFile::remove(pdf_path());
    services_.boxes.clear();
    services_.taken_range_answer = row.answer;
    print_pdf();

    const std::vector<ShownBox> questions = boxes_of_kind("question");
    ASSERT_EQ(questions.size(), 1u);
    const std::string text = questions[0].text.toStdString();
    EXPECT_NE(text.find(sscc_of(2)), std::string::npos) << text;
    EXPECT_NE(text.find("Molkerei Kelvardin eG"), std::string::npos) << text;
    EXPECT_NE(text.find("„06”"), std::string::npos) << text;
    EXPECT_NE(text.find("2 z 3"), std::string::npos) << text;
    EXPECT_NE(text.find("Następny wolny numer seryjny prefiksu 0590111122220: 4."), std::string::npos) << text;

    const std::vector<JobSummary> listed = jobs();
    if (!row.prints) {
        EXPECT_EQ(listed.size(), 1u);
        EXPECT_EQ(services_.boxes.size(), 1u);
        EXPECT_FALSE(QFile::exists(pdf_path()));
        EXPECT_FALSE(window.print_action().pdf_running());
    } else {
        ASSERT_EQ(listed.size(), 2u);
        const JobSummary& newest = listed.front();
        EXPECT_EQ(newest.first_sscc, sscc_of(row.first_serial));
        EXPECT_EQ(newest.last_sscc, sscc_of(row.first_serial + 2));
        EXPECT_EQ(newest.kinds, row.kinds);
        EXPECT_EQ(newest.states, (std::map<PalletState, int>{{PalletState::printed, 3}}));
        ASSERT_EQ(boxes_of_kind("information").size(), 1u);
        EXPECT_EQ(read_file_bytes(pdf_path()).substr(0, 5), "%PDF-");
    }
    EXPECT_EQ(sscc_start(), row.start_after);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TakenRangeAnswerTest,
    testing::Values(AnswerRow{"NextFree", TakenRangeChoice::next_free_serial, true, 4, {{PalletKind::fresh, 3}}, "7"},
                    AnswerRow{"Reissue",
                              TakenRangeChoice::reissue,
                              true,
                              2,
                              {{PalletKind::fresh, 1}, {PalletKind::reissue, 2}},
                              "5"},
                    AnswerRow{"Cancel", TakenRangeChoice::cancel, false, 0, {}, "2"}),
    [](const testing::TestParamInfo<AnswerRow>& info) { return std::string(info.param.name); });

TEST_F(RegisterWindowTest, TheAnswerNextFreeSaysWhichSsccsWerePrinted)
{
    open();
    print_pdf();
    type_into("sscc_start", "3");
    click("generate_button");
    services_.boxes.clear();
    services_.taken_range_answer = TakenRangeChoice::next_free_serial;
    print_pdf();
    const std::vector<ShownBox> results = boxes_of_kind("information");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].text.contains(QString::fromStdString("Wydrukowano SSCC " + sscc_of(4))))
        << results[0].text.toStdString();
}

TEST_F(RegisterWindowTest, CtrlPAndTheZebraButtonAskTheSameQuestion)
{
    PrintSettings settings;
    settings.zpl_format_maker = [](PrintContext, const ZplLabelSettings&) -> ZplFormatMaker {
        return [](const GeneratedLabel& label) { return "^XA^FD" + label.sscc_raw + "^FS^XZ"; };
    };
    GS1App& window = open(settings);
    print_pdf();
    type_into("sscc_start", "1");
    click("generate_button");
    services_.boxes.clear();

    QShortcut* print_key = nullptr;
    for (QShortcut* shortcut : window.findChildren<QShortcut*>())
        if (shortcut->key() == QKeySequence::Print)
            print_key = shortcut;
    ASSERT_NE(print_key, nullptr);
    emit print_key->activated();
    EXPECT_EQ(boxes_of_kind("question").size(), 1u);
    EXPECT_EQ(jobs().size(), 1u);  // cancelled: nothing reserved

    click("project_nav_button");
    choose("print_mode_combo", "Zebra");
    const QString zpl = data_.file("etykiety.zpl");
    find<QLineEdit>("printer_address")->setText(zpl);
    emit find<QLineEdit>("printer_address")->textEdited(zpl);
    services_.taken_range_answer = TakenRangeChoice::next_free_serial;
    click("print_button");
    EXPECT_EQ(boxes_of_kind("question").size(), 2u);
    ASSERT_TRUE(wait_until([&] { return !window.print_action().zebra().running(); }, 30000));
    QCoreApplication::processEvents();
    const std::string formats = read_file_bytes(zpl);
    EXPECT_NE(formats.find(sscc_of(4)), std::string::npos);
    EXPECT_EQ(formats.find(sscc_of(1)), std::string::npos);
    ASSERT_EQ(jobs().size(), 2u);
    EXPECT_EQ(jobs().front().mode, JobMode::zebra);
    EXPECT_EQ(sscc_start(), "7");
}

// ---- "SSCC start" ----

TEST_F(RegisterWindowTest, AfterAPrintTheStartMovesOnAndTheNextPrintContinuesTheSeries)
{
    GS1App& window = open();
    EXPECT_EQ(sscc_start(), "1");
    EXPECT_TRUE(sscc_start_is_proposal(window.state().app));
    print_pdf();
    EXPECT_EQ(sscc_start(), "4");
    EXPECT_TRUE(sscc_start_is_proposal(window.state().app));
    // The preview and the current labels are the next batch already.
    ASSERT_EQ(window.state().app.last_generated_labels.size(), 3u);
    EXPECT_EQ(window.state().app.last_generated_labels[0].sscc_raw, sscc_of(4));
    services_.boxes.clear();
    print_pdf();
    EXPECT_TRUE(boxes_of_kind("question").empty());
    EXPECT_EQ(sscc_start(), "7");
    const std::vector<JobSummary> listed = jobs();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].first_sscc, sscc_of(4));
    EXPECT_EQ(listed[1].first_sscc, sscc_of(1));
}

TEST_F(RegisterWindowTest, AtStartUpTheStartIsTheNextFreeSerial)
{
    open();
    print_pdf();
    window_.reset();
    open();
    EXPECT_EQ(sscc_start(), "4");
    EXPECT_EQ(register_line(), QString::fromUtf8("Następny wolny numer seryjny SSCC (prefiks 0590111122220): 4."));
}

TEST_F(RegisterWindowTest, ARestoredFormGetsTheNextFreeSerialUnlessItsStartWasTyped)
{
    open();
    print_pdf();  // Molkerei Kelvardin eG: 1–3
    choose("recipient_combo", "ruvo");
    EXPECT_EQ(sscc_start(), "4");  // the same prefix
    print_pdf();                   // ruvo: 4–6
    EXPECT_EQ(sscc_start(), "7");
    choose("recipient_combo", "Molkerei Kelvardin eG");
    EXPECT_EQ(sscc_start(), "7");

    type_into("sscc_start", "20");
    choose("recipient_combo", "ruvo");
    choose("recipient_combo", "Molkerei Kelvardin eG");
    EXPECT_EQ(sscc_start(), "20");
    EXPECT_FALSE(sscc_start_is_proposal(window_->state().app));
}

TEST_F(RegisterWindowTest, AStartTypedDuringTheRunIsKept)
{
    open();
    click("print_button");
    // The run's end comes through the event loop, after this typing.
    type_into("sscc_start", "50");
    wait_for_pdf_run_end();
    EXPECT_EQ(sscc_start(), "50");
    ASSERT_EQ(jobs().size(), 1u);
}

TEST_F(RegisterWindowTest, AProposalTakenMeanwhileMovesOnWithoutAskingAndTheBoxSaysWhere)
{
    open();
    click("generate_button");  // 1–3, the proposal
    issue_elsewhere(1, 2);
    services_.boxes.clear();
    print_pdf();
    EXPECT_TRUE(boxes_of_kind("question").empty());
    const std::vector<ShownBox> results = boxes_of_kind("information");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].text.contains(QString::fromStdString("Wydrukowano SSCC " + sscc_of(3))))
        << results[0].text.toStdString();
    EXPECT_TRUE(results[0].text.contains("zajęty")) << results[0].text.toStdString();
    ASSERT_EQ(jobs().size(), 2u);
    EXPECT_EQ(jobs().front().first_sscc, sscc_of(3));
    EXPECT_EQ(sscc_start(), "6");
}

// ---- The validation card ----

TEST_F(RegisterWindowTest, TheCardSaysHowManySerialsRemainWhenFewDo)
{
    open();
    type_into("sscc_start", "9000");
    print_pdf();
    EXPECT_EQ(sscc_start(), "9003");
    EXPECT_EQ(register_line(), QString::fromUtf8("Następny wolny numer seryjny SSCC (prefiks 0590111122220): 9003. "
                                                 "Wolnych numerów seryjnych tego prefiksu: 997."));
    EXPECT_FALSE(find<QLabel>("validation_sscc_register")->property("alert").toBool());
}

TEST_F(RegisterWindowTest, TheCardSaysWhenABatchRunsPastThePrefixsLastSerial)
{
    open();
    type_into("sscc_start", "9998");
    click("generate_button");  // the labels can't be made either: the generation's box says so
    const QString line = register_line();
    EXPECT_TRUE(line.contains(QString::fromUtf8("nie mieści się w prefiksie SSCC 0590111122220"))) << line.toStdString();
    EXPECT_TRUE(find<QLabel>("validation_sscc_register")->property("alert").toBool());
    type_into("sscc_start", "9997");
    click("generate_button");
    EXPECT_FALSE(register_line().contains(QString::fromUtf8("nie mieści się"))) << register_line().toStdString();
    EXPECT_FALSE(find<QLabel>("validation_sscc_register")->property("alert").toBool());
}

// 9997–9999 fit; with 9997 taken, the next free serials would not.
TEST_F(RegisterWindowTest, PrintingPastThePrefixsLastSerialIsRefusedWithTheMessage)
{
    GS1App& window = open();
    type_into("sscc_start", "9997");
    click("generate_button");
    issue_elsewhere(9997, 1);
    services_.boxes.clear();
    services_.taken_range_answer = TakenRangeChoice::next_free_serial;
    print_pdf();
    EXPECT_EQ(boxes_of_kind("question").size(), 1u);
    const std::vector<ShownBox> errors = boxes_of_kind("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.contains(QString::fromUtf8("nie mieści się w prefiksie SSCC 0590111122220")))
        << errors[0].text.toStdString();
    EXPECT_EQ(jobs().size(), 1u);  // the other station's only
    EXPECT_FALSE(QFile::exists(pdf_path()));
    EXPECT_FALSE(window.print_action().pdf_running());
    EXPECT_EQ(sscc_start(), "9997");
}

// ---- A register that can't be used ----

void write_garbage(const QString& path)
{
    write_file_bytes(path, "to nie jest baza danych, tylko zwykły tekst\n");
}

void write_newer_schema(const QString& path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer_schema");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("CREATE TABLE later_things (x INTEGER)"));
        ASSERT_TRUE(query.exec("PRAGMA user_version = 99"));
        db.close();
    }
    QSqlDatabase::removeDatabase("newer_schema");
}

struct FaultRow {
    const char* name;
    void (*spoil)(const QString& path);
    friend void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }
};

class UnusableRegisterTest : public RegisterWindowTest, public testing::WithParamInterface<FaultRow> {};

TEST_P(UnusableRegisterTest, PrintingIsRefusedNamingTheFileWhileGenerationGoesOn)
{
    GetParam().spoil(journal_file());
    const std::string before = read_file_bytes(journal_file());
    GS1App& window = open();
    EXPECT_TRUE(services_.boxes.empty());  // the window opens: only printing needs the register
    EXPECT_TRUE(register_line().contains("journal.sqlite")) << register_line().toStdString();

    click("generate_button");
    EXPECT_TRUE(services_.boxes.empty());
    EXPECT_EQ(window.state().app.last_generated_labels.size(), 3u);
    EXPECT_TRUE(window.context().preview->shows_something());

    for (const char* mode : {"System / PDF", "Zebra"}) {
        SCOPED_TRACE(mode);
        services_.boxes.clear();
        choose("print_mode_combo", mode);
        const QString zpl = data_.file("etykiety.zpl");
        find<QLineEdit>("printer_address")->setText(zpl);
        emit find<QLineEdit>("printer_address")->textEdited(zpl);
        click("print_button");
        ASSERT_EQ(services_.boxes.size(), 1u);
        EXPECT_EQ(services_.boxes[0].kind, "error");
        EXPECT_EQ(services_.boxes[0].title, QString::fromUtf8("Błąd"));
        EXPECT_TRUE(services_.boxes[0].text.contains("journal.sqlite"))
            << services_.boxes[0].text.toStdString();
        EXPECT_FALSE(window.print_action().running());
        EXPECT_FALSE(QFile::exists(pdf_path()));
        EXPECT_FALSE(QFile::exists(zpl));
    }

    services_.boxes.clear();
    window.open_journal();
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].title, QString::fromUtf8("Błąd"));
    EXPECT_FALSE(window.journal_dialog() != nullptr && window.journal_dialog()->isVisible());
    EXPECT_EQ(read_file_bytes(journal_file()), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, UnusableRegisterTest,
                         testing::Values(FaultRow{"NotADatabase", write_garbage},
                                         FaultRow{"NewerSchema", write_newer_schema}),
                         [](const testing::TestParamInfo<FaultRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelvor::test
