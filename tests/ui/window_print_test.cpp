// "Generuj PDF" and Zebra in the real window: labels on demand, the run on
// worker threads, its cancel, the close during a run and the boxes.

#include "ui_test_support.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QShortcut>

#include <map>

namespace zelvor::test {
namespace {

std::vector<ShownBox> with_title(const std::vector<ShownBox>& boxes, const QString& title)
{
    std::vector<ShownBox> found;
    for (const ShownBox& box : boxes)
        if (box.title == title)
            found.push_back(box);
    return found;
}

// Files a run may have left beside the PDF.
QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files).filter("gs1_labels_print");
}

TEST_F(WindowTest, GenerujPdfBeforeAnyGenerationGeneratesThenWritesThePdf)
{
    GS1App& window = open();
    click("project_nav_button");
    click("print_button");
    EXPECT_EQ(window.state().app.last_generated_labels.size(), 3u);
    ASSERT_NE(window.print_action().progress_dialog(), nullptr);
    EXPECT_TRUE(window.print_action().progress_dialog()->labelText().startsWith("Strona "));
    wait_for_pdf_run_end();
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].kind, "information");
    EXPECT_EQ(services_.boxes[0].title, "OK");
    if (opens_pdf_with_system_viewer()) {
        EXPECT_EQ(services_.boxes[0].text, QString::fromUtf8("PDF został wygenerowany i otwarty.\nPlik: ") +
                                               QDir::toNativeSeparators(pdf_path()));
        EXPECT_EQ(services_.opened.size(), 1u);
    } else {
        EXPECT_EQ(services_.boxes[0].text,
                  QString::fromUtf8("PDF został wygenerowany tutaj:\n") + QDir::toNativeSeparators(pdf_path()));
        EXPECT_TRUE(services_.opened.empty());
    }
    EXPECT_EQ(read_file_bytes(pdf_path()).substr(0, 5), "%PDF-");
    EXPECT_EQ(window.print_action().progress_dialog(), nullptr);
    EXPECT_TRUE(find<QPushButton>("print_button")->isEnabled());
}

// The window's keys, the same on every platform (Windows has no standard quit
// key); activating them here, since an offscreen window may never become active.
TEST_F(WindowTest, CtrlPPrintsFromTheDataStageAndCtrlQIsTheQuitKey)
{
    GS1App& window = open();
    std::map<QString, QShortcut*> keys;
    for (QShortcut* shortcut : window.findChildren<QShortcut*>())
        keys[shortcut->key().toString(QKeySequence::PortableText)] = shortcut;
    ASSERT_TRUE(keys.contains("F5"));
    ASSERT_TRUE(keys.contains("Ctrl+P"));
    ASSERT_TRUE(keys.contains("Ctrl+Q"));
    emit keys["Ctrl+P"]->activated();
    wait_for_pdf_run_end();
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].title, "OK");
    EXPECT_EQ(read_file_bytes(pdf_path()).substr(0, 5), "%PDF-");
}

TEST_F(WindowTest, RunAfterRunInOneWindowEachWritesThePdf)
{
    open();
    click("generate_button");
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE(run);
        QFile::remove(pdf_path());
        click("print_button");
        wait_for_pdf_run_end();
        ASSERT_EQ(services_.boxes.size(), static_cast<std::size_t>(run + 1));
        EXPECT_EQ(services_.boxes.back().title, "OK");
        EXPECT_EQ(read_file_bytes(pdf_path()).substr(0, 5), "%PDF-");
        EXPECT_EQ(leftovers(data_.path()), QStringList{"gs1_labels_print.pdf"});
    }
}

TEST_F(WindowTest, WhereTheViewerOpensThePdfTheBoxSaysSo)
{
    PrintSettings settings;
    settings.open_in_viewer = true;
    open(settings);
    click("generate_button");
    click("print_button");
    wait_for_pdf_run_end();
    ASSERT_EQ(services_.opened.size(), 1u);
    EXPECT_EQ(QFileInfo(services_.opened[0]).absoluteFilePath(), QFileInfo(pdf_path()).absoluteFilePath());
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_TRUE(services_.boxes[0].text.startsWith(QString::fromUtf8("PDF został wygenerowany i otwarty.\nPlik: ")));
}

TEST_F(WindowTest, NoLabelsAfterAFailedGenerationGiveTheErrorThenTheWarning)
{
    open();
    type_into("date", "31.02.2026");
    click("print_button");
    ASSERT_EQ(services_.boxes.size(), 2u);
    EXPECT_EQ(services_.boxes[0].title, QString::fromUtf8("Błąd"));
    EXPECT_EQ(services_.boxes[1].kind, "warning");
    EXPECT_EQ(services_.boxes[1].title, "Uwaga");
    EXPECT_EQ(services_.boxes[1].text, "Najpierw wygeneruj etykiety.");
    EXPECT_FALSE(QFileInfo::exists(pdf_path()));
}

TEST_F(WindowTest, ACancelledRunKeepsThePreviousPdfAndShowsNoBox)
{
    write_file_bytes(pdf_path(), "previous");
    PrintSettings settings;
    settings.worker_count = 1;
    GS1App& window = open(settings);
    type_into("pallets", "1000");  // a run far longer than the test takes to stop it
    click("generate_button");
    click("print_button");
    QProgressDialog* dialog = window.print_action().progress_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    wait_for_pdf_run_end();
    EXPECT_TRUE(services_.boxes.empty());
    EXPECT_EQ(read_file_bytes(pdf_path()), "previous");
    EXPECT_EQ(leftovers(data_.path()), QStringList{"gs1_labels_print.pdf"});
    EXPECT_TRUE(find<QPushButton>("print_button")->isEnabled());
}

TEST_F(WindowTest, ClosingTheWindowDuringARunStopsItCleanly)
{
    write_file_bytes(pdf_path(), "previous");
    PrintSettings settings;
    settings.worker_count = 1;
    GS1App& window = open(settings);
    type_into("pallets", "1000");  // a run far longer than the test takes to stop it
    click("print_button");
    ASSERT_TRUE(window.print_action().pdf_running());
    // The close a window system delivers (the title bar's button); QWidget::close()
    // on the offscreen platform under Windows never reaches closeEvent.
    QCloseEvent close;
    QCoreApplication::sendEvent(window.windowHandle(), &close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.print_action().pdf_running());
    window_.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(services_.boxes.empty());
    EXPECT_EQ(read_file_bytes(pdf_path()), "previous");
    EXPECT_EQ(leftovers(data_.path()), QStringList{"gs1_labels_print.pdf"});
}

TEST_F(WindowTest, ZebraWithoutAnAddressGeneratesOnDemandAndOnlySaysWhereToEnterOne)
{
    GS1App& window = open();
    choose("print_mode_combo", "Zebra");
    click("print_button");
    EXPECT_EQ(window.state().app.last_generated_labels.size(), 3u);
    const auto zebra = with_title(services_.boxes, "Zebra");
    ASSERT_EQ(services_.boxes.size(), 1u);
    ASSERT_EQ(zebra.size(), 1u);
    EXPECT_EQ(zebra[0].kind, "information");
    EXPECT_TRUE(zebra[0].text.startsWith(QString::fromUtf8("Nie podano adresu drukarki Zebra. Wpisz go w karcie „Wydruk”")))
        << zebra[0].text.toStdString();
    EXPECT_FALSE(window.print_action().pdf_running());
    EXPECT_FALSE(window.print_action().zebra().running());
    EXPECT_FALSE(QFileInfo::exists(pdf_path()));
    EXPECT_FALSE(QFileInfo::exists(QDir(data_.path()).filePath("printer.json")));
}

}  // namespace
}  // namespace zelvor::test
