#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zelvor {
namespace {

using Json = nlohmann::ordered_json;
using test::CliResult;

// The program under test, with its own runtime folder, so that the toolkit has
// nothing to warn about on standard error.
CliResult run_cli(const QStringList& args)
{
    static const test::TempDataDir runtime_dir;
    return test::run_cli(args, {"XDG_RUNTIME_DIR=" + runtime_dir.path()});
}

class LabelsCommand : public ::testing::Test {
protected:
    CliResult labels(const QStringList& options)
    {
        return run_cli(QStringList{"--data-dir", data_dir.path(), "labels"} + options);
    }

    test::TempDataDir data_dir;
};

const char* const DEFAULT_SSCCS[] = {"059011112222000011", "059011112222000028", "059011112222000035"};

TEST_F(LabelsCommand, ListsTheDefaultBatchAsJson)
{
    const CliResult result = labels({});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    ASSERT_FALSE(result.out.empty());
    EXPECT_EQ(result.out.back(), '\n');
    const Json list = Json::parse(result.out);
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 3u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        Json expected = Json::object();
        expected["pallet_no"] = i + 1;
        expected["code_1_hri"] = "(400)BA2236104(37)00001360(11)260313";
        expected["code_2_hri"] = "(02)05901111222204(10)06(3103)527500";
        expected["sscc_hri"] = std::string("(00)") + DEFAULT_SSCCS[i];
        expected["sscc_raw"] = DEFAULT_SSCCS[i];
        EXPECT_EQ(list[i].dump(), expected.dump());  // member order included
    }
    EXPECT_EQ(result.out, list.dump(2) + "\n");
}

TEST_F(LabelsCommand, AppliesFieldOverridesAsTheFormWould)
{
    const CliResult comma = labels({"--field", "weight=527,5"});
    ASSERT_EQ(comma.exit_code, 0) << comma.err;
    EXPECT_EQ(comma.out, labels({}).out);

    const CliResult changed = labels({"--field", "order= BA-1/Z ", "--field", "pallets=1", "--field",
                                      "sscc_start=41", "--field", "batch=A=B", "--field", "weight=0.0004"});
    ASSERT_EQ(changed.exit_code, 0) << changed.err;
    const Json list = Json::parse(changed.out);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["code_1_hri"], "(400)BA-1/Z(37)00001360(11)260313");
    // Never rounded: a weight (3103) can't hold takes the (310n) that holds it.
    EXPECT_EQ(list[0]["code_2_hri"], "(02)05901111222204(10)A=B(3104)000004");
    EXPECT_EQ(list[0]["sscc_raw"], "059011112222000417");

    const CliResult heavy = labels({"--field", "weight=1234.5", "--field", "ean=96385074", "--field", "date=00.03.2026"});
    ASSERT_EQ(heavy.exit_code, 0) << heavy.err;
    EXPECT_EQ(Json::parse(heavy.out)[0]["code_2_hri"], "(02)00000096385074(10)06(3101)012345");
    EXPECT_EQ(Json::parse(heavy.out)[0]["code_1_hri"], "(400)BA2236104(37)00001360(11)260300");
}

TEST_F(LabelsCommand, NoPalletsAreRefused)
{
    const CliResult result = labels({"--field", "pallets=0"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Pole „Palety”: liczba palet musi wynosić co najmniej 1, a jest 0.\n");
}

TEST_F(LabelsCommand, ReportsTheSystemsMessageAndExits1)
{
    const std::pair<QStringList, std::string> cases[] = {
        {{"--field", "qty=1360.0"}, "Niepoprawna ilość na palecie: „1360.0”. Wpisz liczbę całkowitą."},
        {{"--field", "qty=x", "--field", "weight=1.234,5"}, "Niepoprawna waga netto: „1.234,5”. Wpisz liczbę, np. 527,5."},
        {{"--field", "date=31.02.2026"}, "31.02.2026: w 2026 roku luty ma 28 dni."},
        {{"--field", "date=29.02.2026"}, "29.02.2026: w 2026 roku luty ma 28 dni."},
        {{"--field", "date=2026.02.28"}, "Niepoprawny format daty. Użyj np. DD.MM.YYYY albo YYYY-MM-DD."},
        {{"--field", "weight=1000.0001"},
         "Pole „Nettowicht (kg) pro Palette” (AI 310n): 1000,0001 kg ma 4 miejsca po przecinku, a przy tej wadze "
         "zmieszczą się najwyżej 2."},
        {{"--field", "weight=1000000"}, "Pole „Nettowicht (kg) pro Palette” (AI 310n): najwyżej 999999 kg, jest 1000000 kg."},
        {{"--field", "qty=100000000"}, "Pole „Stück pro Palette” (AI 37): najwyżej 8 cyfr (99999999), jest 100000000."},
        {{"--field", "batch=ABCDEFGHIJKLMNOPQRSTU"}, "Pole „Auftrags-Nr” (AI 10): najwyżej 20 znaków, jest 21."},
        {{"--field", "batch="}, "Pole „Auftrags-Nr” (AI 10): nie może być puste."},
        {{"--field", "order= ŁÓDŹ-1 "},
         "Pole „Bestellnummer” (AI 400): znaki spoza zestawu znaków GS1 (zestaw 82): „Ł” na pozycji 1, „Ó” na "
         "pozycji 2, „Ź” na pozycji 4."},
        {{"--field", "order=BA#1"},
         "Pole „Bestellnummer” (AI 400): znak „#” na pozycji 3 jest spoza zestawu znaków GS1 (zestaw 82)."},
        {{"--field", "ean=05901111222205"}, "EAN 05901111222205: zła cyfra kontrolna, powinna być 4."},
        {{"--field", "ean=590111122220412"}, "Pole „EAN” (AI 02): GTIN ma 8, 12, 13 albo 14 cyfr, a tu jest ich 15."},
        {{"--field", "prefix=1234567890123456", "--field", "sscc_start=9", "--field", "pallets=2"},
         "sscc_prefix + sscc_serial_start jest za długie. Razem przed cyfrą kontrolną musi wyjść dokładnie 17 cyfr."},
        {{"--recipient", "Nobody"}, "Nie ma odbiorcy o nazwie „Nobody” w recipients.json."},
    };
    for (const auto& [options, message] : cases) {
        SCOPED_TRACE(message);
        const CliResult result = labels(options);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, message + "\n");
    }
}

TEST_F(LabelsCommand, AWrongCallPrintsTheUsageAndExits2)
{
    const QStringList cases[] = {
        {"--field", "colour=red"}, {"--field", "qty"}, {"--field"}, {"--recipient"}, {"--pallets", "3"},
    };
    for (const QStringList& options : cases) {
        SCOPED_TRACE(options.join(' ').toStdString());
        const CliResult result = labels(options);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("Użycie: zelvor-gs1-cli"), std::string::npos);
    }
}

TEST_F(LabelsCommand, TheKelvardinRecipientGivesTheDefaultLabels)
{
    const CliResult result = labels({"--recipient", "Molkerei Kelvardin eG"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const Json list = Json::parse(result.out);
    ASSERT_EQ(list.size(), 3u);
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i]["sscc_raw"], DEFAULT_SSCCS[i]);
    EXPECT_EQ(list[0]["code_2_hri"], "(02)05901111222204(10)06(3103)527500");
}

TEST_F(LabelsCommand, TheRuvoRecipientTakesTheBatchFromTheSerial)
{
    const CliResult result = labels({"--recipient", "ruvo", "--field", "serial=7788", "--field", "batch=99"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const Json list = Json::parse(result.out);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0]["code_2_hri"], "(02)05901111222204(10)7788(3103)527500");
}

class BarcodeCommand : public ::testing::Test {
protected:
    CliResult barcode(const QStringList& options)
    {
        return run_cli(QStringList{"--data-dir", data_dir.path(), "barcode"} + options);
    }

    test::TempDataDir data_dir;
    test::TempDataDir out_dir;
};

TEST_F(BarcodeCommand, WritesTheSymbolAsPng)
{
    struct Case {
        QStringList options;
        std::string element_string;
        int width;
        int height;
    };
    const Case cases[] = {
        // (11 * 20 + 46 + 2 * 10) * 2 pixels with the defaults
        {{"--data", "00059011112222000011"}, "00059011112222000011", 572, 90},
        {{"--data", "00059011112222000011", "--scale", "3", "--quiet-zone", "4", "--bar-height", "50"},
         "00059011112222000011", 822, 50},
        {{"--data", "400BA2236104ñ370000136011260313", "--scale", "1"}, "400BA2236104ñ370000136011260313",
         11 * 31 + 46 + 20, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element_string);
        const QString path = out_dir.file("symbol.png");
        QFile::remove(path);
        const CliResult result = barcode(c.options + QStringList{"--output", path});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const QImage image(path, "PNG");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
        const test::DecodedSymbol symbol = test::decode_symbol(image);
        ASSERT_TRUE(symbol.found);
        EXPECT_EQ(symbol.symbology_identifier, "]C1");
        EXPECT_EQ(symbol.text, test::with_group_separators(c.element_string));
    }
}

TEST_F(BarcodeCommand, AFailureWritesNothing)
{
    const QString fresh = out_dir.file("fresh.png");
    const QString existing = out_dir.file("existing.png");
    test::write_file_bytes(existing, "old contents");
    const std::pair<QStringList, std::string> cases[] = {
        {{"--data", "400BAą", "--output", fresh}, "Znak spoza Code128-B: 'ą'"},
        {{"--data", "400BA\t1", "--output", existing}, "Znak spoza Code128-B: '\\t'"},
        {{"--data", "10AB", "--scale", "-1", "--output", existing}, "Skala kodu kreskowego nie może być ujemna: -1."},
        {{"--data", "10AB", "--scale", "0", "--output", fresh},
         "Kod kreskowy nie ma ani jednego piksela (skala lub wysokość 0), więc nie zapisano pliku „" +
             QDir::toNativeSeparators(fresh).toStdString() + "”."},
    };
    for (const auto& [options, message] : cases) {
        SCOPED_TRACE(message);
        const CliResult result = barcode(options);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, message + "\n");
        EXPECT_FALSE(QFileInfo::exists(fresh));
        EXPECT_EQ(test::read_file_bytes(existing), "old contents");
    }
}

TEST_F(BarcodeCommand, AnUnwritablePlaceIsNamedInTheMessage)
{
    const QString path = out_dir.file("no-such-folder/symbol.png");
    const CliResult result = barcode({"--data", "10AB", "--output", path});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "Nie można zapisać pliku „" + QDir::toNativeSeparators(path).toStdString() +
                              "”: katalog nie istnieje.\n");
    EXPECT_FALSE(QFileInfo::exists(path));
    const QStringList left = QDir(out_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
}

TEST_F(BarcodeCommand, AWrongCallPrintsTheUsageAndExits2)
{
    const QString path = out_dir.file("symbol.png");
    const QStringList cases[] = {
        {"--output", path},
        {"--data", "10AB"},
        {"--data", "10AB", "--output", path, "--scale", "two"},
        {"--data", "10AB", "--output", path, "--colour", "red"},
        {"--data"},
    };
    for (const QStringList& options : cases) {
        SCOPED_TRACE(options.join(' ').toStdString());
        const CliResult result = barcode(options);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_NE(result.err.find("Użycie: zelvor-gs1-cli"), std::string::npos);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

}  // namespace
}  // namespace zelvor
