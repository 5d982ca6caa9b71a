/*
 * Streams an RGB picture to a device as PNG, compressing through a fixed 64 KiB output buffer. The
 * constructor sends the signature and header, write_rows feeds rows to a single zlib stream whose
 * output leaves as IDAT chunks, and finish flushes that stream and closes the file. The calls
 * share the zlib state and the row count, so strips must come from top to bottom with finish after
 * the last one. A failure throws UserError and leaves on the device what was already written.
 */
#include "render/preview/png_stream_writer.h"

#include "core/user_error.h"

#include <array>
#include <cstring>
#include <string>

namespace zelvor {

namespace {

constexpr std::size_t CHUNK_BYTES = 1 << 16;

// Highest byte first, as PNG requires: 640 is stored as 00 00 02 80.
void put_u32(unsigned char* at, std::uint32_t value)
{
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

}  // namespace

PngStreamWriter::PngStreamWriter(QIODevice& out, int width, int height)
    : out_(out), width_(width), height_(height), buffer_(CHUNK_BYTES)
{
    // Checked before the header is built, because its unsigned fields would turn -1 into
    // 4294967295.
    if (width < 1 || height < 1)
        throw UserError("Nie można zapisać obrazu PNG o rozmiarze " + std::to_string(width) + " × " +
                        std::to_string(height) + ".");
    if (deflateInit(&stream_, 6) != Z_OK)
        throw UserError("Nie można przygotować kompresji obrazu PNG.");
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    check_device(out_.write(reinterpret_cast<const char*>(signature), 8) == 8);
    unsigned char header[13];
    put_u32(header, static_cast<std::uint32_t>(width));
    put_u32(header + 4, static_cast<std::uint32_t>(height));
    header[8] = 8;   // bits per sample
    header[9] = 2;   // RGB
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filters (each row says which)
    header[12] = 0;  // not interlaced
    write_chunk("IHDR", header, sizeof header);
}

PngStreamWriter::~PngStreamWriter()
{
    deflateEnd(&stream_);
}

void PngStreamWriter::check_device(bool ok)
{
    if (!ok)
        throw UserError("Nie można zapisać obrazu PNG: " + out_.errorString().toStdString());
}

// A chunk is length, type, data and CRC; the length counts the data alone, while the CRC covers
// type and data.
void PngStreamWriter::write_chunk(const char type[4], const unsigned char* data, std::size_t size)
{
    unsigned char head[8];
    put_u32(head, static_cast<std::uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0L, head + 4, 4);
    // zlib's crc32 returns its start value when given a null pointer, which would lose the CRC of
    // the type for the empty IEND chunk.
    if (size > 0)
        crc = crc32(crc, data, static_cast<uInt>(size));
    unsigned char tail[4];
    put_u32(tail, static_cast<std::uint32_t>(crc));
    check_device(out_.write(reinterpret_cast<const char*>(head), 8) == 8);
    if (size > 0)
        check_device(out_.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
                     static_cast<qint64>(size));
    check_device(out_.write(reinterpret_cast<const char*>(tail), 4) == 4);
}

void PngStreamWriter::deflate_input(const unsigned char* data, std::size_t size, int flush)
{
    stream_.next_in = const_cast<Bytef*>(data);
    stream_.avail_in = static_cast<uInt>(size);
    do {
        stream_.next_out = buffer_.data();
        stream_.avail_out = static_cast<uInt>(buffer_.size());
        const int status = deflate(&stream_, flush);
        // Z_BUF_ERROR is let through: it only means no progress was possible, as when the last
        // round filled the buffer exactly and nothing is left to emit.
        if (status == Z_STREAM_ERROR)
            throw UserError("Błąd kompresji obrazu PNG.");
        const std::size_t produced = buffer_.size() - stream_.avail_out;
        // zlib may hold a row back and produce nothing yet, so one row does not mean one IDAT
        // chunk.
        if (produced > 0)
            write_chunk("IDAT", buffer_.data(), produced);
        if (flush == Z_FINISH && status == Z_STREAM_END)
            break;
    } while (stream_.avail_out == 0 || (flush == Z_FINISH));
}

void PngStreamWriter::write_rows(const QImage& strip)
{
    // Tested before any row is compressed, so a refused strip leaves the stream and the row count
    // as they were.
    if (strip.width() != width_ || rows_written_ + strip.height() > height_)
        throw UserError("Niepoprawny pas obrazu PNG.");
    const QImage rgb = strip.format() == QImage::Format_RGB888 ? strip : strip.convertToFormat(QImage::Format_RGB888);
    // One filter byte and three bytes per pixel: a width of 101 gives 304 bytes.
    std::vector<unsigned char> row(static_cast<std::size_t>(width_) * 3 + 1);
    for (int y = 0; y < rgb.height(); ++y) {
        row[0] = 0;  // no filter: flat canvas areas deflate well as they are
        // Copied row by row because QImage pads scan lines to 4 bytes; at width 101 the 303 bytes
        // of pixels are followed by one that must not reach the file.
        std::memcpy(row.data() + 1, rgb.constScanLine(y), static_cast<std::size_t>(width_) * 3);
        deflate_input(row.data(), row.size(), Z_NO_FLUSH);
    }
    rows_written_ += rgb.height();
}

void PngStreamWriter::finish()
{
    // A repeated call must not append a second IEND.
    if (finished_)
        return;
    if (rows_written_ != height_)
        throw UserError("Obraz PNG niepełny: zapisano " + std::to_string(rows_written_) + " z " +
                        std::to_string(height_) + " wierszy.");
    deflate_input(nullptr, 0, Z_FINISH);
    write_chunk("IEND", nullptr, 0);
    finished_ = true;
}

}  // namespace zelvor
