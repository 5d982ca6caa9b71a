#pragma once
// A small PDF writer for pages that each carry one full-page image. Objects
// go out as their pages arrive; the page tree, the document information and the
// cross-reference table follow at the end, so no page is kept once written.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace zelvor {

struct PdfImagePageFormat {
    int width = 0;   // pixels
    int height = 0;  // pixels
    int dpi = 300;
    std::string filter;  // the /Filter value of the image streams, e.g. "[/FlateDecode /RunLengthDecode]"
};

// Receives the file's bytes in order; reports a failure by throwing.
using PdfByteSink = std::function<void(const char* data, std::size_t size)>;

class PdfWriter {
public:
    // Writes the header, the catalog and the content stream that all pages share.
    PdfWriter(PdfByteSink sink, PdfImagePageFormat format);

    // Appends one page whose image stream holds `encoded_image` (already filtered),
    // 8 bits per component in `colour_space` (a /ColorSpace value). A colour space
    // longer than a name (an Indexed palette) is written once and shared by reference.
    void add_page(std::span<const std::uint8_t> encoded_image, const std::string& colour_space = "/DeviceRGB");
    // Writes the page tree, the document information, the cross-reference table and the trailer.
    void finish(const std::string& title, const std::string& producer);

    int page_count() const { return static_cast<int>(page_objects_.size()); }
    std::uint64_t bytes_written() const { return offset_; }

private:
    int begin_object();
    void write(std::string_view text);
    void write_bytes(const void* data, std::size_t size);

    PdfByteSink sink_;
    PdfImagePageFormat format_;
    std::string media_box_;
    std::uint64_t offset_ = 0;
    std::vector<std::uint64_t> object_offsets_;  // index = object number - 1
    std::vector<int> page_objects_;
    std::map<std::string, int> colour_space_objects_;
};

// A PDF literal string: parentheses and backslashes escaped, other bytes outside
// printable ASCII as octal escapes.
std::string pdf_literal_string(const std::string& text);
// Points for a length in pixels at the given resolution, shortest exact form ("841.92", "595.2").
std::string pdf_points(int pixels, int dpi);

}  // namespace zelvor
