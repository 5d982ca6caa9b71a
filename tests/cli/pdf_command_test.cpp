// zelvor-gs1-cli pdf: the batch of a recipient as "Generuj" and "Generuj PDF" make it.

#include "print/pdf_test_reader.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using test::CliResult;
using test::PdfTestFile;

class PdfCommand : public testing::Test {
protected:
    CliResult pdf(const QStringList& options, const QStringList& environment = {})
    {
        return test::run_cli(QStringList{"--data-dir", data_dir.path(), "pdf"} + options,
                             QStringList{"XDG_RUNTIME_DIR=" + runtime_dir.path()} + environment);
    }

    QStringList files_in(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    test::TempDataDir data_dir;
    test::TempDataDir out_dir;
    test::TempDataDir runtime_dir;
};

TEST_F(PdfCommand, WritesTheDefaultBatchWhereAskedAndPrintsThePath)
{
    const QString target = out_dir.file("truck.pdf");
    const CliResult result = pdf({"--recipient", "Molkerei Kelvardin eG", "--output", target});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, QDir::toNativeSeparators(target).toStdString() + "\n");
    // No progress when standard error is not a terminal; the symbols read back
    // (Kod 1 and Kod 2 once, the SSCC of each of the three pallets), and the SSCCs printed.
    EXPECT_EQ(result.err, "Kody odczytane: 5\nWydrukowano SSCC 059011112222000011–059011112222000035 (palety 1–3).\n");
    const PdfTestFile file(test::read_file_bytes(target));
    EXPECT_EQ(file.pages().size(), 3u);
    EXPECT_EQ(file.page_image(0).size(), QSize(3508, 2480));
    EXPECT_EQ(files_in(out_dir.path()), QStringList{"truck.pdf"});
}

TEST_F(PdfCommand, FieldsChangeTheBatch)
{
    const QString target = out_dir.file("five.pdf");
    const CliResult result =
        pdf({"--recipient", "ruvo", "--field", "pallets=5", "--field", "sscc_start=40", "--output", target});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(PdfTestFile(test::read_file_bytes(target)).pages().size(), 5u);
}

TEST_F(PdfCommand, RelativeOutputIsPrintedInFull)
{
    const CliResult result = [&] {
        // Run inside out_dir so that the relative name lands there.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(out_dir.path());
        CliResult r = pdf({"--recipient", "Molkerei Kelvardin eG", "--field", "pallets=1", "--output", "one.pdf"});
        QDir::setCurrent(previous);
        return r;
    }();
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, QDir::toNativeSeparators(QDir(out_dir.path()).absoluteFilePath("one.pdf")).toStdString() + "\n");
    EXPECT_TRUE(QFileInfo::exists(out_dir.file("one.pdf")));
}

TEST_F(PdfCommand, WithoutOutputTheFileGoesToTheTemporaryDirectory)
{
#ifdef Q_OS_WIN
    const QString temp_variable = "TMP=";  // Windows reads TMP before TEMP
#else
    const QString temp_variable = "TMPDIR=";
#endif
    const CliResult result =
        pdf({"--recipient", "Molkerei Kelvardin eG", "--field", "pallets=1"}, {temp_variable + out_dir.path()});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const QString expected = out_dir.file("gs1_labels_print.pdf");
    EXPECT_EQ(result.out, QDir::toNativeSeparators(expected).toStdString() + "\n");
    EXPECT_EQ(PdfTestFile(test::read_file_bytes(expected)).pages().size(), 1u);
}

struct FailureCase {
    const char* name;
    QStringList options;
    std::string message_start;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class PdfCommandFailure : public PdfCommand, public testing::WithParamInterface<FailureCase> {};

TEST_P(PdfCommandFailure, PrintsTheMessageExitsWithOneAndKeepsTheOldFile)
{
    const FailureCase& c = GetParam();
    const QString target = out_dir.file("old.pdf");
    const std::string old_pdf = "%PDF-1.4\nprevious\n%%EOF\n";
    test::write_file_bytes(target, old_pdf);
    const CliResult result = pdf(c.options + QStringList{"--output", target});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(c.message_start, 0), 0u) << result.err;
    EXPECT_EQ(test::read_file_bytes(target), old_pdf);
    EXPECT_EQ(files_in(out_dir.path()), QStringList{"old.pdf"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PdfCommandFailure,
    testing::Values(
        FailureCase{"unknown_recipient", {"--recipient", "Nobody"},
                    "Nie ma odbiorcy o nazwie „Nobody” w recipients.json."},
        FailureCase{"no_pallets", {"--recipient", "Molkerei Kelvardin eG", "--field", "pallets=0"},
                    "Pole „Palety”: liczba palet musi wynosić co najmniej 1, a jest 0.\n"},
        FailureCase{"date_not_a_date", {"--recipient", "Molkerei Kelvardin eG", "--field", "date=jutro"},
                    "Niepoprawny format daty. Użyj np. DD.MM.YYYY albo YYYY-MM-DD.\n"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(PdfCommand, AFolderThatDoesNotExistIsNamed)
{
    const QString target = out_dir.file("missing/out.pdf");
    const CliResult result = pdf({"--recipient", "Molkerei Kelvardin eG", "--output", target});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err.rfind("Nie udało się zapisać pliku PDF „" + QDir::toNativeSeparators(target).toStdString() + "”: ", 0),
              0u)
        << result.err;
}

TEST_F(PdfCommand, WithoutRecipientIsAUsageError)
{
    const CliResult result = pdf({"--output", out_dir.file("x.pdf")});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err.find("Użycie:"), std::string::npos) << result.err;
    EXPECT_TRUE(files_in(out_dir.path()).isEmpty());
}

}  // namespace
}  // namespace zelvor
