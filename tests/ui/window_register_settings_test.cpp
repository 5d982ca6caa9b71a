// The register's card in the window's preview/PDF stage: the station's own
// file or a server, "Sprawdź połączenie" with the server's answer, an address
// with a password refused, and the offer to move the station's history when a
// server is first chosen.

#include "app/register_settings.h"
#include "storage/journal.h"
#include "support/postgres_test_server.h"
#include "ui/register_settings_panel.h"
#include "ui_test_support.h"

#include <QFileInfo>

namespace zelvor {
namespace {

class RegisterCardTest : public test::WindowTest {
protected:
    RegisterSettingsPanel& panel() { return *find<RegisterSettingsPanel>("register_settings"); }
    void type_address(const QString& text)
    {
        QLineEdit* field = find<QLineEdit>("register_address");
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    QString settings_path() const { return data_.file("register.json"); }
    QString answer() { return find<QLabel>("register_answer")->text(); }
    // One job of pallets 1 to 4 of the form's prefix in the station's own file.
    void print_four_pallets_on_the_station()
    {
        std::unique_ptr<Journal> local = Journal::open(data_.file("journal.sqlite"));
        BatchReservationRequest request;
        request.header.form = {{"prefix", "0590111122220"}};
        request.range = {"0590111122220", 1, 4};
        local->finish_job(local->reserve_batch(request).job_id, {{1, 4, PalletState::printed}});
    }
};

TEST_F(RegisterCardTest, TheCardShowsTheStationsOwnFileAndSavesAServer)
{
    open();
    click("project_nav_button");
    EXPECT_TRUE(panel().isVisibleTo(window_.get()));
    EXPECT_EQ(find<QComboBox>("register_kind")->currentText(), REGISTER_LOCAL_CHOICE);
    EXPECT_FALSE(find<QLineEdit>("register_address")->isEnabled());
    EXPECT_TRUE(find<QLabel>("register_current")->text().contains("journal.sqlite"));
    click("data_nav_button");
    EXPECT_FALSE(panel().isVisibleTo(window_.get()));

    click("project_nav_button");
    choose("register_kind", REGISTER_SERVER_CHOICE);
    EXPECT_TRUE(find<QLineEdit>("register_address")->isEnabled());
    type_address("postgresql://stacja:tajne@db.example/gs1");
    click("save_register_settings_button");
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].title, "Błąd");
    EXPECT_TRUE(services_.boxes[0].text.contains("zawiera hasło")) << services_.boxes[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(settings_path()));

    type_address("postgresql://stacja@db.example:5432/gs1");
    click("save_register_settings_button");
    EXPECT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(read_register_choice(paths()).server, "postgresql://stacja@db.example:5432/gs1");
    EXPECT_TRUE(find<QLabel>("register_current")->text().contains("serwer „db.example:5432/gs1”"));

    choose("register_kind", REGISTER_LOCAL_CHOICE);
    click("save_register_settings_button");
    EXPECT_FALSE(read_register_choice(paths()).uses_server());
}

TEST_F(RegisterCardTest, CheckingTheConnectionShowsTheServersAnswer)
{
    ZELVOR_NEED_POSTGRES(server);
    test::ServerDatabase database(*server);
    Journal::open(database.admin_uri());
    open();
    click("project_nav_button");
    choose("register_kind", REGISTER_SERVER_CHOICE);
    type_address(database.station_uri());
    click("check_register_button");
    EXPECT_FALSE(find<QPushButton>("check_register_button")->isEnabled());
    ASSERT_TRUE(test::wait_until([&] { return answer().contains("Można drukować."); }, 20000)) << answer().toStdString();
    EXPECT_TRUE(answer().contains("jako rola „zelvor_station”")) << answer().toStdString();
    EXPECT_TRUE(find<QPushButton>("check_register_button")->isEnabled());

    type_address(test::server_uri(*server, server->blocked_role, database.name()));
    click("check_register_button");
    ASSERT_TRUE(test::wait_until([&] { return answer().contains("Brak połączenia"); }, 20000)) << answer().toStdString();
    EXPECT_TRUE(answer().contains("serwer odmówił połączenia")) << answer().toStdString();
    EXPECT_FALSE(QFileInfo::exists(settings_path()));  // checking writes nothing
}

// A server chosen for the first time while the station's file holds jobs:
// the window offers to move them; cancelled, nothing changes; moved, the
// server holds them and the station uses it.
TEST_F(RegisterCardTest, AServerFirstChosenIsOfferedTheStationsHistory)
{
    ZELVOR_NEED_POSTGRES(server);
    test::ServerDatabase database(*server);
    Journal::open(database.admin_uri());
    print_four_pallets_on_the_station();
    open();
    click("project_nav_button");
    choose("register_kind", REGISTER_SERVER_CHOICE);
    type_address(database.station_uri());
    std::vector<QString> asked;
    RegisterSettingsPanel::MoveAnswer answer_given = RegisterSettingsPanel::MoveAnswer::cancel;
    panel().ask_move = [&](const QString& text) {
        asked.push_back(text);
        return answer_given;
    };
    click("save_register_settings_button");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].contains("Przenieść jego historię na serwer")) << asked[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(settings_path()));
    EXPECT_EQ(database.admin_value("SELECT COUNT(*) FROM pallets").toInt(), 0);

    answer_given = RegisterSettingsPanel::MoveAnswer::move;
    click("save_register_settings_button");
    ASSERT_EQ(asked.size(), 2u);
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].kind, "information");
    EXPECT_TRUE(services_.boxes[0].text.contains("1 zadanie, 4 palety")) << services_.boxes[0].text.toStdString();
    EXPECT_EQ(read_register_choice(paths()).server, database.station_uri().toStdString());
    EXPECT_EQ(database.admin_value("SELECT COUNT(*) FROM pallets").toInt(), 4);
    EXPECT_TRUE(find<QLabel>("register_current")->text().contains("serwer „127.0.0.1:"));
    // Chosen before: saved again, nothing is asked.
    click("save_register_settings_button");
    EXPECT_EQ(asked.size(), 2u);
}

// The proposed "SSCC start" is the next free serial of the register in use:
// choosing another register proposes that one's.
TEST_F(RegisterCardTest, TheProposedStartFollowsTheRegisterChosen)
{
    ZELVOR_NEED_POSTGRES(server);
    test::ServerDatabase database(*server);
    Journal::open(database.admin_uri());
    print_four_pallets_on_the_station();
    open();
    EXPECT_EQ(entry("sscc_start")->text(), "5");
    click("project_nav_button");
    choose("register_kind", REGISTER_SERVER_CHOICE);
    type_address(database.station_uri());
    panel().ask_move = [](const QString&) { return RegisterSettingsPanel::MoveAnswer::use_without_history; };
    click("save_register_settings_button");
    EXPECT_EQ(read_register_choice(paths()).server, database.station_uri().toStdString());
    EXPECT_EQ(entry("sscc_start")->text(), "1");

    choose("register_kind", REGISTER_LOCAL_CHOICE);
    click("save_register_settings_button");
    EXPECT_EQ(entry("sscc_start")->text(), "5");
}

}  // namespace
}  // namespace zelvor
