#include "render/lanczos.h"

#include "core/user_error.h"
#include "render/render_memo.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <string>
#include <vector>

namespace zelvor {

namespace {

constexpr double LANCZOS_SUPPORT = 3.0;
// The other order of the passes is taken only when it is this many times cheaper:
// both orders give the same picture up to rounding, and the usual one is kept.
constexpr double OTHER_ORDER_GAIN = 4.0;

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
    int end() const { return first + static_cast<int>(weights.size()); }
};

// The taps of the output positions first_out .. first_out + count - 1 of an
// axis of out_size positions; both ends of the taps grow with the position.
std::vector<Taps> compute_taps(int in_size, qint64 out_size, qint64 first_out, int count)
{
    const double scale = static_cast<double>(in_size) / static_cast<double>(out_size);
    const double filter_scale = std::max(scale, 1.0);
    const double support = LANCZOS_SUPPORT * filter_scale;
    std::vector<Taps> taps(static_cast<std::size_t>(count));
    std::vector<double> raw;
    for (int i = 0; i < count; ++i) {
        const double center = (static_cast<double>(first_out + i) + 0.5) * scale;
        const int first = std::max(static_cast<int>(std::floor(center - support + 0.5)), 0);
        const int last = std::min(static_cast<int>(std::floor(center + support + 0.5)), in_size);
        Taps& t = taps[static_cast<std::size_t>(i)];
        t.first = first;
        double total = 0.0;
        raw.clear();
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

double tap_count(const std::vector<Taps>& taps)
{
    double total = 0.0;
    for (const Taps& t : taps)
        total += static_cast<double>(t.weights.size());
    return total;
}

float clamp_channel(float v)
{
    return std::clamp(v, 0.0f, 255.0f);
}

// Source pixels read row by row as premultiplied floats (a, r, g, b premultiplied).
class SourceRows {
public:
    explicit SourceRows(const QImage& source)
        : has_alpha_(source.hasAlphaChannel()),
          image_(source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32
                     ? source
                     : source.convertToFormat(QImage::Format_ARGB32))
    {
    }
    bool has_alpha() const { return has_alpha_; }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }

    // Columns first .. end - 1 of row y into out[4 * (x - first) ...].
    void read(int y, int first, int end, float* out) const
    {
        const auto* row = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
        for (int x = first; x < end; ++x) {
            const QRgb p = row[x];
            const float a = has_alpha_ ? static_cast<float>(qAlpha(p)) : 255.0f;
            const float f = a / 255.0f;
            float* o = out + 4 * (x - first);
            o[0] = a;
            o[1] = qRed(p) * f;
            o[2] = qGreen(p) * f;
            o[3] = qBlue(p) * f;
        }
    }

private:
    bool has_alpha_;
    QImage image_;
};

// One row filtered along x: `src` holds the columns from `src_first` on.
void filter_row(const float* src, int src_first, const std::vector<Taps>& taps, float* dst)
{
    for (std::size_t x = 0; x < taps.size(); ++x) {
        const Taps& t = taps[x];
        float acc[4] = {0, 0, 0, 0};
        for (std::size_t k = 0; k < t.weights.size(); ++k) {
            const float* p = src + 4 * (t.first - src_first + static_cast<int>(k));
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

void add_weighted(float* acc, const float* row, float w, std::size_t floats)
{
    for (std::size_t i = 0; i < floats; ++i)
        acc[i] += row[i] * w;
}

void write_result_row(const float* acc, int width, bool has_alpha, QRgb* row)
{
    for (int x = 0; x < width; ++x) {
        const float* p = acc + 4 * x;
        const float a = clamp_channel(p[0]);
        const int alpha = static_cast<int>(std::lround(a));
        int rgb[3] = {0, 0, 0};
        if (alpha > 0) {
            const float unpremultiply = has_alpha ? 255.0f / a : 1.0f;
            for (int c = 0; c < 3; ++c)
                rgb[c] = static_cast<int>(std::lround(clamp_channel(p[c + 1] * unpremultiply)));
        }
        row[x] = qRgba(rgb[0], rgb[1], rgb[2], has_alpha ? alpha : 255);
    }
}

QImage blank_result(int width, int height, bool has_alpha)
{
    QImage result(width, height, has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A size the memory can't hold gives a null image, whose rows are null pointers.
    if (result.isNull())
        throw UserError("Za mało pamięci, by przeskalować obraz do " + std::to_string(width) + " × " +
                        std::to_string(height) + " pikseli.");
    return result;
}

// Rows first, then columns. Each source row is filtered along x once and added
// to the few result rows whose taps hold it, so only those rows are kept.
void resize_rows_first(const SourceRows& in, const std::vector<Taps>& htaps, const std::vector<Taps>& vtaps,
                       QImage& result)
{
    const int width = static_cast<int>(htaps.size());
    const std::size_t floats = static_cast<std::size_t>(width) * 4;
    const int col_first = htaps.front().first;
    const int col_end = htaps.back().end();
    std::vector<float> source_row(static_cast<std::size_t>(col_end - col_first) * 4);
    std::vector<float> filtered(floats);
    std::deque<std::vector<float>> open;  // accumulators of result rows open_first, open_first + 1, ...
    std::size_t open_first = 0;
    std::size_t next = 0;  // the next result row to open
    for (int y = vtaps.front().first; y < vtaps.back().end() && open_first < vtaps.size(); ++y) {
        while (next < vtaps.size() && vtaps[next].first <= y) {
            open.emplace_back(floats, 0.0f);
            ++next;
        }
        if (open.empty())
            continue;
        in.read(y, col_first, col_end, source_row.data());
        filter_row(source_row.data(), col_first, htaps, filtered.data());
        for (std::size_t i = 0; i < open.size(); ++i) {
            const Taps& t = vtaps[open_first + i];
            if (y >= t.first && y < t.end())
                add_weighted(open[i].data(), filtered.data(), t.weights[static_cast<std::size_t>(y - t.first)],
                             floats);
        }
        while (!open.empty() && vtaps[open_first].end() <= y + 1) {
            write_result_row(open.front().data(), width, in.has_alpha(),
                             reinterpret_cast<QRgb*>(result.scanLine(static_cast<int>(open_first))));
            open.pop_front();
            ++open_first;
        }
    }
}

// Columns first, then rows: for a picture much taller than the result, whose
// many rows are summed before they are filtered along x.
void resize_columns_first(const SourceRows& in, const std::vector<Taps>& htaps, const std::vector<Taps>& vtaps,
                          QImage& result)
{
    const int width = static_cast<int>(htaps.size());
    const int col_first = htaps.front().first;
    const int col_end = htaps.back().end();
    const std::size_t span = static_cast<std::size_t>(col_end - col_first) * 4;
    std::vector<float> source_row(span);
    std::vector<float> summed(span);
    std::vector<float> filtered(static_cast<std::size_t>(width) * 4);
    for (std::size_t y = 0; y < vtaps.size(); ++y) {
        const Taps& t = vtaps[y];
        std::fill(summed.begin(), summed.end(), 0.0f);
        for (std::size_t k = 0; k < t.weights.size(); ++k) {
            in.read(t.first + static_cast<int>(k), col_first, col_end, source_row.data());
            add_weighted(summed.data(), source_row.data(), t.weights[k], span);
        }
        for (float& v : summed)
            v = clamp_channel(v);
        filter_row(summed.data(), col_first, htaps, filtered.data());
        write_result_row(filtered.data(), width, in.has_alpha(), reinterpret_cast<QRgb*>(result.scanLine(
                                                                          static_cast<int>(y))));
    }
}

QImage compute_resize_lanczos(const QImage& source, qint64 width, qint64 height, const QRect& window)
{
    if (source.isNull() || width < 1 || height < 1 || window.isEmpty() || window.left() < 0 || window.top() < 0 ||
        window.left() + static_cast<qint64>(window.width()) > width ||
        window.top() + static_cast<qint64>(window.height()) > height)
        return {};
    const SourceRows in(source);
    QImage result = blank_result(window.width(), window.height(), in.has_alpha());
    const std::vector<Taps> htaps = compute_taps(in.width(), width, window.left(), window.width());
    const std::vector<Taps> vtaps = compute_taps(in.height(), height, window.top(), window.height());
    // Multiplications of each order: the first pass over the source rows or
    // columns it reads, the second over the result.
    const double rows_read = vtaps.back().end() - vtaps.front().first;
    const double cols_read = htaps.back().end() - htaps.front().first;
    const double rows_first = rows_read * tap_count(htaps) + window.width() * tap_count(vtaps);
    const double columns_first = cols_read * tap_count(vtaps) + window.height() * tap_count(htaps);
    if (rows_first > OTHER_ORDER_GAIN * columns_first)
        resize_columns_first(in, htaps, vtaps, result);
    else
        resize_rows_first(in, htaps, vtaps, result);
    return result;
}

}  // namespace

QImage resize_lanczos(const QImage& source, int width, int height)
{
    return resize_lanczos_part(source, width, height, QRect(0, 0, width, height));
}

QImage resize_lanczos_part(const QImage& source, qint64 width, qint64 height, const QRect& window)
{
    if (RenderMemo* memo = RenderMemo::current())
        return memo->resized_image(source, width, height, window,
                                   [&] { return compute_resize_lanczos(source, width, height, window); });
    return compute_resize_lanczos(source, width, height, window);
}

}  // namespace zelvor
