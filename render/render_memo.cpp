#include "render/render_memo.h"

#include <mutex>

namespace zelvor {

namespace {

thread_local RenderMemo* current_memo = nullptr;

// Fingerprints of keys requested once: past this many they are forgotten, so a
// batch of per-pallet symbols can't grow the set without end.
constexpr std::size_t MAX_SEEN_ONCE = 4096;
// Text measurements are a few dozen bytes each and are all kept (a per-pallet
// text costs almost nothing); the bound only stops a pathological batch.
constexpr std::size_t MAX_TEXT_LINES = 200000;

// The key's bytes: every input of a step, each field length-prefixed or fixed-size.
class KeyWriter {
public:
    explicit KeyWriter(char kind) { bytes_.push_back(kind); }

    KeyWriter& add(qint64 value)
    {
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    KeyWriter& add(const QString& text)
    {
        add(static_cast<qint64>(text.size()));
        bytes_.append(reinterpret_cast<const char*>(text.utf16()), static_cast<std::size_t>(text.size()) * 2);
        return *this;
    }
    // The full identity of a font: QFont::key() names family, size, weight,
    // style and every other attribute that changes the drawn glyphs.
    KeyWriter& add(const PrintFont& font)
    {
        add(font.font.key());
        add(static_cast<qint64>(font.pixel_size));
        add(static_cast<qint64>(font.bold ? 1 : 0));
        return *this;
    }

    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

}  // namespace

struct RenderMemo::ImageTable {
    std::unordered_map<std::string, QImage> stored;
    std::unordered_set<std::size_t> seen_once;
    bool holds_symbol_rasters = false;  // its images are the sources of fitted symbols
};

RenderMemo::RenderMemo()
    : code128_(std::make_unique<ImageTable>()),
      fitted_(std::make_unique<ImageTable>()),
      ink_blocks_(std::make_unique<ImageTable>()),
      resized_(std::make_unique<ImageTable>())
{
    code128_->holds_symbol_rasters = true;
}

RenderMemo::~RenderMemo() = default;

RenderMemo* RenderMemo::current()
{
    return current_memo;
}

TextLineMeasure RenderMemo::text_line(const PrintFont& font, const QString& line,
                                      const std::function<TextLineMeasure()>& compute)
{
    const std::string key = KeyWriter('t').add(font).add(line).take();
    {
        const std::shared_lock lock(mutex_);
        const auto found = text_lines_.find(key);
        if (found != text_lines_.end())
            return found->second;
    }
    const TextLineMeasure measure = compute();
    const std::unique_lock lock(mutex_);
    if (text_lines_.size() >= MAX_TEXT_LINES)
        text_lines_.clear();
    return text_lines_.emplace(key, measure).first->second;
}

QImage RenderMemo::code128_raster(const std::vector<int>& values, int scale, int bar_height, int quiet_zone_modules,
                                  const std::function<QImage()>& compute)
{
    KeyWriter key('c');
    key.add(scale).add(bar_height).add(quiet_zone_modules).add(static_cast<qint64>(values.size()));
    for (const int value : values)
        key.add(value);
    return lookup_or_compute(*code128_, key.take(), false, compute);
}

QImage RenderMemo::fitted_raster(const QImage& raw, int modules, bool whole_modules, int target_width,
                                 int target_height, const std::function<QImage()>& compute)
{
    // A stored raster keeps its cache key, and no other image ever gets it.
    const std::string key = KeyWriter('f')
                                .add(raw.cacheKey())
                                .add(modules)
                                .add(whole_modules ? 1 : 0)
                                .add(target_width)
                                .add(target_height)
                                .take();
    // The symbol of a stored raster is drawn again on every label: kept at its first request.
    return lookup_or_compute(*fitted_, key, is_retained_raster(raw.cacheKey()), compute);
}

QImage RenderMemo::ink_block(const QString& text, const QColor& color, const PrintFont& font, int spacing,
                             const std::function<QImage()>& compute)
{
    const std::string key = KeyWriter('i')
                                .add(text)
                                .add(static_cast<qint64>(color.rgba64()))
                                .add(static_cast<qint64>(color.spec()))
                                .add(font)
                                .add(spacing)
                                .take();
    return lookup_or_compute(*ink_blocks_, key, false, compute);
}

QImage RenderMemo::resized_image(const QImage& source, qint64 width, qint64 height, const QRect& window,
                                 const std::function<QImage()>& compute)
{
    // A cache key is never given to another image, even after this one is gone.
    const std::string key = KeyWriter('l')
                                .add(source.cacheKey())
                                .add(width)
                                .add(height)
                                .add(window.x())
                                .add(window.y())
                                .add(window.width())
                                .add(window.height())
                                .take();
    return lookup_or_compute(*resized_, key, false, compute);
}

QImage RenderMemo::picture_file(const QString& path, qint64 width, qint64 height,
                                const std::function<QImage()>& compute)
{
    // A decoded file is a new image each time, with a new cache key: the path
    // names it instead, which stands for one picture while the batch lasts.
    const std::string key = KeyWriter('f').add(path).add(width).add(height).take();
    return lookup_or_compute(*resized_, key, true, compute);
}

std::size_t RenderMemo::raster_entries() const
{
    const std::shared_lock lock(mutex_);
    return code128_->stored.size() + fitted_->stored.size() + ink_blocks_->stored.size() + resized_->stored.size();
}

std::size_t RenderMemo::text_entries() const
{
    const std::shared_lock lock(mutex_);
    return text_lines_.size();
}

QImage RenderMemo::lookup_or_compute(ImageTable& table, const std::string& key, bool admit_at_once,
                                     const std::function<QImage()>& compute)
{
    {
        const std::shared_lock lock(mutex_);
        const auto found = table.stored.find(key);
        if (found != table.stored.end())
            return found->second;
    }
    bool admit = admit_at_once;
    if (!admit) {
        const std::size_t fingerprint = std::hash<std::string>{}(key);
        const std::unique_lock lock(mutex_);
        const auto found = table.stored.find(key);
        if (found != table.stored.end())
            return found->second;
        // A fingerprint collision only stores an image early; the key itself decides the hits.
        admit = table.seen_once.erase(fingerprint) != 0;
        if (!admit) {
            if (table.seen_once.size() >= MAX_SEEN_ONCE)
                table.seen_once.clear();
            table.seen_once.insert(fingerprint);
        }
    }
    QImage image = compute();
    if (!admit)
        return image;
    const std::unique_lock lock(mutex_);
    const QImage& kept = table.stored.emplace(key, std::move(image)).first->second;
    if (table.holds_symbol_rasters)
        retained_rasters_.insert(kept.cacheKey());
    return kept;
}

bool RenderMemo::is_retained_raster(qint64 cache_key) const
{
    const std::shared_lock lock(mutex_);
    return retained_rasters_.count(cache_key) != 0;
}

RenderMemoScope::RenderMemoScope(RenderMemo* memo) : previous_(current_memo)
{
    current_memo = memo;
}

RenderMemoScope::~RenderMemoScope()
{
    current_memo = previous_;
}

}  // namespace zelvor
