#include "render/lanczos.h"

#include "core/user_error.h"
#include "render/render_memo.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace zelvor {

namespace {

constexpr double LANCZOS_SUPPORT = 3.0;

double sinc(double x)
{
    if (x == 0.0)
        return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double lanczos3(double x)
{
    if (x <= -LANCZOS_SUPPORT || x >= LANCZOS_SUPPORT)
        return 0.0;
    return sinc(x) * sinc(x / LANCZOS_SUPPORT);
}

// Taps of one output position along one axis: the first source index and its weights.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Taps> compute_taps(int in_size, int out_size)
{
    const double scale = static_cast<double>(in_size) / out_size;
    const double filter_scale = std::max(scale, 1.0);
    const double support = LANCZOS_SUPPORT * filter_scale;
    std::vector<Taps> taps(static_cast<std::size_t>(out_size));
    for (int out = 0; out < out_size; ++out) {
        const double center = (out + 0.5) * scale;
        const int first = std::max(static_cast<int>(std::floor(center - support + 0.5)), 0);
        const int last = std::min(static_cast<int>(std::floor(center + support + 0.5)), in_size);
        Taps& t = taps[static_cast<std::size_t>(out)];
        t.first = first;
        double total = 0.0;
        std::vector<double> raw;
        for (int x = first; x < last; ++x) {
            const double w = lanczos3((x - center + 0.5) / filter_scale);
            raw.push_back(w);
            total += w;
        }
        if (raw.empty() || total == 0.0) {  // can't happen for sane sizes; keep the nearest pixel
            t.first = std::clamp(static_cast<int>(center), 0, in_size - 1);
            t.weights = {1.0f};
            continue;
        }
        t.weights.reserve(raw.size());
        for (double w : raw)
            t.weights.push_back(static_cast<float>(w / total));
    }
    return taps;
}

float clamp_channel(float v)
{
    return std::clamp(v, 0.0f, 255.0f);
}

QImage compute_resize_lanczos(const QImage& source, int width, int height)
{
    if (source.isNull() || width < 1 || height < 1)
        return {};
    const bool has_alpha = source.hasAlphaChannel();
    const QImage in = source.convertToFormat(QImage::Format_ARGB32);
    const int in_w = in.width();
    const int in_h = in.height();

    // Premultiplied float pixels, four channels (a, r, g, b premultiplied).
    std::vector<float> pixels(static_cast<std::size_t>(in_w) * in_h * 4);
    for (int y = 0; y < in_h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(in.constScanLine(y));
        float* out = &pixels[static_cast<std::size_t>(y) * in_w * 4];
        for (int x = 0; x < in_w; ++x) {
            const QRgb p = row[x];
            const float a = has_alpha ? static_cast<float>(qAlpha(p)) : 255.0f;
            const float f = a / 255.0f;
            out[4 * x + 0] = a;
            out[4 * x + 1] = qRed(p) * f;
            out[4 * x + 2] = qGreen(p) * f;
            out[4 * x + 3] = qBlue(p) * f;
        }
    }

    // Horizontal pass: in_h rows of width pixels.
    const std::vector<Taps> htaps = compute_taps(in_w, width);
    std::vector<float> horizontal(static_cast<std::size_t>(width) * in_h * 4);
    for (int y = 0; y < in_h; ++y) {
        const float* src = &pixels[static_cast<std::size_t>(y) * in_w * 4];
        float* dst = &horizontal[static_cast<std::size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            const Taps& t = htaps[static_cast<std::size_t>(x)];
            float acc[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const float* p = src + 4 * (t.first + static_cast<int>(k));
                const float w = t.weights[k];
                acc[0] += p[0] * w;
                acc[1] += p[1] * w;
                acc[2] += p[2] * w;
                acc[3] += p[3] * w;
            }
            for (int c = 0; c < 4; ++c)
                dst[4 * x + c] = clamp_channel(acc[c]);
        }
    }

    // Vertical pass straight into the result.
    const std::vector<Taps> vtaps = compute_taps(in_h, height);
    QImage result(width, height, has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A size the memory can't hold gives a null image, whose rows are null pointers.
    if (result.isNull())
        throw UserError("Za mało pamięci, by przeskalować obraz do " + std::to_string(width) + " × " +
                        std::to_string(height) + " pikseli.");
    for (int y = 0; y < height; ++y) {
        const Taps& t = vtaps[static_cast<std::size_t>(y)];
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const float* p =
                    &horizontal[(static_cast<std::size_t>(t.first + static_cast<int>(k)) * width + x) * 4];
                const float w = t.weights[k];
                acc[0] += p[0] * w;
                acc[1] += p[1] * w;
                acc[2] += p[2] * w;
                acc[3] += p[3] * w;
            }
            const float a = clamp_channel(acc[0]);
            const int alpha = static_cast<int>(std::lround(a));
            int rgb[3] = {0, 0, 0};
            if (alpha > 0) {
                const float unpremultiply = has_alpha ? 255.0f / a : 1.0f;
                for (int c = 0; c < 3; ++c)
                    rgb[c] = static_cast<int>(std::lround(clamp_channel(acc[c + 1] * unpremultiply)));
            }
            row[x] = qRgba(rgb[0], rgb[1], rgb[2], has_alpha ? alpha : 255);
        }
    }
    return result;
}

}  // namespace

QImage resize_lanczos(const QImage& source, int width, int height)
{
    if (RenderMemo* memo = RenderMemo::current())
        return memo->resized_image(source, width, height,
                                   [&] { return compute_resize_lanczos(source, width, height); });
    return compute_resize_lanczos(source, width, height);
}

}  // namespace zelvor
