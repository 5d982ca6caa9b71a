/*
 * Turns already compressed page images into a PDF byte stream, passed to a sink strictly forwards
 * and never revisited. Every byte goes through write_bytes, whose running count gives each object
 * its offset for the closing cross-reference table. The constructor writes what all pages share,
 * add_page then appends an image object and a page object per call, and finish must come last
 * because its table covers only objects begun before it. Objects are written one after another,
 * never nested, so each must be closed before the next begins.
 */
#include "render/print/pdf_writer.h"

#include <cstdio>
#include <stdexcept>

namespace zelvor {

namespace {

// Fixed numbers let objects refer to each other before they are written: the catalog and every
// page name object 2, which finish writes near the end.
constexpr int CATALOG_OBJECT = 1;
constexpr int PAGES_OBJECT = 2;
constexpr int CONTENT_OBJECT = 3;

std::string ref(int object)
{
    return std::to_string(object) + " 0 R";
}

}  // namespace

std::string pdf_literal_string(const std::string& text)
{
    // Iterating as unsigned char keeps bytes above 0x7F from turning negative, which would break
    // both the range test and the octal output.
    std::string out = "(";
    for (const unsigned char c : text) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c > 0x7E) {
            char escaped[5];
            // Always three digits, so a digit that follows in the text is not read as part of the
            // escape: a newline before "1" becomes \0121.
            std::snprintf(escaped, sizeof escaped, "\\%03o", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + ")";
}

std::string pdf_points(int pixels, int dpi)
{
    // Hundredths of a point, exact for the sizes in use (3508 px at 300 dpi: 841.92).
    const long long hundredths = (static_cast<long long>(pixels) * 7200 + dpi / 2) / dpi;
    std::string text = std::to_string(hundredths / 100);
    const int fraction = static_cast<int>(hundredths % 100);
    if (fraction != 0) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02d", fraction);
        std::string tail = digits;
        // Only a trailing zero goes: 2480 px at 300 dpi gives 59520 hundredths, fraction "20", so
        // "595.2"; a fraction of 5 stays "05".
        if (tail.back() == '0')
            tail.pop_back();
        text += "." + tail;
    }
    return text;
}

PdfWriter::PdfWriter(PdfByteSink sink, PdfImagePageFormat format)
    : sink_(std::move(sink)), format_(std::move(format))
{
    if (format_.width <= 0 || format_.height <= 0 || format_.dpi <= 0)
        throw std::invalid_argument("PdfWriter: page size and resolution must be positive");
    const std::string width = pdf_points(format_.width, format_.dpi);
    const std::string height = pdf_points(format_.height, format_.dpi);
    media_box_ = "[0 0 " + width + " " + height + "]";

    // The second line's high bytes mark the file as binary for transfer programs.
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    // Reserves the slots of the three fixed objects, so the first begin_object call hands out
    // number 4.
    object_offsets_.resize(CONTENT_OBJECT, 0);

    object_offsets_[CATALOG_OBJECT - 1] = offset_;
    write("1 0 obj\n<< /Type /Catalog /Pages " + ref(PAGES_OBJECT) + " >>\nendobj\n");

    // The matrix stretches the image's unit square over the whole page. /Im0 is looked up in each
    // page's own resources, which is how one content stream can draw a different image on every
    // page.
    const std::string content = "q\n" + width + " 0 0 " + height + " 0 0 cm\n/Im0 Do\nQ\n";
    object_offsets_[CONTENT_OBJECT - 1] = offset_;
    // /Length counts the content alone; the line break before endstream lies outside it.
    write("3 0 obj\n<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
          "\nendstream\nendobj\n");
}

int PdfWriter::begin_object()
{
    // The offset must be taken before the header is written, as the table points at the object's
    // number.
    object_offsets_.push_back(offset_);
    const int number = static_cast<int>(object_offsets_.size());
    write(std::to_string(number) + " 0 obj\n");
    return number;
}

void PdfWriter::add_page(std::span<const std::uint8_t> encoded_image, const std::string& colour_space)
{
    std::string colour_space_value = colour_space;
    if (colour_space.empty() || colour_space.front() != '/') {
        // Keyed by the full text, so pages with an identical palette share one object. It is
        // written here, before the image object is opened.
        auto [it, added] = colour_space_objects_.emplace(colour_space, 0);
        if (added) {
            it->second = begin_object();
            write(colour_space + "\nendobj\n");
        }
        colour_space_value = ref(it->second);
    }
    const int image = begin_object();
    write("<< /Type /XObject /Subtype /Image /Width " + std::to_string(format_.width) + " /Height " +
          std::to_string(format_.height) + " /ColorSpace " + colour_space_value + " /BitsPerComponent 8 /Filter " +
          format_.filter + " /Length " + std::to_string(encoded_image.size()) + " >>\nstream\n");
    write_bytes(encoded_image.data(), encoded_image.size());
    write("\nendstream\nendobj\n");

    const int page = begin_object();
    write("<< /Type /Page /Parent " + ref(PAGES_OBJECT) + " /MediaBox " + media_box_ +
          " /Resources << /XObject << /Im0 " + ref(image) + " >> >> /Contents " + ref(CONTENT_OBJECT) +
          " >>\nendobj\n");
    page_objects_.push_back(page);
}

void PdfWriter::finish(const std::string& title, const std::string& producer)
{
    // Fills the slot reserved in the constructor; only now are all page numbers known.
    object_offsets_[PAGES_OBJECT - 1] = offset_;
    std::string kids;
    kids.reserve(page_objects_.size() * 10);
    for (std::size_t i = 0; i < page_objects_.size(); ++i) {
        if (i > 0)
            kids += (i % 10 == 0) ? "\n" : " ";
        kids += ref(page_objects_[i]);
    }
    write("2 0 obj\n<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(page_objects_.size()) +
          " >>\nendobj\n");

    // Has to precede the table, since it adds an entry to object_offsets_.
    const int info = begin_object();
    write("<< /Title " + pdf_literal_string(title) + " /Producer " + pdf_literal_string(producer) +
          " >>\nendobj\n");

    const std::uint64_t xref_offset = offset_;
    // One more than the objects written, for the free entry 0 that heads the table.
    const std::size_t size = object_offsets_.size() + 1;
    std::string table = "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f\r\n";
    for (const std::uint64_t object_offset : object_offsets_) {
        char entry[21];
        // Readers seek by entry number, so each entry is exactly 20 bytes: 10 digits, space, 5
        // digits, space, "n" and a two-byte line end. The buffer's 21st byte is the terminator.
        std::snprintf(entry, sizeof entry, "%010llu 00000 n\r\n", static_cast<unsigned long long>(object_offset));
        table += entry;
    }
    write(table);
    write("trailer\n<< /Size " + std::to_string(size) + " /Root " + ref(CATALOG_OBJECT) + " /Info " + ref(info) +
          " >>\nstartxref\n" + std::to_string(xref_offset) + "\n%%EOF\n");
}

void PdfWriter::write(std::string_view text)
{
    write_bytes(text.data(), text.size());
}

void PdfWriter::write_bytes(const void* data, std::size_t size)
{
    sink_(static_cast<const char*>(data), size);
    // Advances only once the sink has returned; if it throws, the bytes are not counted.
    offset_ += size;
}

}  // namespace zelvor
