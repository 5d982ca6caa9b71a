/*
 * Tests PdfWriter by writing small documents into a string and reading them back, with PdfTestFile
 * for structure and pixels and the qpdf tool for validity. write_document supplies the bytes: it
 * passes one-colour images to the writer, whose callback appends to the string. The page's index
 * sets its red value, so a page out of place shows in its pixels. The last tests compare text
 * escaping and number formatting with literal strings.
 */
#include "print/pdf_test_reader.h"
#include "render/print/pdf_run_length.h"
#include "render/print/pdf_writer.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

// A tiny image stream with the print filter chain: w x h pixels of one colour.
std::vector<std::uint8_t> flate_run_length_image(int width, int height, std::uint8_t r, std::uint8_t g,
                                                 std::uint8_t b)
{
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {r, g, b});
    std::vector<std::uint8_t> code;
    append_pdf_run_length(pixels, code);
    // Run-length coding comes first and deflate second, the reverse of the order in which the
    // reader undoes them; its decoder throws without this marker.
    code.push_back(PDF_RUN_LENGTH_END);
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
    std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(compressor, code.size()));
    // The arguments are evaluated before resize runs, so the compressor gets the full bound and
    // the buffer is then cut to the bytes used.
    out.resize(libdeflate_zlib_compress(compressor, code.data(), code.size(), out.data(), out.size()));
    libdeflate_free_compressor(compressor);
    return out;
}

std::string write_document(int pages)
{
    std::string bytes;
    PdfWriter writer([&](const char* data, std::size_t size) { bytes.append(data, size); },
                     PdfImagePageFormat{8, 4, 72, "[/FlateDecode /RunLengthDecode]"});
    // Three pages get red 0, 40 and 80; from i = 7 on the cast would wrap, 280 to 24.
    for (int i = 0; i < pages; ++i)
        writer.add_page(flate_run_length_image(8, 4, static_cast<std::uint8_t>(40 * i), 0, 200));
    writer.finish("Etykiety (GS1) \\ test", "Zelvor GS1");
    EXPECT_EQ(writer.bytes_written(), bytes.size());
    EXPECT_EQ(writer.page_count(), pages);
    return bytes;
}

TEST(PdfWriter, CrossReferenceTablePointsAtEveryObject)
{
    const std::string bytes = write_document(3);
    const test::PdfTestFile file(bytes);  // checks each offset and each 20-byte entry
    // Catalog, page tree, shared content, two objects per page, document information.
    EXPECT_EQ(file.size_in_trailer(), 1 + 3 + 2 * 3 + 1);
    // 10 against 11 in /Size, as the reader leaves out object 0.
    EXPECT_EQ(file.object_offsets().size(), 3u + 2u * 3u + 1u);
    EXPECT_EQ(bytes.rfind("%PDF-1.4\n", 0), 0u);
    EXPECT_NE(file.dictionary(file.root()).find("/Type /Catalog"), std::string::npos);
}

TEST(PdfWriter, PagesInOrderWithTheirImages)
{
    const test::PdfTestFile file(write_document(3));
    const std::vector<int> pages = file.pages();
    ASSERT_EQ(pages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string page = file.dictionary(pages[static_cast<std::size_t>(i)]);
        EXPECT_NE(page.find("/MediaBox [0 0 8 4]"), std::string::npos) << page;
        const QImage image = file.page_image(i);
        ASSERT_EQ(image.size(), QSize(8, 4));
        EXPECT_EQ(image.pixel(5, 3), qRgb(40 * i, 0, 200));
    }
    // One content stream serves every page: the image scaled to the whole page.
    const int content = test::PdfTestFile::reference_after(file.dictionary(pages[0]), "/Contents ");
    // The matrix stretches the unit square that a PDF image fills to 8 x 4 points, the page size
    // at 72 dpi.
    EXPECT_EQ(file.stream(content), "q\n8 0 0 4 0 0 cm\n/Im0 Do\nQ\n");
}

TEST(PdfWriter, PassesQpdfCheckWithoutWarnings)
{
    test::TempDataDir dir;
    const QString path = dir.file("writer.pdf");
    test::write_file_bytes(path, write_document(4));
    const test::ToolRun check = test::run_tool("qpdf", {"--check", path});
    EXPECT_EQ(check.exit_code, 0) << check.out;
    EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos) << check.out;
}

TEST(PdfWriter, DocumentInformationIsEscaped)
{
    const std::string bytes = write_document(1);
    EXPECT_NE(bytes.find("/Title (Etykiety \\(GS1\\) \\\\ test)"), std::string::npos);
    // Bytes outside ASCII become octal escapes of the UTF-8 text: Ł is C5 81, hence \305\201,
    // while d stays as it is.
    EXPECT_EQ(pdf_literal_string("Łódź"), "(\\305\\201\\303\\263d\\305\\272)");
}

TEST(PdfWriter, PointsAtTheResolution)
{
    // Pixels times 72 over the resolution, 3508 * 72 / 300 = 841.92, written without trailing
    // zeros.
    EXPECT_EQ(pdf_points(3508, 300), "841.92");
    EXPECT_EQ(pdf_points(2480, 300), "595.2");
    EXPECT_EQ(pdf_points(300, 300), "72");
    EXPECT_EQ(pdf_points(8, 72), "8");
}

}  // namespace
}  // namespace zelvor
