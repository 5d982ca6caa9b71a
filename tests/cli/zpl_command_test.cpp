// zelvor-gs1-cli zpl: the batch of a recipient as ZPL II formats in a file,
// and check --dpi: the symbols' sizes as a thermal printer draws them.

#include "core/gs1_core.h"
#include "support/stand_in_printer.h"
#include "support/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvor {
namespace {

using test::CliResult;

class ZplCommand : public testing::Test {
protected:
    CliResult run(const QString& command, const QStringList& options)
    {
        return test::run_cli(QStringList{"--data-dir", data_dir.path(), command} + options,
                             QStringList{"XDG_RUNTIME_DIR=" + runtime_dir.path()});
    }

    QStringList files_in(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    test::TempDataDir data_dir;
    test::TempDataDir out_dir;
    test::TempDataDir runtime_dir;
};

std::vector<std::string> formats_of(const std::string& job)
{
    std::vector<std::string> formats;
    for (std::size_t at = job.find("^XA"); at != std::string::npos; at = job.find("^XA", at + 1)) {
        const std::size_t end = job.find("^XZ", at);
        EXPECT_NE(end, std::string::npos);
        formats.push_back(job.substr(at, end == std::string::npos ? std::string::npos : end + 3 - at));
    }
    return formats;
}

TEST_F(ZplCommand, WritesOneFormatPerPalletInPalletOrder)
{
    const QString target = out_dir.file("labels.zpl");
    const CliResult result = run("zpl", {"--recipient", "Molkerei Kelvardin eG", "--field", "pallets=5", "--field",
                                         "prefix=590111122", "--field", "sscc_start=98", "--output", target});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, QDir::toNativeSeparators(target).toStdString() + "\n");
    const std::vector<std::string> formats = formats_of(test::read_file_bytes(target));
    ASSERT_EQ(formats.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const std::string& format = formats[static_cast<std::size_t>(i)];
        // The SSCC symbol: start C, FNC1, (00) and the pallet's 18 digits as pairs.
        EXPECT_NE(format.find("^FD>;>800" + build_sscc_18("590111122", 98 + i) + "^FS"), std::string::npos);
        EXPECT_NE(format.find("^PW1184\n^LL1680\n"), std::string::npos);
        EXPECT_NE(format.find("^PQ2\n^XZ"), std::string::npos);
        EXPECT_NE(format.find("^GFA,"), std::string::npos);
    }
    EXPECT_EQ(files_in(out_dir.path()), QStringList{"labels.zpl"});
}

TEST_F(ZplCommand, ResolutionLabelSizeAndCopiesReachTheFormats)
{
    const QString target = out_dir.file("labels.zpl");
    const CliResult result = run("zpl", {"--recipient", "ruvo", "--dpi", "300", "--label-mm", "101,6x152.4",
                                         "--copies", "3", "--output", target});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::vector<std::string> formats = formats_of(test::read_file_bytes(target));
    ASSERT_FALSE(formats.empty());
    EXPECT_NE(formats[0].find("^PW1219\n^LL1828\n"), std::string::npos);
    EXPECT_NE(formats[0].find("^PQ3\n^XZ"), std::string::npos);
}

struct FailureCase {
    const char* name;
    QStringList options;
    int exit_code;
    std::string message_start;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class ZplCommandFailure : public ZplCommand, public testing::WithParamInterface<FailureCase> {};

TEST_P(ZplCommandFailure, PrintsTheMessageAndKeepsTheOldFile)
{
    const FailureCase& c = GetParam();
    const QString target = out_dir.file("old.zpl");
    const std::string old_job = "^XA^FDprevious^FS^XZ\n";
    test::write_file_bytes(target, old_job);
    QStringList options = c.options;
    if (!options.contains("--output"))
        options << "--output" << target;
    const CliResult result = run("zpl", options);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(c.message_start, 0), 0u) << result.err;
    EXPECT_EQ(test::read_file_bytes(target), old_job);
    EXPECT_EQ(files_in(out_dir.path()), QStringList{"old.zpl"});
}

const QStringList KELVARDIN = {"--recipient", "Molkerei Kelvardin eG"};

INSTANTIATE_TEST_SUITE_P(
    Cases, ZplCommandFailure,
    testing::Values(
        FailureCase{"file_and_printer", KELVARDIN + QStringList{"--printer", "127.0.0.1:9"}, 2,
                    "zpl przyjmuje jedno z: --output PLIK.zpl, --printer ADRES, --queue NAZWA"},
        FailureCase{"dpi_out_of_range", KELVARDIN + QStringList{"--dpi", "200"}, 1,
                    "Niepoprawna rozdzielczość drukarki: 200 dpi. Dozwolone: 203, 300 albo 600 dpi.\n"},
        FailureCase{"label_too_small", KELVARDIN + QStringList{"--label-mm", "5x210"}, 1,
                    "Niepoprawna szerokość etykiety: 5 mm. Dozwolone od 10 do 220 mm.\n"},
        FailureCase{"no_copies", KELVARDIN + QStringList{"--copies", "0"}, 1,
                    "Niepoprawna liczba kopii: 0. Dozwolone od 1 do 99.\n"},
        FailureCase{"no_pallets", KELVARDIN + QStringList{"--field", "pallets=0"}, 1,
                    "Pole „Palety”: liczba palet musi wynosić co najmniej 1, a jest 0.\n"},
        FailureCase{"order_outside_the_gs1_set", KELVARDIN + QStringList{"--field", "order=ZAMÓWIENIE"}, 1,
                    "Pole „Bestellnummer” (AI 400): znak „Ó” na pozycji 4 jest spoza zestawu znaków GS1 (zestaw 82).\n"},
        FailureCase{"size_not_a_size", KELVARDIN + QStringList{"--label-mm", "148"}, 2,
                    "--label-mm wymaga SZEROKOŚĆxWYSOKOŚĆ w milimetrach (np. 148x210), a nie: 148"},
        FailureCase{"dpi_not_a_number", KELVARDIN + QStringList{"--dpi", "dużo"}, 2,
                    "--dpi wymaga liczby całkowitej, a nie: dużo"},
        FailureCase{"without_recipient", QStringList{}, 2, "zpl wymaga --recipient NAZWA"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(ZplCommand, WithoutOutputIsAUsageError)
{
    const CliResult result = run("zpl", KELVARDIN);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err.rfind("zpl wymaga --output PLIK.zpl", 0), 0u) << result.err;
}

// To a printer: the address from --printer or from the printer settings, the
// same formats as in a file, and a printer that can't print stops the job
// before anything is sent.
TEST_F(ZplCommand, SendsTheFormatsToThePrinterOfTheOptionOrOfTheSettings)
{
    const QString file = out_dir.file("job.zpl");
    ASSERT_EQ(run("zpl", KELVARDIN + QStringList{"--copies", "1", "--output", file}).exit_code, 0);
    const std::vector<std::string> in_file = formats_of(test::read_file_bytes(file));
    ASSERT_EQ(in_file.size(), 3u);

    // The same SSCCs again (confirmed as reissued), so that the formats can be compared whole.
    const QStringList same_ssccs{"--field", "sscc_start=1", "--reissue"};
    test::StandInPrinter by_option;
    const CliResult sent = run("zpl", KELVARDIN + same_ssccs +
                                          QStringList{"--copies", "1", "--printer", QString::fromStdString(by_option.address())});
    EXPECT_EQ(sent.exit_code, 0) << sent.err;
    EXPECT_NE(sent.err.find("Etykieta 3 z 3"), std::string::npos) << sent.err;
    EXPECT_EQ(by_option.formats(), in_file);

    test::StandInPrinter by_settings;
    test::write_file_bytes(data_dir.file("printer.json"),
                           "{\"address\": \"" + by_settings.address() + "\", \"copies\": 1}\n");
    EXPECT_EQ(run("zpl", KELVARDIN + same_ssccs).exit_code, 0);
    EXPECT_EQ(by_settings.formats(), in_file);

    test::StandInBehaviour paper_out;
    paper_out.state.paper_out = true;
    test::StandInPrinter without_paper(paper_out);
    const CliResult refused =
        run("zpl", KELVARDIN + QStringList{"--printer", QString::fromStdString(without_paper.address())});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("brak papieru"), std::string::npos) << refused.err;
    EXPECT_TRUE(without_paper.formats().empty());
}

TEST_F(ZplCommand, WithoutTheStatusCheckADeviceThatNeverAnswersTakesTheJob)
{
    const QString file = out_dir.file("job.zpl");
    ASSERT_EQ(run("zpl", KELVARDIN + QStringList{"--output", file}).exit_code, 0);
    test::StandInBehaviour one_way;
    one_way.state.silent = true;
    test::StandInPrinter printer(one_way);
    const CliResult sent =
        run("zpl", KELVARDIN + QStringList{"--no-status-check", "--field", "sscc_start=1", "--reissue", "--printer",
                                           QString::fromStdString(printer.address())});
    EXPECT_EQ(sent.exit_code, 0) << sent.err;
    EXPECT_NE(sent.out.find("nie potwierdziła ich odbioru"), std::string::npos) << sent.out;
    EXPECT_TRUE(test::eventually([&] { return printer.received().toStdString() == test::read_file_bytes(file); }));
    EXPECT_EQ(printer.status_questions(), 0);
}

TEST_F(ZplCommand, TheMarginMovesThePictureInFromTheStocksEdges)
{
    const QString none = out_dir.file("none.zpl");
    const QString wide = out_dir.file("wide.zpl");
    ASSERT_EQ(run("zpl", KELVARDIN + QStringList{"--margin-mm", "0", "--output", none}).exit_code, 0);
    ASSERT_EQ(run("zpl", KELVARDIN + QStringList{"--margin-mm", "5", "--output", wide}).exit_code, 0);
    // kelvardin_a5 fills the 148 × 210 mm stock: without a margin its picture starts at the corner; with 5 mm
    // (40 dots) it is fitted into 1104 × 1600 dots, which its width limits.
    EXPECT_NE(formats_of(test::read_file_bytes(none)).at(0).find("^FO0,0^GFA"), std::string::npos);
    EXPECT_NE(formats_of(test::read_file_bytes(wide)).at(0).find("^FO40,57^GFA"), std::string::npos);
    const CliResult bad = run("zpl", KELVARDIN + QStringList{"--margin-mm", "1 mm", "--output", none});
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_EQ(bad.err.rfind("--margin-mm wymaga liczby milimetrów (np. 1,5), a nie: 1 mm", 0), 0u) << bad.err;
}

TEST_F(ZplCommand, AFolderThatDoesNotExistIsNamed)
{
    const QString target = out_dir.file("missing/out.zpl");
    const CliResult result = run("zpl", KELVARDIN + QStringList{"--output", target});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err.rfind("Nie udało się zapisać pliku ZPL „" + QDir::toNativeSeparators(target).toStdString() +
                                   "”: ",
                               0),
              0u)
        << result.err;
}

// The SSCC (00) is 20 digits: start C, FNC1, ten pairs, check and stop are 156
// modules; its 1120-dot box at 203 dpi holds 6 dots a module with the quiet zones.
TEST_F(ZplCommand, CheckAtAPrintersResolutionCountsWholeDots)
{
    const CliResult at_203 = run("check", KELVARDIN + QStringList{"--dpi", "203"});
    ASSERT_EQ(at_203.exit_code, 0) << at_203.err;
    EXPECT_NE(at_203.out.find("\nSSCC: X 0,750 mm (6 pkt), 156 modułów, wysokość kresek 26,9 mm, strefy ciszy 10,0 i "
                              "10,1 mm\n"),
              std::string::npos)
        << at_203.out;
    EXPECT_NE(at_203.out.find("\nKod 1: X "), std::string::npos) << at_203.out;
    EXPECT_NE(at_203.out.find("\nKod 2: X "), std::string::npos) << at_203.out;
    EXPECT_NE(at_203.out.find(" pkt), "), std::string::npos);

    const CliResult at_300 = run("check", KELVARDIN + QStringList{"--dpi", "300"});
    ASSERT_EQ(at_300.exit_code, 0) << at_300.err;
    EXPECT_NE(at_300.out.find("\nSSCC: X "), std::string::npos) << at_300.out;
    EXPECT_NE(at_300.out, at_203.out);

    const CliResult wrong = run("check", KELVARDIN + QStringList{"--dpi", "150"});
    EXPECT_EQ(wrong.exit_code, 1);
    EXPECT_EQ(wrong.err, "Niepoprawna rozdzielczość drukarki: 150 dpi. Dozwolone: 203, 300 albo 600 dpi.\n");
}

}  // namespace
}  // namespace zelvor
