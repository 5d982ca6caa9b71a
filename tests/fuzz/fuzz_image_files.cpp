// Picture files: the first byte chooses the company logo (read and resized to
// 149 x 149 as both programs load it) or a layout's background (read and
// resized to a label's size, the next two bytes choosing it); the rest is the
// file. The reader's byte and pixel limits decide what gets resized.

#include "render/company_logo.h"
#include "render/image_file.h"
#include "render/lanczos.h"
#include "tests/fuzz/fuzz_support.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

using namespace zelvor;

// Files this long already reach every decoder's paths; the limits are in headers, not lengths.
constexpr std::size_t MAX_INPUT_BYTES = 256 * 1024;
// A preview page of the built-in layouts is 592 x 840 pixels.
constexpr int MAX_TARGET_WIDTH = 600;
constexpr int MAX_TARGET_HEIGHT = 850;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3 || size > MAX_INPUT_BYTES)
        return -1;
    const QString base = fuzz::scratch_dir() + "/base";
    QDir().mkpath(base);
    const QString file = base + "/zelvor.png";
    fuzz::write_file(file, fuzz::as_text(data + 3, size - 3));
    if (data[0] % 2 == 0) {
        const QImage logo = load_logo(base);
        if (!logo.isNull() && (logo.width() != COMPANY_LOGO_SIZE || logo.height() != COMPANY_LOGO_SIZE))
            __builtin_trap();
        return 0;
    }
    const QImage picture = read_image_file(file);
    if (picture.isNull())
        return 0;
    if (static_cast<qint64>(picture.width()) * picture.height() > MAX_IMAGE_PIXELS)
        __builtin_trap();
    const int width = 1 + data[1] * (MAX_TARGET_WIDTH - 1) / 255;
    const int height = 1 + data[2] * (MAX_TARGET_HEIGHT - 1) / 255;
    const QImage resized = resize_lanczos(picture.convertToFormat(QImage::Format_RGB32), width, height);
    if (!resized.isNull() && (resized.width() != width || resized.height() != height))
        __builtin_trap();
    return 0;
}
