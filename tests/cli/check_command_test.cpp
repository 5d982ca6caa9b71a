// zelvor-gs1-cli check: the GS1 size check of a recipient's printed symbols.

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

test::CliResult check(const test::TempDataDir& data_dir, const QStringList& options)
{
    static const test::TempDataDir runtime_dir;
    return test::run_cli(QStringList{"--data-dir", data_dir.path(), "check"} + options,
                         {"XDG_RUNTIME_DIR=" + runtime_dir.path()});
}

// The GS1 rules of the batch's symbols, then the printed kelvardin label at 300 dpi: Kod 1 fills its 1493-pixel box with 406
// modules (the FNC1 after (37) among them), Kod 2 with 395, the SSCC fills the
// 293-pixel height with 274.
TEST(CheckCommand, KelvardinFiguresAndWarnings)
{
    const test::TempDataDir data_dir;
    const test::CliResult result = check(data_dir, {"--recipient", "Molkerei Kelvardin eG"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "Kod 1: (400)BA2236104(37)00001360(11)260313: zgodny z regułami GS1.\n"
              "Kod 2: (02)05901111222204(10)06(3103)527500: zgodny z regułami GS1.\n"
              "SSCC: (00)059011112222000011: zgodny z regułami GS1.\n"
              "Powiązania AI na etykiecie: zgodne z regułami GS1.\n"
              "Kod 1: X 0,311 mm (3–4 px), 398 modułów, wysokość kresek 15,2 mm, strefy ciszy 1,2 i 1,2 mm\n"
              "Uwaga: Kod 1: X-wymiar 0,311 mm jest poniżej 0,495 mm; pomoże: code_set „auto”, target_width_1.\n"
              "Uwaga: Kod 1: wysokość kresek 15,2 mm jest poniżej 31,75 mm; pomoże: bar_height_1, target_height_1.\n"
              "Uwaga: Kod 1: strefa ciszy 1,2 mm jest poniżej 10X = 3,1 mm; pomoże: quiet_zone_modules_1.\n"
              "Kod 2: X 0,320 mm (3–4 px), 387 modułów, wysokość kresek 15,7 mm, strefy ciszy 1,3 i 1,3 mm\n"
              "Uwaga: Kod 2: X-wymiar 0,320 mm jest poniżej 0,495 mm; pomoże: code_set „auto”, target_width_2.\n"
              "Uwaga: Kod 2: wysokość kresek 15,7 mm jest poniżej 31,75 mm; pomoże: bar_height_2, target_height_2.\n"
              "Uwaga: Kod 2: strefa ciszy 1,3 mm jest poniżej 10X = 3,2 mm; pomoże: quiet_zone_modules_2.\n"
              "SSCC: X 0,438 mm (5–6 px), 266 modułów, wysokość kresek 24,8 mm, strefy ciszy 4,9 i 5,0 mm\n"
              "Uwaga: SSCC: X-wymiar 0,438 mm jest poniżej 0,495 mm; pomoże: target_height_3.\n"
              "Uwaga: SSCC: wysokość kresek 24,8 mm jest poniżej 31,75 mm; pomoże: target_height_3.\n");
}

TEST(CheckCommand, FieldsChangeTheSymbolsAndWrongCallsPrintTheUsage)
{
    const test::TempDataDir data_dir;
    // A longer order number: Kod 1 grows by 3 characters of 11 modules, so its modules narrow.
    const test::CliResult longer =
        check(data_dir, {"--recipient", "Molkerei Kelvardin eG", "--field", "order=BA2236104XYZ"});
    EXPECT_EQ(longer.exit_code, 0) << longer.err;
    EXPECT_NE(longer.out.find("Kod 1: X 0,288 mm (3–4 px), 431 modułów"), std::string::npos) << longer.out;

    const test::CliResult missing = check(data_dir, {});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_NE(missing.err.find("polecenie check wymaga --recipient NAZWA"), std::string::npos);
    const test::CliResult unknown = check(data_dir, {"--recipient", "Nikt"});
    EXPECT_EQ(unknown.exit_code, 1);
}

// A batch GS1's rules refuse: every finding is listed, then the first is the
// message with which "Generuj" and every command that makes labels refuse it.
TEST(CheckCommand, ListsEveryGs1RuleFindingAndExitsWith1)
{
    const test::TempDataDir data_dir;
    const test::CliResult result =
        check(data_dir, {"--recipient", "Molkerei Kelvardin eG", "--field", "batch=ABCDEFGHIJKLMNOPQRSTU", "--field",
                         "ean=05901111222205", "--field", "date=29.02.2026", "--field", "pallets=0"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out,
              "Błąd GS1: 29.02.2026: w 2026 roku luty ma 28 dni.\n"
              "Błąd GS1: EAN 05901111222205: zła cyfra kontrolna, powinna być 4.\n"
              "Błąd GS1: Pole „Auftrags-Nr” (AI 10): najwyżej 20 znaków, jest 21.\n"
              "Błąd GS1: Pole „Palety”: liczba palet musi wynosić co najmniej 1, a jest 0.\n");
    EXPECT_EQ(result.err, "29.02.2026: w 2026 roku luty ma 28 dni.\n");

    // ruvo's batch is its serial, and its symbols are (02)+(37), (400) and (00)+(10).
    const test::CliResult ruvo = check(data_dir, {"--recipient", "ruvo", "--field", "serial=20 26"});
    EXPECT_EQ(ruvo.exit_code, 1);
    EXPECT_EQ(ruvo.err, "Pole „Serial number” (AI 10): spacja na pozycji 3 jest spoza zestawu znaków GS1 (zestaw 82).\n");
    const test::CliResult valid = check(data_dir, {"--recipient", "ruvo", "--field", "ean=590-1111-222204"});
    EXPECT_EQ(valid.exit_code, 0) << valid.err;
    EXPECT_EQ(valid.out.rfind("ruvo_top: (02)05901111222204(37)00001360: zgodny z regułami GS1.\n"
                              "ruvo_order: (400)BA2236104: zgodny z regułami GS1.\n"
                              "ruvo_sscc_batch: (00)059011112222000011(10)2026: zgodny z regułami GS1.\n"
                              "Powiązania AI na etykiecie: zgodne z regułami GS1.\n",
                              0),
              0u)
        << valid.out;
}

}  // namespace
}  // namespace zelvor
