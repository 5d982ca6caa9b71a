// The print card in the "Zebra" mode against the stand-in printer: the
// settings shown and kept in printer.json, "Sprawdź drukarkę", the job with
// its progress dialog and cancel, and the boxes of every outcome.

#include "app/printer_settings.h"
#include "support/stand_in_printer.h"
#include "ui_test_support.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>

#include <atomic>

namespace zelvor::test {
namespace {

// The test suite's own formats: the pallet's SSCC and the copies in plain fields.
ZplFormatMakerFactory test_maker(int delay_ms = 0)
{
    return [delay_ms](PrintContext, const ZplLabelSettings& settings) -> ZplFormatMaker {
        return [delay_ms, settings](const GeneratedLabel& label) {
            if (delay_ms > 0)
                QThread::msleep(static_cast<unsigned long>(delay_ms));
            return "^XA^FD" + label.sscc_raw + "^FS^PQ" + std::to_string(settings.copies) + "^XZ";
        };
    };
}

class ZebraWindowTest : public WindowTest {
protected:
    GS1App& open_zebra(int maker_delay_ms = 0)
    {
        PrintSettings settings;
        settings.zpl_format_maker = test_maker(maker_delay_ms);
        settings.zebra_timeouts.connect_ms = 4000;
        settings.zebra_timeouts.status_reply_ms = 3000;
        settings.zebra_timeouts.confirm_ms = 3000;
        settings.zebra_timeouts.write_stall_ms = 3000;
        GS1App& window = open(settings);
        click("project_nav_button");
        choose("print_mode_combo", "Zebra");
        return window;
    }
    QString settings_path() const { return QDir(data_.path()).filePath("printer.json"); }
    void wait_for_zebra_end()
    {
        EXPECT_TRUE(wait_until([this] { return !window_->print_action().zebra().running(); }, 60000));
        QCoreApplication::processEvents();
    }
    QString printer_state() { return find<QLabel>("printer_state")->text(); }
};

TEST_F(ZebraWindowTest, TheSettingsShowOnlyInTheZebraModeAndTheButtonSaysWhereItPrints)
{
    open();
    click("project_nav_button");
    QWidget* settings = find<QWidget>("zebra_settings");
    EXPECT_FALSE(settings->isVisibleTo(window_.get()));
    EXPECT_EQ(find<QPushButton>("print_button")->text(), "Generuj PDF");
    choose("print_mode_combo", "Zebra");
    EXPECT_TRUE(settings->isVisibleTo(window_.get()));
    EXPECT_EQ(find<QPushButton>("print_button")->text(), "Drukuj na Zebra");
    // The defaults of a fresh data directory, and where they are kept.
    EXPECT_EQ(find<QLineEdit>("printer_address")->text(), "");
    EXPECT_EQ(find<QComboBox>("printer_dpi")->currentText(), "203");
    EXPECT_EQ(find<QLineEdit>("printer_label_width")->text(), "148");
    EXPECT_EQ(find<QLineEdit>("printer_label_height")->text(), "210");
    EXPECT_EQ(find<QLineEdit>("printer_copies")->text(), "2");
    EXPECT_EQ(find<QLineEdit>("printer_margin")->text(), "1,5");
    EXPECT_EQ(find<QCheckBox>("printer_status_check")->text(), "Sprawdzaj stan drukarki");
    EXPECT_TRUE(find<QCheckBox>("printer_status_check")->isChecked());
    EXPECT_TRUE(find<QLabel>("printer_settings_file")->text().contains(QDir::toNativeSeparators(settings_path())));
    choose("print_mode_combo", "System / PDF");
    EXPECT_FALSE(settings->isVisibleTo(window_.get()));
    EXPECT_EQ(find<QPushButton>("print_button")->text(), "Generuj PDF");
}

TEST_F(ZebraWindowTest, PrintingSendsEveryPalletWithTheProgressDialogAndKeepsTheSettings)
{
    StandInPrinter printer;
    GS1App& window = open_zebra();
    QLineEdit* address = find<QLineEdit>("printer_address");
    address->setFocus();
    QTest::keyClicks(address, QString::fromStdString(printer.address()));
    QLineEdit* copies = find<QLineEdit>("printer_copies");
    copies->selectAll();
    QTest::keyClicks(copies, "3");
    click("print_button");
    // The labels as sent: the job's end moves "SSCC start" on and generates the next batch.
    const std::vector<GeneratedLabel> labels = window.state().app.last_generated_labels;
    ASSERT_TRUE(window.print_action().zebra().running());
    QProgressDialog* dialog = window.print_action().zebra().progress_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->labelText().startsWith("Etykieta ")) << dialog->labelText().toStdString();
    EXPECT_EQ(dialog->findChild<QPushButton*>()->text(), "Anuluj");
    EXPECT_FALSE(find<QPushButton>("print_button")->isEnabled());
    wait_for_zebra_end();
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].kind, "information");
    EXPECT_EQ(services_.boxes[0].title, "Zebra");
    EXPECT_EQ(services_.boxes[0].text.toStdString(),
              "Drukarka „" + printer.address() + "” przyjęła wszystkie etykiety: palety 1–3.");
    ASSERT_EQ(labels.size(), 3u);
    const std::vector<std::string> formats = printer.formats();
    ASSERT_EQ(formats.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(formats[i], "^XA^FD" + labels[i].sscc_raw + "^FS^PQ3^XZ");
    PrinterSettings kept;
    kept.address = printer.address();
    kept.copies = 3;
    EXPECT_EQ(load_printer_settings(settings_path()), kept);
    EXPECT_EQ(window.print_action().zebra().progress_dialog(), nullptr);
    EXPECT_TRUE(find<QPushButton>("print_button")->isEnabled());
}

TEST_F(ZebraWindowTest, SavedSettingsComeBackInTheNextWindow)
{
    open_zebra();
    find<QLineEdit>("printer_address")->setText("192.168.1.50:6101");
    choose("printer_dpi", "300");
    find<QLineEdit>("printer_label_width")->setText("101,6");
    find<QLineEdit>("printer_label_height")->setText("152,4");
    find<QLineEdit>("printer_darkness")->setText("25");
    find<QLineEdit>("printer_margin")->setText("2,5");
    find<QCheckBox>("printer_status_check")->setChecked(false);
    click("save_printer_settings_button");
    EXPECT_TRUE(services_.boxes.empty());
    const PrinterSettings saved = load_printer_settings(settings_path());
    EXPECT_EQ(saved.address, "192.168.1.50:6101");
    EXPECT_EQ(saved.dpi, 300);
    EXPECT_EQ(saved.label_width_mm, 101.6);
    EXPECT_EQ(saved.darkness, std::optional<int>(25));
    EXPECT_EQ(saved.margin_mm, 2.5);
    EXPECT_FALSE(saved.status_check);
    window_.reset();
    open_zebra();
    EXPECT_EQ(find<QLineEdit>("printer_address")->text(), "192.168.1.50:6101");
    EXPECT_EQ(find<QComboBox>("printer_dpi")->currentText(), "300");
    EXPECT_EQ(find<QLineEdit>("printer_label_width")->text(), "101,6");
    EXPECT_EQ(find<QLineEdit>("printer_darkness")->text(), "25");
    EXPECT_EQ(find<QLineEdit>("printer_speed")->text(), "");
    EXPECT_EQ(find<QLineEdit>("printer_margin")->text(), "2,5");
    EXPECT_FALSE(find<QCheckBox>("printer_status_check")->isChecked());
}

TEST_F(ZebraWindowTest, WithoutTheStatusCheckTheJobAsksNothingAndTheBoxSaysTheLabelsWereSentUnconfirmed)
{
    StandInBehaviour one_way;
    one_way.state.silent = true;
    StandInPrinter printer(one_way);
    open_zebra();
    find<QLineEdit>("printer_address")->setText(QString::fromStdString(printer.address()));
    find<QCheckBox>("printer_status_check")->setChecked(false);
    click("check_printer_button");
    EXPECT_TRUE(wait_until([this] { return !printer_state().endsWith("sprawdzanie…"); }, 20000));
    EXPECT_EQ(printer_state(), "Stan drukarki: połączenie działa; o stan nie pytano (sprawdzanie stanu drukarki jest "
                               "wyłączone)");
    click("print_button");
    wait_for_zebra_end();
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].kind, "information");
    EXPECT_EQ(services_.boxes[0].text.toStdString(),
              "Wysłano do drukarki „" + printer.address() +
                  "” wszystkie etykiety: palety 1–3. Sprawdzanie stanu drukarki jest wyłączone, więc drukarka nie "
                  "potwierdziła ich odbioru: sprawdź, czy wszystkie się wydrukowały.");
    EXPECT_TRUE(test::eventually([&] { return printer.formats().size() == 3u; }));
    EXPECT_EQ(printer.status_questions(), 0);
}

TEST_F(ZebraWindowTest, ABadSettingIsNamedAndNothingIsSentOrWritten)
{
    StandInPrinter printer;
    open_zebra();
    find<QLineEdit>("printer_address")->setText(QString::fromStdString(printer.address()));
    find<QLineEdit>("printer_copies")->setText("0");
    click("print_button");
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].title, QString::fromUtf8("Błąd"));
    EXPECT_EQ(services_.boxes[0].text, QString::fromUtf8("Niepoprawne ustawienie drukarki: liczba kopii na paletę "
                                                         "(„copies”) musi wynosić od 1 do 99, a jest „0”."));
    EXPECT_FALSE(QFileInfo::exists(settings_path()));
    EXPECT_EQ(printer.connections(), 0);
}

TEST_F(ZebraWindowTest, ABrokenSettingsFileIsNamedLeftAsItIsAndBlocksPrinting)
{
    StandInPrinter printer;
    write_file_bytes(settings_path(), "{\"address\": ");
    open_zebra();
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].title, QString::fromUtf8("Błąd"));
    EXPECT_TRUE(services_.boxes[0].text.contains(QDir::toNativeSeparators(settings_path())));
    find<QLineEdit>("printer_address")->setText(QString::fromStdString(printer.address()));
    click("print_button");
    ASSERT_EQ(services_.boxes.size(), 2u);
    EXPECT_TRUE(services_.boxes[1].text.endsWith(
        QString::fromUtf8("Popraw albo usuń ten plik; do tego czasu nic nie zostanie wysłane.")));
    click("save_printer_settings_button");
    EXPECT_EQ(services_.boxes.size(), 3u);
    EXPECT_EQ(read_file_bytes(settings_path()), "{\"address\": ");
    EXPECT_EQ(printer.connections(), 0);
}

struct StateCase {
    int line;
    StandInBehaviour behaviour;
    const char* words;
};

StandInBehaviour in_state(std::function<void(StandInBehaviour&)> change)
{
    StandInBehaviour behaviour;
    change(behaviour);
    return behaviour;
}

TEST_F(ZebraWindowTest, CheckingThePrinterShowsItsStateInPolish)
{
    const StateCase cases[] = {
        {__LINE__, {}, "gotowa"},
        {__LINE__, in_state([](auto& b) { b.state.paper_out = true; }), "brak papieru"},
        {__LINE__, in_state([](auto& b) { b.state.head_open = true; }), "otwarta głowica"},
        {__LINE__, in_state([](auto& b) { b.state.paused = true; }), "pauza"},
        {__LINE__, in_state([](auto& b) { b.state.silent = true; }), "brak odpowiedzi"},
    };
    open_zebra();
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.line);
        StandInPrinter printer(c.behaviour);
        find<QLineEdit>("printer_address")->setText(QString::fromStdString(printer.address()));
        click("check_printer_button");
        EXPECT_EQ(printer_state(), QString::fromUtf8("Stan drukarki: sprawdzanie…"));
        wait_for_zebra_end();
        EXPECT_EQ(printer_state(), QString::fromUtf8("Stan drukarki: ") + QString::fromUtf8(c.words));
        EXPECT_TRUE(printer.formats().empty());
    }
    EXPECT_TRUE(services_.boxes.empty());
    // Asking writes nothing either.
    EXPECT_FALSE(QFileInfo::exists(settings_path()));
}

TEST_F(ZebraWindowTest, AFileAddressCollectsTheFormatsAndIsNotAskedForItsState)
{
    const QString file = data_.file("etykiety.zpl");
    GS1App& window = open_zebra();
    find<QLineEdit>("printer_address")->setText(QDir::toNativeSeparators(file));
    click("check_printer_button");
    EXPECT_EQ(printer_state(), QString::fromUtf8("Stan drukarki: zapis do pliku, stanu nie da się sprawdzić"));
    click("print_button");
    const std::vector<GeneratedLabel> labels = window.state().app.last_generated_labels;  // as written
    wait_for_zebra_end();
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].title, "Zebra");
    EXPECT_EQ(services_.boxes[0].text, QString::fromUtf8("Zapisano w pliku „") + QDir::toNativeSeparators(file) +
                                           QString::fromUtf8("” wszystkie etykiety: palety 1–3."));
    std::string expected;
    ASSERT_EQ(labels.size(), 3u);
    for (const GeneratedLabel& label : labels)
        expected += "^XA^FD" + label.sscc_raw + "^FS^PQ2^XZ";
    EXPECT_EQ(read_file_bytes(file), expected);
}

TEST_F(ZebraWindowTest, CheckingWithoutAnAddressSaysSoAndAsksNobody)
{
    open_zebra();
    click("check_printer_button");
    EXPECT_EQ(printer_state(),
              QString::fromUtf8("Stan drukarki: brak adresu drukarki (wpisz go w polu „Adres drukarki”)"));
    EXPECT_FALSE(window_->print_action().zebra().running());
    EXPECT_TRUE(services_.boxes.empty());
}

TEST_F(ZebraWindowTest, APrinterWithoutPaperStopsTheJobWithTheErrorBox)
{
    StandInPrinter printer(in_state([](auto& b) { b.state.paper_out = true; }));
    open_zebra();
    find<QLineEdit>("printer_address")->setText(QString::fromStdString(printer.address()));
    click("print_button");
    wait_for_zebra_end();
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].title, QString::fromUtf8("Błąd"));
    EXPECT_EQ(services_.boxes[0].text.toStdString(),
              "Drukarka „" + printer.address() + "” nie jest gotowa: brak papieru. Nic nie zostało wysłane.");
    EXPECT_TRUE(printer.formats().empty());
}

TEST_F(ZebraWindowTest, ADroppedConnectionSaysWhichPalletsWentOut)
{
    StandInPrinter printer(in_state([](auto& b) { b.drop_after_formats = 2; }));
    open_zebra();
    find<QLineEdit>("printer_address")->setText(QString::fromStdString(printer.address()));
    click("print_button");
    wait_for_zebra_end();
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].title, QString::fromUtf8("Błąd"));
    const std::string message = services_.boxes[0].text.toStdString();
    EXPECT_TRUE(message.ends_with("\nWysłane w całości: paleta 1.\nNiepewna (mogła dotrzeć w całości albo w części; "
                                  "sprawdź, czy się wydrukowała): paleta 2.\nNiewysłane: paleta 3."))
        << message;
    EXPECT_EQ(printer.formats().size(), 2u);
}

TEST_F(ZebraWindowTest, CancelStopsAfterTheCurrentLabelAndClearsThePrinter)
{
    StandInPrinter printer;
    GS1App& window = open_zebra(100);
    click("data_nav_button");
    type_into("pallets", "30");
    click("project_nav_button");
    find<QLineEdit>("printer_address")->setText(QString::fromStdString(printer.address()));
    click("print_button");
    ASSERT_TRUE(wait_until([&printer] { return printer.formats().size() >= 2; }, 20000));
    QProgressDialog* dialog = window.print_action().zebra().progress_dialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    wait_for_zebra_end();
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].title, "Zebra");
    const std::size_t sent = printer.formats().size();
    EXPECT_LT(sent, 30u);
    EXPECT_TRUE(services_.boxes[0].text.startsWith(QString::fromStdString(
        "Wydruk na drukarce „" + printer.address() + "” anulowany po " + std::to_string(sent) + " z 30 etykiet.")))
        << services_.boxes[0].text.toStdString();
    EXPECT_TRUE(eventually([&printer] { return printer.buffer_clears() == 1; }));
    EXPECT_TRUE(printer.received().endsWith("~JA"));
    EXPECT_TRUE(find<QPushButton>("print_button")->isEnabled());
}

TEST_F(ZebraWindowTest, ClosingTheWindowDuringAJobStopsItCleanly)
{
    StandInPrinter printer;
    GS1App& window = open_zebra(100);
    click("data_nav_button");
    type_into("pallets", "30");
    click("project_nav_button");
    find<QLineEdit>("printer_address")->setText(QString::fromStdString(printer.address()));
    click("print_button");
    ASSERT_TRUE(window.print_action().zebra().running());
    QCloseEvent close;
    QCoreApplication::sendEvent(window.windowHandle(), &close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_FALSE(window.print_action().zebra().running());
    window_.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(services_.boxes.empty());
    EXPECT_LT(printer.formats().size(), 30u);
}

}  // namespace
}  // namespace zelvor::test

namespace zelvor::test {
namespace {

// A printer on USB or shared in the system: chosen from the system's printers,
// its queue's own state shown, and the labels handed to it in one job.
TEST_F(ZebraWindowTest, ASystemQueueIsChosenFromTheListCheckedAndPrintedTo)
{
    if (!tests_cups_daemon_running())
        GTEST_SKIP() << "no CUPS daemon of the tests (tests/support/cups_daemon.sh, CUPS_SERVER)";
    const SystemPrintingTurn turn;
    StandInPrinter printer;
    const QString queue = tests_print_queue(8);
    ASSERT_EQ(point_tests_print_queue(8, printer.port()).exit_code, 0);
    open_zebra();
    auto* combo = find<QComboBox>("printer_queue");
    EXPECT_EQ(combo->itemText(0), "brak (adres powyżej)");
    const int index = combo->findData(queue);
    ASSERT_GE(index, 1);
    combo->setCurrentIndex(index);
    click("check_printer_button");
    EXPECT_TRUE(wait_until([this] { return !printer_state().endsWith("sprawdzanie…"); }, 20000));
    EXPECT_EQ(printer_state(), "Stan drukarki: kolejka systemowa gotowa");
    click("print_button");
    wait_for_zebra_end();
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].kind, "information");
    EXPECT_TRUE(services_.boxes[0].text.startsWith("Etykiety przekazane do kolejki wydruku „" + queue + "”"))
        << services_.boxes[0].text.toStdString();
    EXPECT_TRUE(eventually([&] { return printer.formats().size() == 3u; }, 30000));
    EXPECT_EQ(load_printer_settings(settings_path()).queue, queue.toStdString());
}

}  // namespace
}  // namespace zelvor::test
