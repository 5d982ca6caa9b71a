// "Generuj", recipient changes and the stage switch in the real window.

#include "ui_test_support.h"

namespace zelvor::test {
namespace {

TEST_F(WindowTest, GeneratesTheDefaultBatchIntoStatusPanelAndPreview)
{
    GS1App& window = open();
    click("generate_button");
    const auto& labels = window.state().app.last_generated_labels;
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].sscc_raw, "059011112222000011");
    EXPECT_EQ(labels[1].sscc_raw, "059011112222000028");
    EXPECT_EQ(labels[2].sscc_raw, "059011112222000035");
    EXPECT_EQ(find<QLabel>("header_status")->text(),
              QString::fromUtf8("Papiersäcke Muster (100001)  |  PALETY: 3  |  ODBIORCA: Molkerei Kelvardin eG  |  v1.0.0"));
    EXPECT_EQ(find<QLabel>("validation_status_line")->text(),
              QString::fromUtf8("GS1 wygenerowany poprawnie dla pierwszej etykiety w partii."));
    EXPECT_EQ(find<QLabel>("validation_Kod 1")->text(), "(400)BA2236104(37)00001360(11)260313");
    EXPECT_EQ(find<QLabel>("validation_Kod 2")->text(), "(02)05901111222204(10)06(3103)527500");
    EXPECT_EQ(find<QLabel>("validation_SSCC")->text(), "(00)059011112222000011");
    EXPECT_EQ(find<QLabel>("validation_gs1_rules")->text(),
              QString::fromUtf8("Kod 1: (400)BA2236104(37)00001360(11)260313: zgodny z regułami GS1.\n"
                                "Kod 2: (02)05901111222204(10)06(3103)527500: zgodny z regułami GS1.\n"
                                "SSCC: (00)059011112222000011: zgodny z regułami GS1.\n"
                                "Powiązania AI na etykiecie: zgodne z regułami GS1."));
    const QString sizes = find<QLabel>("validation_gs1_sizes")->text();
    EXPECT_TRUE(sizes.contains(QString::fromUtf8("Kod 1: X 0,311 mm (3–4 px), 398 modułów"))) << sizes.toStdString();
    EXPECT_TRUE(sizes.contains(QString::fromUtf8("code_set „auto”"))) << sizes.toStdString();
    EXPECT_TRUE(window.context().preview->shows_something());
    EXPECT_TRUE(services_.boxes.empty());
}

TEST_F(WindowTest, AFailingGenerationShowsItsMessageAndKeepsThePreviousLabels)
{
    GS1App& window = open();
    click("generate_button");
    ASSERT_EQ(window.state().app.last_generated_labels.size(), 3u);
    type_into("weight", "1.234,5");
    type_into("qty", "13 60");
    click("generate_button");
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].title, QString::fromUtf8("Błąd"));
    EXPECT_TRUE(services_.boxes[0].text.startsWith("Niepoprawna waga netto")) << services_.boxes[0].text.toStdString();
    EXPECT_EQ(window.state().app.last_generated_labels.size(), 3u);
    EXPECT_EQ(find<QLabel>("validation_status_line")->text(),
              QString::fromUtf8("Brak wygenerowanych etykiet do walidacji."));
    EXPECT_EQ(find<QLabel>("validation_SSCC")->text(), "-");
    EXPECT_EQ(find<QLabel>("validation_gs1_sizes")->text(), "");
    EXPECT_TRUE(find<QLabel>("header_status")->text().startsWith(QString::fromUtf8("Papiersäcke")));
}

// A value GS1's rules refuse is named in the box and on the validation card's status line.
TEST_F(WindowTest, EnterInAFieldGeneratesAndPalletsZeroIsRefusedInTheBoxAndOnTheCard)
{
    GS1App& window = open();
    type_into("pallets", "0");
    QTest::keyClick(entry("pallets"), Qt::Key_Return);
    const QString message = QString::fromUtf8("Pole „Palety”: liczba palet musi wynosić co najmniej 1, a jest 0.");
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].title, QString::fromUtf8("Błąd"));
    EXPECT_EQ(services_.boxes[0].text, message);
    EXPECT_TRUE(window.state().app.last_generated_labels.empty());
    EXPECT_EQ(find<QLabel>("validation_status_line")->text(), message);
    EXPECT_EQ(find<QLabel>("validation_gs1_rules")->text(), QString::fromUtf8("Błąd GS1: ") + message);
    EXPECT_EQ(find<QLabel>("validation_SSCC")->text(), "-");

    type_into("pallets", "3");
    type_into("batch", "ABCDEFGHIJKLMNOPQRSTU");
    click("generate_button");
    ASSERT_EQ(services_.boxes.size(), 2u);
    EXPECT_EQ(services_.boxes[1].text, QString::fromUtf8("Pole „Auftrags-Nr” (AI 10): najwyżej 20 znaków, jest 21."));
    EXPECT_EQ(find<QLabel>("validation_status_line")->text(), services_.boxes[1].text);
}

TEST_F(WindowTest, EachRecipientKeepsItsOwnValuesRowsAndLabels)
{
    GS1App& window = open();
    type_into("qty", "999");
    choose("recipient_combo", "ruvo");
    EXPECT_EQ(window.state().app.active_recipient_name, "ruvo");
    EXPECT_EQ(entry("product")->text(), "Paper bags");
    EXPECT_EQ(entry("qty")->text(), "1360");
    EXPECT_TRUE(row_visible("serial"));
    EXPECT_EQ(row_label("ean")->text(), "GTIN (02)");
    EXPECT_EQ(row_label("batch")->text(), "Bags number");
    EXPECT_EQ(row_label("date")->text(), "Date of production (11)");
    // Nothing drawn yet: changing the recipient generates nothing.
    EXPECT_TRUE(window.state().app.last_generated_labels.empty());
    type_into("serial", "77");

    choose("recipient_combo", "Molkerei Kelvardin eG");
    EXPECT_EQ(entry("qty")->text(), "999");
    EXPECT_EQ(entry("product")->text(), QString::fromUtf8("Papiersäcke Muster (100001)"));
    EXPECT_FALSE(row_visible("serial"));
    EXPECT_EQ(row_label("ean")->text(), "EAN");
    EXPECT_EQ(row_label("batch")->text(), "Auftrags-Nr");
    EXPECT_TRUE(window.state().app.last_generated_labels.empty());

    choose("recipient_combo", "ruvo");
    EXPECT_EQ(entry("serial")->text(), "77");
    EXPECT_EQ(window.state().app.recipient_form_states.at("ruvo").at("serial"), "77");
    EXPECT_EQ(window.state().app.recipient_form_states.at("molkerei kelvardin eg").at("qty"), "999");
}

TEST_F(WindowTest, ARecipientChangeRegeneratesOnceThePreviewShowsLabels)
{
    GS1App& window = open();
    click("generate_button");
    ASSERT_TRUE(window.context().preview->shows_something());
    choose("recipient_combo", "ruvo");
    // ruvo's batch comes from the serial field.
    ASSERT_EQ(window.state().app.last_generated_labels.size(), 3u);
    EXPECT_EQ(window.state().app.last_generated_labels[0].code_2_hri, "(02)05901111222204(10)2026(3103)527500");
    EXPECT_TRUE(find<QLabel>("header_status")->text().contains("ODBIORCA: ruvo"));

    // Invalid remembered values of the next recipient: the box, the previous labels stay.
    type_into("qty", "x");
    choose("recipient_combo", "Molkerei Kelvardin eG");
    choose("recipient_combo", "ruvo");
    ASSERT_FALSE(services_.boxes.empty());
    EXPECT_EQ(services_.boxes.back().title, QString::fromUtf8("Błąd"));
    EXPECT_EQ(window.state().app.last_generated_labels.size(), 3u);
}

TEST_F(WindowTest, TheStageButtonsSwapRowsAndColoursAndKeepThePrintMode)
{
    GS1App& window = open();
    click("project_nav_button");
    EXPECT_EQ(window.context().current_workspace_section, "project");
    EXPECT_TRUE(find<QPushButton>("project_nav_button")->property("stageActive").toBool());
    EXPECT_FALSE(find<QPushButton>("data_nav_button")->property("stageActive").toBool());
    EXPECT_FALSE(find<QComboBox>("recipient_combo")->isVisibleTo(&window));
    EXPECT_FALSE(row_visible("product"));
    EXPECT_FALSE(find<QPushButton>("generate_button")->isVisibleTo(&window));
    EXPECT_TRUE(find<QPushButton>("print_button")->isVisibleTo(&window));
    EXPECT_FALSE(find<QPushButton>("open_corrections_button")->isEnabled());
    EXPECT_EQ(find<QLabel>("validation_Status")->text(), "-");

    choose("print_mode_combo", "Zebra");
    click("data_nav_button");
    EXPECT_TRUE(row_visible("product"));
    EXPECT_FALSE(row_visible("serial"));
    EXPECT_FALSE(find<QPushButton>("print_button")->isVisibleTo(&window));
    click("project_nav_button");
    EXPECT_EQ(find<QComboBox>("print_mode_combo")->currentText(), "Zebra");
    EXPECT_EQ(window.state().print_mode_var.value(), "Zebra");
}

}  // namespace
}  // namespace zelvor::test
