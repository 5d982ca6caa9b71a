#pragma once
// A PNG written row by row, so that a picture taller than any raster that fits
// in memory can still be written: 8-bit RGB, rows deflated as they come.

#include <QIODevice>
#include <QImage>

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace zelvor {

class PngStreamWriter {
public:
    // UserError when the size is not positive.
    PngStreamWriter(QIODevice& out, int width, int height);
    ~PngStreamWriter();
    PngStreamWriter(const PngStreamWriter&) = delete;
    PngStreamWriter& operator=(const PngStreamWriter&) = delete;

    // Appends the rows of `strip` (its width must be the picture's).
    void write_rows(const QImage& strip);
    // After the last row; UserError when fewer rows than the height were written.
    void finish();

private:
    void write_chunk(const char type[4], const unsigned char* data, std::size_t size);
    void deflate_input(const unsigned char* data, std::size_t size, int flush);
    void check_device(bool ok);

    QIODevice& out_;
    int width_;
    int height_;
    int rows_written_ = 0;
    z_stream stream_{};
    std::vector<unsigned char> buffer_;
    bool finished_ = false;
};

}  // namespace zelvor
