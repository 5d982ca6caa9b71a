/*
 * Parses a PDF held in memory and throws where its structure differs from the narrow form expected
 * here, so that a test fails with a reason. The constructor reads the offset table and trailer
 * once; later calls find objects through that table and search their text anew, with nothing
 * cached. An image goes from page index to page object to /Im0 object, then through inflating,
 * run-length decoding and the colour space into a QImage. Lookups are plain text searches, so keys
 * must be spaced exactly as the code spells them.
 */
#pragma once
// Reads back the PDFs the print job writes: the cross-reference table (checked
// entry by entry), the page tree and each page's image, decoded through its
// filter chain [/FlateDecode /RunLengthDecode] with a decoder of the tests' own.
// The poppler and qpdf tools on a file: test::run_tool in support/test_support.h.

#include "support/test_support.h"

#include <libdeflate.h>

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelvor::test {

// PDF RunLengthDecode; throws on data that does not end with the end marker.
inline std::vector<std::uint8_t> decode_pdf_run_length(const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> out;
    std::size_t i = 0;
    while (true) {
        if (i >= data.size())
            throw std::runtime_error("run-length data without end marker");
        // 0 to 127 announces that many bytes plus one to copy; 129 to 255 one byte to repeat 257 -
        // length times. So 2 copies three bytes, 254 repeats the next byte three times, and 128
        // ends the data.
        const int length = data[i++];
        if (length == 128)
            break;
        if (length < 128) {
            // i is already past the length byte, so with length 2 the bytes i to i + 2 must exist.
            // Ending exactly at the size passes here; the missing end marker is then caught at the
            // top of the loop.
            if (i + length + 1 > data.size())
                throw std::runtime_error("run-length literal past the end");
            out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                       data.begin() + static_cast<std::ptrdiff_t>(i + length + 1));
            i += length + 1;
        } else {
            if (i >= data.size())
                throw std::runtime_error("run-length repeat past the end");
            out.insert(out.end(), static_cast<std::size_t>(257 - length), data[i++]);
        }
    }
    if (i != data.size())
        throw std::runtime_error("bytes after the run-length end marker");
    return out;
}

// zlib-wrapped deflate (FlateDecode).
inline std::vector<std::uint8_t> inflate_zlib(const std::string& data)
{
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    // The output size isn't known beforehand: the buffer starts at 1 MiB or eight times the input,
    // whichever is larger, and doubles until the data fits, decompressing from the start each
    // time.
    std::vector<std::uint8_t> out(std::max<std::size_t>(1 << 20, data.size() * 8));
    for (;;) {
        std::size_t actual = 0;
        const libdeflate_result result = libdeflate_zlib_decompress(decompressor, data.data(), data.size(),
                                                                    out.data(), out.size(), &actual);
        if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
            out.resize(out.size() * 2);
            continue;
        }
        // Freed before the result is judged, so the throw below leaks nothing.
        libdeflate_free_decompressor(decompressor);
        if (result != LIBDEFLATE_SUCCESS)
            throw std::runtime_error("FlateDecode data is not valid zlib");
        out.resize(actual);
        return out;
    }
}

class PdfTestFile {
public:
    // The body runs once all members are initialised; a table that can't be read throws here, so
    // no half-read object comes about.
    explicit PdfTestFile(std::string bytes) : bytes_(std::move(bytes)) { read_cross_references(); }

    const std::string& bytes() const { return bytes_; }
    const std::map<int, std::size_t>& object_offsets() const { return offsets_; }
    int size_in_trailer() const { return size_; }
    int root() const { return root_; }

    // The text between "N 0 obj" and "stream" or "endobj", whichever comes first.
    std::string dictionary(int object) const
    {
        const std::size_t start = body_start(object);
        const std::size_t stream = bytes_.find("stream\n", start);
        const std::size_t end = bytes_.find("endobj", start);
        // Without a stream of its own, an object gets npos or the position of a later object's
        // stream, both beyond its endobj, so the smaller position is the right end.
        return bytes_.substr(start, std::min(stream, end) - start);
    }

    // The stream data, exactly /Length bytes, checked to end with "endstream".
    std::string stream(int object) const
    {
        const std::size_t start = body_start(object);
        const std::size_t data = bytes_.find("stream\n", start) + 7;
        const int length = integer_after(dictionary(object), "/Length ");
        // The 10 characters are the line break and the nine letters of the keyword, so a /Length
        // one byte off in either direction fails.
        if (bytes_.compare(data + length, 10, "\nendstream") != 0)
            throw std::runtime_error("stream " + std::to_string(object) + " does not end at its /Length");
        return bytes_.substr(data, static_cast<std::size_t>(length));
    }

    // Page objects in page-tree order.
    std::vector<int> pages() const
    {
        const std::string pages_dictionary = dictionary(reference_after(dictionary(root_), "/Pages "));
        // Reads one level: the numbers in /Kids are taken as pages and not descended into. Looking
        // for the bracket from `open` on skips arrays earlier in the dictionary.
        const std::size_t open = pages_dictionary.find("/Kids [");
        const std::size_t close = pages_dictionary.find(']', open);
        return references_in(pages_dictionary.substr(open, close - open));
    }

    int image_of_page(int page) const { return reference_after(dictionary(page), "/Im0 "); }

    // The /ColorSpace of the page's image, an indirect one resolved: "/DeviceRGB",
    // "/DeviceGray" or "[/Indexed /DeviceRGB N <hex>]".
    std::string page_colour_space(int page_index) const
    {
        const std::string dict = dictionary(image_of_page(pages().at(static_cast<std::size_t>(page_index))));
        const std::size_t at = dict.find("/ColorSpace ");
        if (at == std::string::npos)
            throw std::runtime_error("no /ColorSpace in " + dict);
        const std::string value = dict.substr(at + 12);
        if (value.rfind("/DeviceRGB", 0) == 0)
            return "/DeviceRGB";
        if (value.rfind("/DeviceGray", 0) == 0)
            return "/DeviceGray";
        const std::string object = dictionary(reference_after(dict, "/ColorSpace "));
        // The array is cut out with its brackets, which the pattern in page_image needs; hex
        // digits hold no ']', so the first one closes it.
        const std::size_t open = object.find('[');
        const std::size_t close = object.find(']', open);
        if (open == std::string::npos || close == std::string::npos)
            throw std::runtime_error("unexpected colour space object: " + object);
        return object.substr(open, close - open + 1);
    }

    // The page's image decoded to RGB888, through its filter chain and colour space.
    QImage page_image(int page_index) const
    {
        const int image = image_of_page(pages().at(static_cast<std::size_t>(page_index)));
        const std::string dict = dictionary(image);
        if (dict.find("/Filter [/FlateDecode /RunLengthDecode]") == std::string::npos ||
            dict.find("/BitsPerComponent 8") == std::string::npos)
            throw std::runtime_error("unexpected image dictionary: " + dict);
        const std::string colour_space = page_colour_space(page_index);
        std::vector<std::uint8_t> palette;
        int components = 3;
        if (colour_space == "/DeviceGray") {
            components = 1;
        } else if (colour_space != "/DeviceRGB") {
            static const std::regex indexed(R"(\[/Indexed /DeviceRGB (\d+) <([0-9A-Fa-f]*)>\])");
            std::smatch match;
            if (!std::regex_match(colour_space, match, indexed))
                throw std::runtime_error("unexpected colour space: " + colour_space);
            const std::string hex = match[2];
            for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
                palette.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
            // The number is the highest index, not the count: 1 needs two colours, 6 bytes, and
            // 255 needs the full 768.
            if (palette.size() != 3 * (std::stoul(match[1]) + 1) || palette.size() > 3 * 256)
                throw std::runtime_error("palette size does not match its high index: " + colour_space);
            components = 1;
        }
        const int width = integer_after(dict, "/Width ");
        const int height = integer_after(dict, "/Height ");
        const std::vector<std::uint8_t> samples = decode_pdf_run_length(inflate_zlib(stream(image)));
        // Rows follow each other without padding: an 8 x 4 image has 96 bytes in RGB and 32 in
        // grey or with a palette.
        if (samples.size() != static_cast<std::size_t>(width) * height * components)
            throw std::runtime_error("decoded image has " + std::to_string(samples.size()) + " bytes");
        QImage result(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* in = samples.data() + static_cast<std::size_t>(y) * width * components;
            // QImage aligns its rows to 4 bytes (3 pixels take 12, not 9), so the start of each
            // row is asked for instead of running on from the last.
            std::uint8_t* out = result.scanLine(y);
            for (int x = 0; x < width; ++x, out += 3) {
                if (components == 3) {
                    std::copy_n(in + 3 * x, 3, out);
                } else if (palette.empty()) {
                    // An indexed image has at least one colour after the size check above, so an
                    // empty palette here means grey.
                    out[0] = out[1] = out[2] = in[x];
                } else {
                    // Tests the last of the colour's three bytes: with two colours, index 1
                    // reaches byte 5 of 6 and passes, while index 2 would need byte 8.
                    if (3u * in[x] + 2 >= palette.size())
                        throw std::runtime_error("palette index out of range");
                    std::copy_n(palette.data() + 3 * in[x], 3, out);
                }
            }
        }
        return result;
    }

    // Uses the first occurrence of the key and stops at the first character that is no digit:
    // "/Length 30 /Filter" gives 30. The value must stand in the text itself, as a reference would
    // yield its object number.
    static int integer_after(const std::string& text, const std::string& key)
    {
        const std::size_t at = text.find(key);
        if (at == std::string::npos)
            throw std::runtime_error("no " + key + " in " + text);
        return std::stoi(text.substr(at + key.size()));
    }

    // The key's value must be a reference: the search runs to the end of the text and would
    // otherwise take one belonging to a later key.
    static int reference_after(const std::string& text, const std::string& key)
    {
        const std::size_t at = text.find(key);
        if (at == std::string::npos)
            throw std::runtime_error("no " + key + " in " + text);
        const std::vector<int> refs = references_in(text.substr(at + key.size()));
        if (refs.empty())
            throw std::runtime_error("no reference after " + key);
        return refs.front();
    }

    static std::vector<int> references_in(const std::string& text)
    {
        static const std::regex reference(R"((\d+) 0 R)");
        std::vector<int> result;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), reference); it != std::sregex_iterator(); ++it)
            result.push_back(std::stoi((*it)[1]));
        return result;
    }

private:
    // Reads of an object's dictionary or stream pass through here, where its offset is tested
    // against the "N 0 obj" header; the constructor doesn't look at these headers.
    std::size_t body_start(int object) const
    {
        const auto it = offsets_.find(object);
        if (it == offsets_.end())
            throw std::runtime_error("object " + std::to_string(object) + " not in the cross-reference table");
        const std::string header = std::to_string(object) + " 0 obj\n";
        if (bytes_.compare(it->second, header.size(), header) != 0)
            throw std::runtime_error("cross-reference offset of object " + std::to_string(object) + " is wrong");
        return it->second + header.size();
    }

    void read_cross_references()
    {
        const std::size_t startxref = bytes_.rfind("startxref\n");
        // The order of the tests matters: a startxref that was found means at least 10 bytes, so
        // size() - 6 can't wrap around.
        if (startxref == std::string::npos || bytes_.compare(bytes_.size() - 6, 6, "%%EOF\n") != 0)
            throw std::runtime_error("no startxref / %%EOF at the end");
        const std::size_t xref = std::stoull(bytes_.substr(startxref + 10));
        static const std::regex head(R"(xref\n0 (\d+)\n)");
        std::smatch match;
        // match keeps iterators into this string, so it must be a named variable that outlives
        // their use below.
        const std::string tail = bytes_.substr(xref, 40);
        if (!std::regex_search(tail, match, head) || match.position(0) != 0)
            throw std::runtime_error("startxref does not point at the xref table");
        const int count = std::stoi(match[1]);
        // Taken before the loop, which reuses match. With a count of 11 the head is 10 bytes long,
        // and the entries start right after it.
        std::size_t entry = xref + static_cast<std::size_t>(match.length(0));
        static const std::regex line(R"((\d{10}) (\d{5}) ([nf])\r\n)");
        for (int object = 0; object < count; ++object, entry += 20) {
            const std::string text = bytes_.substr(entry, 20);
            if (!std::regex_match(text, match, line))
                throw std::runtime_error("xref entry " + std::to_string(object) + " is not 20 bytes: " + text);
            // Object 0 heads the free list in the PDF format; a free entry anywhere else fails, so
            // a gap in the numbering is caught.
            if (object == 0 ? match[3] != "f" : match[3] != "n")
                throw std::runtime_error("unexpected xref entry kind");
            if (object > 0)
                offsets_[object] = std::stoull(match[1]);
        }
        if (bytes_.compare(entry, 8, "trailer\n") != 0)
            throw std::runtime_error("no trailer after the xref table");
        const std::string trailer = bytes_.substr(entry, startxref - entry);
        size_ = integer_after(trailer, "/Size ");
        root_ = reference_after(trailer, "/Root ");
        if (size_ != count)
            throw std::runtime_error("/Size differs from the xref table");
    }

    std::string bytes_;
    std::map<int, std::size_t> offsets_;
    int size_ = 0;
    int root_ = 0;
};

}  // namespace zelvor::test
