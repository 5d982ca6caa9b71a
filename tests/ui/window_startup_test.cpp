// Start-up of the real window on an empty and on a broken data directory.

#include "ui_test_support.h"

#include <QFileInfo>

namespace zelvor::test {
namespace {

TEST_F(WindowTest, StartsOnAnEmptyDataDirectoryWithTheFirstRecipientCurrent)
{
    GS1App& window = open();
    EXPECT_EQ(window.windowTitle(), "Zelvor_GS1 v1.0.0");
    EXPECT_EQ(window.minimumSize(), QSize(1380, 900));
    EXPECT_TRUE(QFileInfo::exists(data_.file("layouts.json")));
    EXPECT_TRUE(QFileInfo::exists(data_.file("recipients.json")));
    EXPECT_TRUE(QFileInfo(data_.file("profiles")).isDir());

    auto* combo = find<QComboBox>("recipient_combo");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "Molkerei Kelvardin eG");
    EXPECT_EQ(combo->itemText(1), "ruvo");
    EXPECT_EQ(combo->currentText(), "Molkerei Kelvardin eG");
    EXPECT_EQ(window.state().app.active_recipient_name, "Molkerei Kelvardin eG");
    EXPECT_EQ(window.state().app.recipient_form_states.size(), 2u);

    // The classic layout: eleven rows, no serial number, labels from its texts.
    for (const char* key : {"product", "size", "ean", "batch", "weight", "order", "qty", "date", "prefix",
                            "sscc_start", "pallets"})
        EXPECT_TRUE(row_visible(key)) << key;
    EXPECT_FALSE(row_visible("serial"));
    const std::pair<const char*, const char*> labels[] = {
        {"ean", "EAN"},         {"batch", "Auftrags-Nr"},         {"weight", "Nettowicht (kg) pro Palette"},
        {"order", "Bestellnummer"}, {"qty", "Stück pro Palette"}, {"date", "Herstellungsdatum"},
        {"product", "Produkt"}, {"pallets", "Palety"}};
    for (const auto& [key, text] : labels)
        EXPECT_EQ(row_label(key)->text(), QString::fromUtf8(text)) << key;
    EXPECT_EQ(entry("product")->text(), QString::fromUtf8("Papiersäcke Muster (100001)"));

    EXPECT_EQ(find<QLabel>("header_status")->text(), "ZELVOR_GS1 v1.0.0");
    EXPECT_EQ(find<QLabel>("validation_status_line")->text(),
              QString::fromUtf8("Walidacja GS1 pojawi się po wygenerowaniu etykiety."));
    EXPECT_TRUE(find<QPushButton>("data_nav_button")->property("stageActive").toBool());
    EXPECT_FALSE(find<QPushButton>("project_nav_button")->property("stageActive").toBool());
    EXPECT_FALSE(find<QPushButton>("print_nav_button")->isVisibleTo(&window));
    EXPECT_TRUE(services_.boxes.empty());
}

TEST_F(WindowTest, ABrokenStoreShowsTheCommandLineMessageAndOpensNoWindow)
{
    write_file_bytes(data_.file("recipients.json"), "[{\"name\": 1}");
    const CliResult cli = run_cli({"--data-dir", data_.path(), "recipients"});
    ASSERT_EQ(cli.exit_code, 1);

    const std::unique_ptr<GS1App> window = open_main_window(paths(), services_);
    EXPECT_EQ(window, nullptr);
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].kind, "error");
    EXPECT_EQ(services_.boxes[0].title, QString::fromUtf8("Błąd"));
    EXPECT_EQ(services_.boxes[0].text.toStdString() + "\n", cli.err);
    EXPECT_EQ(read_file_bytes(data_.file("recipients.json")), "[{\"name\": 1}");
}

}  // namespace
}  // namespace zelvor::test
