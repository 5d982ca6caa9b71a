// Which register a station uses (register.json, the run's override), the
// answer of "Sprawdź połączenie", and a station moved from its own file to the
// run's PostgreSQL server: its history copied whole or, when an SSCC is issued
// in both, not at all, the file left as it was.

#include "app/batch_generation.h"
#include "app/current_recipient.h"
#include "app/register_settings.h"
#include "app/sscc_register.h"
#include "app/zpl_file_output.h"
#include "app_test_support.h"
#include "storage/journal.h"
#include "storage/journal_location.h"
#include "support/postgres_test_server.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace zelvor {
namespace {

constexpr const char* KELVARDIN = "Molkerei Kelvardin eG";
constexpr const char* PREFIX = "0590111122220";

class RegisterSettings : public test::StartedState {
protected:
    void write_settings(const std::string& text) { test::write_file_bytes(register_settings_path(state.paths), text); }

    // The form's labels written as a ZPL file: one job in the state's register.
    void print_batch(const std::string& pallets)
    {
        select_recipient(state, KELVARDIN);
        write_form_value(state, "pallets", pallets);
        offer_sscc_start(state);
        generate_labels_from_form(state);
        write_zpl_file(state, {}, ZplLabelSettings{}, base.file("out" + QString::number(++printed) + ".zpl"), 1);
    }

    int printed = 0;
};

TEST_F(RegisterSettings, TheRegisterIsTheLocalFileUnlessRegisterJsonNamesAServer)
{
    const QString local = QDir(state.paths.data_dir).filePath("journal.sqlite");
    struct Case {
        int line;
        const char* settings;  // nullptr: no file
        QString location;      // empty: refused
        const char* words;     // in the refusal
    };
    const Case cases[] = {
        {__LINE__, nullptr, local, ""},
        {__LINE__, "{\"server\": \"\"}", local, ""},
        {__LINE__, "{\"server\": \"  postgresql://stacja@db.example:5432/gs1 \"}", "postgresql://stacja@db.example:5432/gs1", ""},
        {__LINE__, "{\"server\": \"C:/rejestr/journal.sqlite\"}", {}, "nie jest adresem serwera PostgreSQL"},
        {__LINE__, "{\"server\": \"postgresql://stacja:tajne@db.example/gs1\"}", {}, "zawiera hasło"},
        {__LINE__, "{\"server\": 5432}", {}, "pole „server” musi być tekstem"},
        {__LINE__, "{\"server\": ", {}, "register.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        QFile::remove(register_settings_path(state.paths));
        if (c.settings != nullptr)
            write_settings(c.settings);
        if (!c.location.isEmpty()) {
            EXPECT_EQ(register_location(state), c.location);
            continue;
        }
        try {
            register_location(state);
            ADD_FAILURE() << "no error";
        } catch (const JournalError& error) {
            EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("wstrzymane"), std::string::npos) << error.what();
        }
    }
    // The run's own override wins over the file.
    write_settings("{\"server\": \"\"}");
    state.register_override = QString("postgresql://inna@db.example/gs1");
    EXPECT_EQ(register_location(state), "postgresql://inna@db.example/gs1");
}

TEST_F(RegisterSettings, AChoiceIsSavedAndTheNextUseOpensIt)
{
    ASSERT_EQ(next_free_sscc_serial(state), 1);
    ASSERT_TRUE(state.journal);
    save_register_choice(state, {"postgresql://stacja@db.example:5432/gs1"});
    EXPECT_FALSE(state.journal);
    EXPECT_EQ(read_register_choice(state.paths).server, "postgresql://stacja@db.example:5432/gs1");
    EXPECT_NE(register_description(state).find("serwer „db.example:5432/gs1”"), std::string::npos);
    EXPECT_THROW(save_register_choice(state, {"postgresql://stacja:tajne@db.example/gs1"}), JournalError);
    EXPECT_EQ(read_register_choice(state.paths).server, "postgresql://stacja@db.example:5432/gs1");
    save_register_choice(state, {""});
    EXPECT_FALSE(read_register_choice(state.paths).uses_server());
    EXPECT_NE(register_description(state).find("journal.sqlite"), std::string::npos);
}

// A station set to a server it can't reach stops printing with the server's
// name; it never falls back to a file of its own.
TEST_F(RegisterSettings, AServerThatCantBeReachedIsNeverReplacedByTheLocalFile)
{
    save_register_choice(state, {"postgresql://stacja@127.0.0.1:1/gs1?sslmode=require&connect_timeout=2"});
    try {
        next_free_sscc_serial(state);
        FAIL() << "no error";
    } catch (const JournalError& error) {
        EXPECT_EQ(error.kind(), JournalError::Kind::refused) << error.what();
        EXPECT_NE(std::string(error.what()).find("„127.0.0.1:1/gs1”"), std::string::npos) << error.what();
    }
    const SsccStartOffer offer = offer_sscc_start(state);
    EXPECT_FALSE(offer.written);
    EXPECT_NE(offer.problem.find("127.0.0.1:1/gs1"), std::string::npos) << offer.problem;
    EXPECT_FALSE(QFileInfo::exists(QDir(state.paths.data_dir).filePath("journal.sqlite")));
}

class StationMove : public RegisterSettings {
protected:
    void SetUp() override
    {
        RegisterSettings::SetUp();
        ZELVOR_NEED_POSTGRES(found);
        server = found;
        database = std::make_unique<test::ServerDatabase>(*server);
        Journal::open(database->admin_uri());
    }
    std::int64_t on_server(const QString& sql) { return database->admin_value(sql).toLongLong(); }

    const test::PostgresServer* server = nullptr;
    std::unique_ptr<test::ServerDatabase> database;
};

TEST_F(StationMove, TheServersAnswerSaysWhoTheStationIsAndWhetherItMayPrint)
{
    const ServerAnswer ready = check_register_server(database->station_uri().toStdString());
    EXPECT_TRUE(ready.connected && ready.ready_to_print) << ready.text;
    for (const char* words : {"Połączono z serwerem „127.0.0.1:", "jako rola „zelvor_station”", "PostgreSQL 15",
                              "połączenie szyfrowane (TLS", "certyfikat serwera sprawdzony wraz z nazwą",
                              "schemat 2, zadań 0, palet 0", "Można drukować."})
        EXPECT_NE(ready.text.find(words), std::string::npos) << words << "\n" << ready.text;

    test::ServerDatabase bare(*server);
    const ServerAnswer empty = check_register_server(bare.station_uri().toStdString());
    EXPECT_TRUE(empty.connected);
    EXPECT_FALSE(empty.ready_to_print);
    EXPECT_NE(empty.text.find("ta rola nie może go utworzyć"), std::string::npos) << empty.text;

    const ServerAnswer blocked = check_register_server(
        test::server_uri(*server, server->blocked_role, database->name()).toStdString());
    EXPECT_FALSE(blocked.connected);
    EXPECT_NE(blocked.text.find("Brak połączenia z serwerem „127.0.0.1:"), std::string::npos) << blocked.text;
    EXPECT_NE(blocked.text.find("serwer odmówił połączenia"), std::string::npos) << blocked.text;
}

// The history goes to the server whole, the file stays as it was, and the
// station prints on from the server, after the SSCCs the file had issued.
TEST_F(StationMove, TheLocalHistoryIsCopiedWholeAndTheStationUsesTheServer)
{
    print_batch("3");
    print_batch("2");
    const QString file = QDir(state.paths.data_dir).filePath("journal.sqlite");
    state.journal.reset();
    const std::string before = test::read_file_bytes(file);
    ASSERT_TRUE(local_register_has_history(state.paths));

    const RegisterMove move = move_register_to_server(state, database->station_uri().toStdString());
    ASSERT_TRUE(move.copy.copied()) << move.message;
    EXPECT_EQ(move.copy.jobs_copied, 2);
    EXPECT_EQ(move.copy.pallets_copied, 5);
    EXPECT_NE(move.message.find("Przeniesiono rejestr SSCC na serwer „127.0.0.1:"), std::string::npos) << move.message;
    EXPECT_NE(move.message.find("2 zadania, 5 palet"), std::string::npos) << move.message;
    EXPECT_TRUE(test::read_file_bytes(file) == before);
    EXPECT_EQ(read_register_choice(state.paths).server, database->station_uri().toStdString());
    EXPECT_EQ(on_server("SELECT COUNT(*) FROM pallets WHERE state = 'wydrukowana'"), 5);

    const std::vector<JobSummary> jobs = sscc_register(state).jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].pallet_count, 2);
    EXPECT_EQ(sscc_register(state).job(jobs[1].id)->pallets.size(), 3u);
    EXPECT_EQ(next_free_sscc_serial(state), 6);

    // Moved again: what came before is there already and is not copied twice.
    const RegisterMove again = move_register_to_server(state, database->station_uri().toStdString());
    EXPECT_TRUE(again.copy.copied());
    EXPECT_EQ(again.copy.jobs_copied, 0);
    EXPECT_EQ(again.copy.jobs_there_already, 2);
    EXPECT_EQ(on_server("SELECT COUNT(*) FROM jobs"), 2);
}

// Another station issued some of the same SSCCs on the server: nothing is
// copied, the clashing SSCCs are named, and the station stays on its file.
TEST_F(StationMove, SsccsIssuedInBothRegistersStopTheMoveAndAreListed)
{
    print_batch("4");
    state.journal.reset();
    {
        std::unique_ptr<Journal> other = Journal::open(database->station_uri());
        BatchReservationRequest request;
        request.header.station = "stanowisko-2";
        request.header.form = {{"prefix", PREFIX}};
        request.range = {PREFIX, 3, 4};
        const BatchReservation taken = other->reserve_batch(request);
        other->finish_job(taken.job_id, {{1, 4, PalletState::printed}});
    }
    const RegisterMove move = move_register_to_server(state, database->station_uri().toStdString());
    EXPECT_FALSE(move.copy.copied());
    EXPECT_EQ(move.copy.clashes, (std::vector<std::string>{build_sscc_18(PREFIX, 3), build_sscc_18(PREFIX, 4)}));
    EXPECT_NE(move.message.find("Nie przeniesiono rejestru na serwer"), std::string::npos) << move.message;
    EXPECT_NE(move.message.find("2 numery SSCC są wydanych i w rejestrze tego stanowiska, i na serwerze"),
              std::string::npos)
        << move.message;
    EXPECT_NE(move.message.find("\n" + build_sscc_18(PREFIX, 3) + "\n" + build_sscc_18(PREFIX, 4)), std::string::npos);
    EXPECT_EQ(on_server("SELECT COUNT(*) FROM jobs"), 1);
    EXPECT_FALSE(read_register_choice(state.paths).uses_server());
    EXPECT_EQ(next_free_sscc_serial(state), 5);  // still the file
}

}  // namespace
}  // namespace zelvor
