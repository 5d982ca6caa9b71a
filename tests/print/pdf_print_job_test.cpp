/*
 * Runs write_print_pdf on synthetic labels and judges it by what it leaves on disk: the pages, the
 * error text and the other files in the target folder. A test passes labels, a render callback and
 * sometimes options, then reads the PDF back through PdfTestFile or command line tools and
 * compares each checked page with compose_print_page of the same label. That comparison works
 * because rendering depends only on the pallet number, so a second render gives the same pixels.
 * The failure tests share one rule: a run that throws leaves the previous PDF byte for byte and no
 * part or lock file beside it.
 */
#include "print/pdf_test_reader.h"
#include "print/print_test_labels.h"
#include "platform/user_temp_dir.h"
#include "render/print/print_job.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <atomic>
#include <chrono>
#include <csignal>
#include <regex>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace zelvor {
namespace {

using test::numbered_labels;
using test::PdfTestFile;
using test::same_pixels;

// Small labels, one per pallet number, finishing out of order: a later page is
// often ready before an earlier one.
QImage small_label(const GeneratedLabel& label)
{
    // The delay cycles with the pallet number: pallets 1 to 5 sleep 2, 4, 1, 3 and 0 ms, so of two
    // pages started together, page 3 tends to be ready before page 2.
    std::this_thread::sleep_for(std::chrono::milliseconds((label.pallet_no * 7) % 5));
    return test::synthetic_label(240, 320, static_cast<int>(label.pallet_no));
}

// Hidden files are listed too, so a leftover with a leading dot would show. Folders are not
// listed. QDir sorts by name by default, which lets callers compare with a list in fixed order.
QStringList files_in(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// GoogleTest builds a new fixture object for each test, so each test starts with its own `dir` and
// no PDF at `target` until it writes one.
class PrintJobTest : public testing::Test {
protected:
    test::TempDataDir dir;
    // Initialised from `dir`, so it must stay declared after it: members are initialised in
    // declaration order.
    QString target = dir.file("gs1_labels_print.pdf");
    // Only its bytes are compared, so it need not be a PDF that a reader could open.
    const std::string old_pdf = "%PDF-1.4\nthe previous file\n%%EOF\n";

    void write_old_file() { test::write_file_bytes(target, old_pdf); }
    // Checks both halves of a failed run: the old bytes are unchanged, and the folder holds no
    // second file.
    void expect_old_file_alone()
    {
        EXPECT_EQ(test::read_file_bytes(target), old_pdf);
        EXPECT_EQ(files_in(dir.path()), QStringList{"gs1_labels_print.pdf"});
    }
};

struct LabelShape {
    const char* name;
    int width;
    int height;
};

// GoogleTest finds this by argument type and prints the case name in place of the raw bytes of the
// struct.
void PrintTo(const LabelShape& c, std::ostream* out)
{
    *out << c.name;
}


class PrintJobPixelsTest : public testing::TestWithParam<LabelShape> {};

TEST_P(PrintJobPixelsTest, EveryPageDecodesToTheComposedPage)
{
    const LabelShape& shape = GetParam();
    test::TempDataDir dir;
    const QString target = dir.file("out.pdf");
    const auto render = [&](const GeneratedLabel& label) {
        return test::synthetic_label(shape.width, shape.height, static_cast<int>(label.pallet_no));
    };
    const std::vector<GeneratedLabel> labels = numbered_labels(2);
    write_print_pdf(labels, render, target);

    const PdfTestFile file(test::read_file_bytes(target));
    // An ASSERT, because the loop below asks for pages 0 and 1 and makes no sense with fewer.
    ASSERT_EQ(file.pages().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(same_pixels(file.page_image(i), compose_print_page(render(labels[static_cast<std::size_t>(i)]))));
    }
}

// A page is 3508 x 2480 pixels. In the last shape two copies side by side would need 2 * 1800 =
// 3600 columns, and 2500 rows are 20 more than the page has. The names become part of the test
// names, where GoogleTest takes only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, PrintJobPixelsTest,
                         testing::Values(LabelShape{"portrait_a5", 1578, 2240}, LabelShape{"landscape", 1594, 1123},
                                         LabelShape{"odd_sizes", 1001, 777},
                                         LabelShape{"overlapping_and_clipped", 1800, 2500}),
                         [](const testing::TestParamInfo<LabelShape>& info) { return std::string(info.param.name); });

TEST_F(PrintJobTest, PagesComeInLabelOrderWhateverTheWorkersFinishFirst)
{
    const std::vector<GeneratedLabel> labels = numbered_labels(12);
    PrintJobOptions options;
    // With more than one worker and the uneven delays of small_label, pages written in order of
    // completion would soon differ from the label order checked below.
    options.worker_count = 4;
    write_print_pdf(labels, small_label, target, options);

    const PdfTestFile file(test::read_file_bytes(target));
    ASSERT_EQ(file.pages().size(), 12u);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(same_pixels(file.page_image(i), compose_print_page(small_label(labels[static_cast<std::size_t>(i)]))));
    }
}

// Compares whole files, not just pixels, so it also requires two runs over the same pages to give
// identical bytes: anything that varies from run to run, such as a creation time, would break it.
TEST_F(PrintJobTest, Rgb32LabelsGiveTheSamePages)
{
    const auto rgb888 = [](const GeneratedLabel& label) {
        return test::synthetic_label(1578, 2240, static_cast<int>(label.pallet_no));
    };
    const auto rgb32 = [&](const GeneratedLabel& label) { return rgb888(label).convertToFormat(QImage::Format_RGB32); };
    write_print_pdf(numbered_labels(2), rgb32, target);
    // Read before the second run, which writes to the same target.
    const std::string from_rgb32 = test::read_file_bytes(target);
    write_print_pdf(numbered_labels(2), rgb888, target);
    EXPECT_EQ(from_rgb32, test::read_file_bytes(target));
}

TEST_F(PrintJobTest, ThreeLabelsGiveThreeA4LandscapePagesAt300Dpi)
{
    write_print_pdf(numbered_labels(3), small_label, target);

    const test::ToolRun check = test::run_tool("qpdf", {"--check", target});
    EXPECT_EQ(check.exit_code, 0) << check.out;
    EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;

    const test::ToolRun info = test::run_tool("pdfinfo", {target});
    ASSERT_EQ(info.exit_code, 0) << info.out;
    EXPECT_NE(info.out.find("Pages:           3\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Page size:       841.92 x 595.2 pts (A4)"), std::string::npos) << info.out;

    const test::ToolRun images = test::run_tool("pdfimages", {"-list", target});
    ASSERT_EQ(images.exit_code, 0) << images.out;
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    const std::regex row(R"(\n\s*(\d+)\s+\d+\s+image\s+(\d+)\s+(\d+)\s+rgb\s+3\s+8\s+\S+\s+\S+\s+\d+\s+\d+\s+(\d+)\s+(\d+))");
    int rows = 0;
    // A match stops after the y-ppi column, so the newline that starts the next row is still there
    // for the next match. Header lines don't fit the pattern.
    for (auto it = std::sregex_iterator(images.out.begin(), images.out.end(), row); it != std::sregex_iterator();
         ++it, ++rows) {
        EXPECT_EQ((*it)[1], std::to_string(rows + 1));
        EXPECT_EQ((*it)[2], "3508");
        EXPECT_EQ((*it)[3], "2480");
        EXPECT_EQ((*it)[4], "300");
        EXPECT_EQ((*it)[5], "300");
    }
    // Needed besides the checks in the loop: with no matching row the loop body would not run at
    // all and nothing would fail.
    EXPECT_EQ(rows, 3) << images.out;
}

TEST_F(PrintJobTest, AnIndependentDecoderSeesTheSamePixels)
{
    const std::vector<GeneratedLabel> labels = numbered_labels(3);
    const auto render = [](const GeneratedLabel& label) {
        return test::synthetic_label(1578, 2240, static_cast<int>(label.pallet_no));
    };
    write_print_pdf(labels, render, target);

    // Extracts page 2 alone. The tool numbers its output from 000 whatever the page, hence the
    // file name below, and page 2 belongs to labels[1].
    const test::ToolRun extract =
        test::run_tool("pdfimages", {"-png", "-f", "2", "-l", "2", target, dir.file("extracted")});
    ASSERT_EQ(extract.exit_code, 0) << extract.out;
    const QImage extracted(dir.file("extracted-000.png"));
    ASSERT_FALSE(extracted.isNull());
    EXPECT_TRUE(same_pixels(extracted, compose_print_page(render(labels[1]))));
}

TEST_F(PrintJobTest, ReplacesTheOldFileAndLeavesNothingElse)
{
    write_old_file();
    write_print_pdf(numbered_labels(2), small_label, target);
    EXPECT_EQ(PdfTestFile(test::read_file_bytes(target)).pages().size(), 2u);
    EXPECT_EQ(files_in(dir.path()), QStringList{"gs1_labels_print.pdf"});
}

TEST_F(PrintJobTest, ReportsProgressPageByPage)
{
    std::vector<std::pair<int, int>> seen;
    PrintJobOptions options;
    // `seen` has no lock, so the test relies on progress calls not overlapping. The exact
    // comparison below also fails on a skipped, repeated or reordered page.
    options.progress = [&](int done, int total) { seen.emplace_back(done, total); };
    write_print_pdf(numbered_labels(4), small_label, target, options);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
}

TEST_F(PrintJobTest, CancelHalfwayLeavesTheOldFile)
{
    write_old_file();
    int done = 0;
    // Atomic because the render callback runs on the worker threads, while `done` is touched only
    // by the progress and cancelled callbacks and by the test itself.
    std::atomic<int> rendered = 0;
    PrintJobOptions options;
    options.worker_count = 2;
    options.progress = [&](int pages, int) { done = pages; };
    // Turns true once page 5 is reported, so a sixth report would make `done` 6 and fail the check
    // below. With two workers, at most 5 + 2 * 2 = 9 of the 40 labels may be rendered.
    options.cancelled = [&] { return done >= 5; };
    const auto render = [&](const GeneratedLabel& label) {
        ++rendered;
        return small_label(label);
    };
    EXPECT_THROW(write_print_pdf(numbered_labels(40), render, target, options), PrintJobCancelled);
    EXPECT_EQ(done, 5);
    // The workers stop too: no more than the pages in flight are rendered past the cut.
    EXPECT_LE(rendered.load(), 5 + 2 * 2);
    expect_old_file_alone();
}

TEST_F(PrintJobTest, CancelledMessageIsPolish)
{
    PrintJobOptions options;
    options.cancelled = [] { return true; };
    try {
        write_print_pdf(numbered_labels(3), small_label, target, options);
        // FAIL() returns from the test, so the folder check after the try block is reached only
        // when an error was caught.
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_STREQ(error.what(), "Generowanie PDF zostało przerwane.");
    }
    // No old file was written here, so a run cancelled from the start must leave the folder empty.
    EXPECT_TRUE(files_in(dir.path()).isEmpty());
}

struct FailingPageCase {
    const char* name;
    std::vector<int> failing;  // pallet numbers whose rendering fails
    std::string expected;
};

void PrintTo(const FailingPageCase& c, std::ostream* out)
{
    *out << c.name;
}


class PrintJobFailureTest : public testing::TestWithParam<FailingPageCase> {};

TEST_P(PrintJobFailureTest, AFailingPageLeavesTheOldFileAndNamesThePage)
{
    const FailingPageCase& c = GetParam();
    test::TempDataDir dir;
    const QString target = dir.file("gs1_labels_print.pdf");
    const std::string old_pdf = "%PDF-1.4\nold\n%%EOF\n";
    test::write_file_bytes(target, old_pdf);
    const auto render = [&](const GeneratedLabel& label) {
        // Only membership counts, not the order in the list: {9, 7} makes the same two pages fail
        // as {7, 9} would.
        for (const int pallet : c.failing)
            if (label.pallet_no == pallet)
                throw UserError("Brak klucza 'x' w sekcji 'table'.");
        return small_label(label);
    };
    try {
        write_print_pdf(numbered_labels(10), render, target);
        FAIL() << "no error";
    } catch (const UserError& error) {
        // The whole message is compared: the page number counted from 1, the total, and the
        // renderer's own text after the colon.
        EXPECT_EQ(std::string(error.what()), c.expected);
    }
    EXPECT_EQ(test::read_file_bytes(target), old_pdf);
    EXPECT_EQ(files_in(dir.path()), QStringList{"gs1_labels_print.pdf"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintJobFailureTest,
    testing::Values(
        FailingPageCase{"page_7_of_10", {7}, "Nie udało się przygotować strony 7 z 10: Brak klucza 'x' w sekcji 'table'."},
        // The first failing page in page order is the one reported, however the workers ran.
        FailingPageCase{"pages_9_and_7", {9, 7}, "Nie udało się przygotować strony 7 z 10: Brak klucza 'x' w sekcji 'table'."},
        FailingPageCase{"first_page", {1}, "Nie udało się przygotować strony 1 z 10: Brak klucza 'x' w sekcji 'table'."},
        FailingPageCase{"last_page", {10}, "Nie udało się przygotować strony 10 z 10: Brak klucza 'x' w sekcji 'table'."}),
    [](const testing::TestParamInfo<FailingPageCase>& info) { return std::string(info.param.name); });

// The renderer throws a standard exception rather than a UserError. The run must still turn it
// into a UserError that carries the page number and the what() text.
TEST_F(PrintJobTest, AnyRenderingExceptionIsReportedWithItsPage)
{
    write_old_file();
    const auto render = [](const GeneratedLabel& label) -> QImage {
        if (label.pallet_no == 2)
            throw std::out_of_range("map::at");
        return small_label(label);
    };
    try {
        write_print_pdf(numbered_labels(3), render, target);
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_STREQ(error.what(), "Nie udało się przygotować strony 2 z 3: map::at");
    }
    expect_old_file_alone();
}

TEST_F(PrintJobTest, AFullDiskLeavesTheOldFileAndSaysWhy)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no per-process file size limit to stand in for a full disk";
#else
    write_old_file();
    // A file size limit stands in for a full disk: writing past it fails with EFBIG.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Only with the signal ignored does the write return an
    // error that the run can report.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // 150 * 1024 = 153600 bytes, less than one of the pages below. Only the soft limit is lowered,
    // so the process may raise it again afterwards.
    limited.rlim_cur = 150 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string message;
    try {
        // Noisy full-size labels: a few hundred kilobytes per page.
        write_print_pdf(numbered_labels(6),
                        [](const GeneratedLabel& label) { return test::synthetic_label(1594, 2240, static_cast<int>(label.pallet_no)); },
                        target);
    } catch (const UserError& error) {
        // Only stored here, and checked after the limit is lifted. If nothing is thrown the
        // message stays empty and the checks below fail; a FAIL() inside the try would return with
        // the limit still set.
        message = error.what();
    }
    // The limit and the signal handler belong to the whole process, so they are restored before
    // anything else is checked or any later test writes a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_handler);

    // rfind with start position 0 can match only at the beginning, so a result of 0 means the
    // message starts with this text.
    EXPECT_EQ(message.rfind("Nie udało się zapisać pliku PDF „" + QDir::toNativeSeparators(target).toStdString() + "”: ", 0), 0u)
        << message;
    EXPECT_NE(message.find("”: plik jest za duży."), std::string::npos) << message;  // EFBIG, in Polish
    expect_old_file_alone();
#endif
}

TEST_F(PrintJobTest, AMissingFolderIsNamed)
{
    const QString missing = dir.file("no such folder/out.pdf");
    try {
        write_print_pdf(numbered_labels(1), small_label, missing);
        FAIL() << "no error";
    } catch (const UserError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("Nie udało się zapisać pliku PDF „" + QDir::toNativeSeparators(missing).toStdString() + "”: ", 0), 0u)
            << message;
        EXPECT_NE(message.find("katalog nie istnieje"), std::string::npos) << message;
    }
    EXPECT_TRUE(files_in(dir.path()).isEmpty());
}

#ifdef _WIN32
// On Windows a PDF viewer holds the file it shows open; the next run must say so.
TEST_F(PrintJobTest, APdfHeldOpenByAViewerIsNamedAsInUse)
{
    write_old_file();
    // Share mode 0 refuses any other open of the file while the handle lives, which makes the
    // run's replacement of the target fail.
    const HANDLE held = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(target).utf16()), GENERIC_READ,
                                    0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::string message;
    try {
        write_print_pdf(numbered_labels(2), small_label, target);
    } catch (const UserError& error) {
        message = error.what();
    }
    // Closed before the checks, since expect_old_file_alone has to open the target itself.
    CloseHandle(held);
    EXPECT_NE(message.find("”: plik jest otwarty w innym programie (np. w przeglądarce PDF). Zamknij go i spróbuj "
                           "ponownie."),
              std::string::npos)
        << message;
    expect_old_file_alone();
}
#endif

TEST_F(PrintJobTest, ATargetThatCannotBeReplacedLeavesNoTemporaryFile)
{
    // A folder put in the target's place while the pages are written: the final rename fails.
    PrintJobOptions options;
    // The folder appears after page 1 of 2, when the run has already begun, so a check of the
    // target made only at the start would not notice it.
    options.progress = [this](int done, int) {
        if (done == 1) {
            // ASSERT_TRUE returns from this lambda only, not from the test.
            ASSERT_TRUE(QDir(dir.path()).mkdir("gs1_labels_print.pdf"));
        }
    };
    try {
        write_print_pdf(numbered_labels(2), small_label, target, options);
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()), "Nie udało się zastąpić pliku PDF „" +
                                                 QDir::toNativeSeparators(target).toStdString() +
                                                 "”: to jest katalog, a nie plik.");
    }
    // files_in skips folders, so the one now at the target doesn't count, and an empty list means
    // that no part or lock file is left.
    EXPECT_TRUE(files_in(dir.path()).isEmpty());
    EXPECT_TRUE(QFileInfo(target).isDir());
}

// A lock file as a run writes it, but of a process that no longer lives.
void write_lock_of_a_dead_run(const QString& lock_path)
{
    QByteArray contents;
    {
        QLockFile lock(lock_path);
        ASSERT_TRUE(lock.tryLock(0));
        // Read while the lock is held: the QLockFile destructor at the end of this block unlocks
        // and removes the file.
        contents = QByteArray::fromStdString(test::read_file_bytes(lock_path));
    }
    // QLockFile writes the process id on the first line. Only that line is replaced, so
    // "4242\nname\nhost\n" becomes "999999999\nname\nhost\n", and the rest still describes this
    // machine. The number is above the largest process id Linux gives out.
    contents = "999999999" + contents.mid(contents.indexOf('\n'));
    test::write_file_bytes(lock_path, contents.toStdString());
}

// Cleanup goes by two things: the name must belong to this target, and a lock file must exist
// whose process is dead. Each file below fails one of these conditions, except k2 with its lock
// and the lone k4 lock, which must go.
TEST_F(PrintJobTest, PartFilesOfKilledRunsAreRemovedOthersStay)
{
    // Named as a run names its part file, but with no lock file: another program's.
    const QString without_lock = target + ".k1.part";
    const QString killed_with_stale_lock = target + ".k2.part";
    const QString running = target + ".r1.part";
    const QString other_target = dir.file("other.pdf.k3.part");
    // A store in the same folder whose name starts with the PDF's, mid-write.
    const QString store_part = dir.file("gs1_labels_print.pdf.json.s1.part");
    for (const QString& part : {without_lock, killed_with_stale_lock, running, other_target, store_part})
        test::write_file_bytes(part, "%PDF-1.4\nhalf a file");
    write_lock_of_a_dead_run(killed_with_stale_lock + ".lock");
    QLockFile running_lock(running + ".lock");  // a run in progress, here in this process
    // A timeout of 0 tries once without waiting. Both lock objects live to the end of the test, so
    // their files count as held during the run.
    ASSERT_TRUE(running_lock.tryLock(0));
    // Locks whose part file is gone: of a run killed after removing it (stale), of
    // a run that has not written it yet (held), and a dead run's of another target.
    write_lock_of_a_dead_run(target + ".k4.part.lock");
    QLockFile starting_lock(target + ".r2.part.lock");
    ASSERT_TRUE(starting_lock.tryLock(0));
    write_lock_of_a_dead_run(dir.file("other.pdf.k5.part.lock"));

    write_print_pdf(numbered_labels(1), small_label, target);
    // Ten files exist before the run: five parts and five locks. The k2 part, its lock and the k4
    // lock go, the new PDF comes, and eight remain, in the name order files_in returns.
    EXPECT_EQ(files_in(dir.path()),
              (QStringList{"gs1_labels_print.pdf", "gs1_labels_print.pdf.json.s1.part", "gs1_labels_print.pdf.k1.part",
                           "gs1_labels_print.pdf.r1.part", "gs1_labels_print.pdf.r1.part.lock",
                           "gs1_labels_print.pdf.r2.part.lock", "other.pdf.k3.part", "other.pdf.k5.part.lock"}));
}

// An empty batch is an error, not a PDF without pages, and it must not cost the user the previous
// file.
TEST_F(PrintJobTest, NoLabelsNoFile)
{
    write_old_file();
    EXPECT_THROW(write_print_pdf({}, small_label, target), UserError);
    expect_old_file_alone();
}

TEST(PrintJobPaths, DefaultFileIsInTheUsersOwnTemporaryFolder)
{
    EXPECT_EQ(default_print_pdf_path(), user_temp_dir() + "/gs1_labels_print.pdf");
    // The slash is part of the prefix, so a sibling folder whose name merely begins like the
    // temporary folder's would not pass.
    EXPECT_TRUE(default_print_pdf_path().startsWith(QDir::tempPath() + "/"));
}

}  // namespace
}  // namespace zelvor
