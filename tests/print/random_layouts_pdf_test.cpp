// Elements layouts that no hand-written test uses, made from a fixed seed: the
// ruvo preset with its elements moved, resized, turned, hidden and coloured, its
// symbols moved and turned, and joined by texts that show pallet values, lines
// and boxes drawn across those texts (before and after them) and free texts.
// Whatever the static layer and the matches reused from the first page make of
// such a batch, every page of its PDF decodes to exactly the composed full
// render of its label.

#include "print/pdf_test_reader.h"
#include "render/print/print_job.h"
#include "render/print/print_label_renderer.h"
#include "render/print/read_back_label_renderer.h"
#include "render/render_test_support.h"
#include "storage/json_text.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

namespace zelvor {
namespace {

using render_test::print_context;
using render_test::ruvo_preset_layout;
using test::PdfTestFile;

constexpr std::uint32_t LAYOUT_SEED = 20260313;
constexpr int LAYOUT_COUNT = 8;
constexpr int LONG_BATCH = 105;  // many times the pages the workers have in flight

// Where symbols with their HRI lines may lie: inside the label, in layout units from the base origin.
const QRectF SYMBOL_ROOM(-14, -10, 578, 826);

class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    // The engine's numbers are the same with every library, the standard distributions' are not.
    int between(int low, int high)
    {
        return low + static_cast<int>(engine_() % static_cast<std::uint32_t>(high - low + 1));
    }
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <typename T>
    T pick(const std::vector<T>& options)
    {
        return options[static_cast<std::size_t>(between(0, static_cast<int>(options.size()) - 1))];
    }

private:
    std::mt19937 engine_;
};

// The most characters a placeholder or a source shows on these labels.
int value_length(const std::string& name)
{
    static const std::map<std::string, int> lengths = {
        {"pallet_no", 3}, {"pallets_count", 3}, {"sscc_raw", 18}, {"ean14", 14}, {"ean", 14},
        {"recipient_name", 21}, {"product", 27}, {"size", 8}, {"order", 9}, {"batch", 4},
        {"serial", 4}, {"qty", 4}, {"weight", 5}, {"date", 10}};
    const auto it = lengths.find(name);
    return it == lengths.end() ? 30 : it->second;
}

// Characters per line of a text as printed, placeholders at their longest.
std::vector<int> line_lengths(const std::string& text)
{
    std::vector<int> lines{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            lines.push_back(0);
        } else if (text[i] == '{' && text.find('}', i) != std::string::npos) {
            const std::size_t close = text.find('}', i);
            lines.back() += value_length(text.substr(i + 1, close - i - 1));
            i = close;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++lines.back();
        }
    }
    return lines;
}

int int_of(const Json& element, const char* key, int fallback)
{
    const auto it = element.find(key);
    return it == element.end() || !it->is_number() ? fallback : it->get<int>();
}

int rotation_of(const Json& element)
{
    return ((int_of(element, "rotation", 0) % 360) + 360) % 360;
}

// Generous room a text of `lines` takes at `size` units, unturned.
QSizeF text_size(const std::vector<int>& lines, double size)
{
    const int widest = *std::max_element(lines.begin(), lines.end());
    return QSizeF(widest * size * 0.68 + 4, static_cast<double>(lines.size()) * (size * 1.3 + 2) + 4);
}

// Where an element may put ink, in layout units, generously; a null rectangle for a type that draws nothing.
QRectF area_of(const Json& e)
{
    const std::string type = e.value("type", "");
    const double x = int_of(e, "x", 0);
    const double y = int_of(e, "y", 0);
    const int rotation = rotation_of(e);
    if (type == "text") {
        const std::string text = e.contains("text") ? e["text"].get<std::string>()
                                                    : std::string(static_cast<std::size_t>(value_length(e.value("source", ""))), 'x');
        const double size = e.contains("font") && e["font"].is_array() ? e["font"][1].get<double>() : 11.0;
        QSizeF size_on_label = text_size(line_lengths(text), size);
        double left = x;
        if (rotation == 90 || rotation == 270) {
            size_on_label.transpose();
        } else if (rotation == 0 && e.contains("w")) {
            const std::string align = e.value("align", "left");
            const double box = int_of(e, "w", 0);
            left += align == "center" ? box / 2 - size_on_label.width() / 2
                    : align == "right" ? box - size_on_label.width()
                                       : 0.0;
        }
        return QRectF(QPointF(left, y), size_on_label).adjusted(-4, -4, 4, 4);
    }
    if (type == "line") {
        const double w = int_of(e, "w", 0);
        const double h = int_of(e, "h", 0);
        const double stroke = int_of(e, "width", 1);
        if (std::abs(h) > std::abs(w))
            return QRectF(x - stroke, std::min(y, y + h), 2 * stroke, std::abs(h)).adjusted(-2, -2, 2, 2);
        const double length = w == 0 ? 180 : w;
        return QRectF(std::min(x, x + length), y - stroke, std::abs(length), 2 * stroke).adjusted(-2, -2, 2, 2);
    }
    if (type == "box")
        return QRectF(x, y, int_of(e, "w", 0), int_of(e, "h", 0)).adjusted(-2, -2, 2, 2);
    if (type == "image") {
        QSizeF size(int_of(e, "w", 0) == 0 ? 120 : int_of(e, "w", 0), int_of(e, "h", 0) == 0 ? 60 : int_of(e, "h", 0));
        if (rotation == 90 || rotation == 270)
            size.transpose();
        return QRectF(QPointF(x, y), size).adjusted(-2, -2, 2, 2);
    }
    if (type == "barcode") {
        QSizeF box(int_of(e, "w", 560), int_of(e, "h", 110));
        if (rotation == 90 || rotation == 270)
            box.transpose();
        // The HRI line, centred under the pasted symbol: its font is 13 (the SSCC's) or 9 units, times 1.2.
        const int index = int_of(e, "barcode_index", 1);
        const double hri_size = (index == 3 ? 13 : 9) * 1.2;
        const QSizeF hri = text_size({32}, hri_size);
        const double gap = index == 3 ? 10 : 8;
        const QRectF symbol(QPointF(x, y), box);
        const QRectF hri_line(symbol.center().x() - hri.width() / 2, symbol.bottom() + gap, hri.width(), hri.height());
        return symbol.united(hri_line).adjusted(-5, -5, 5, 5);
    }
    return QRectF();
}

bool shown(const Json& e)
{
    return !e.contains("visible") || !is_blank_json(e["visible"]);
}

bool shows_pallet_values(const Json& e)
{
    if (e.value("type", "") != "text" || !shown(e))
        return false;
    const std::string text = e.contains("text") ? e["text"].get<std::string>()
                                                : std::string("{").append(e.value("source", "")).append("}");
    for (const char* name : {"{pallet_no}", "{pallets_count}", "{sscc_hri}", "{sscc_raw}"})
        if (text.find(name) != std::string::npos)
            return true;
    return false;
}

struct RandomLayout {
    std::string name;
    Json layout;         // as generated, before completion
    bool ruvo = false;   // printed in the ruvo recipient's context
    bool logo = false;   // with a company logo (else the image element draws its placeholder)
    int pallets = 12;
};

void PrintTo(const RandomLayout& c, std::ostream* out)
{
    *out << c.name;
}

// Makes one layout from the ruvo preset. Symbols are placed first and nothing
// else may cover them (the run reads every symbol back, a covered one stops it);
// everything else may overlap anything.
class LayoutMaker {
public:
    LayoutMaker(Dice& dice, int number) : dice_(dice), number_(number) {}

    RandomLayout make()
    {
        RandomLayout made;
        made.name = "layout_" + std::to_string(number_);
        made.ruvo = number_ % 3 != 2;
        made.logo = number_ % 2 == 0;
        made.pallets = number_ == LAYOUT_COUNT - 1 ? LONG_BATCH : 12;
        if (made.pallets == LONG_BATCH)
            made.name.append("_").append(std::to_string(LONG_BATCH)).append("_pallets");
        layout_ = ruvo_preset_layout();
        move_symbols();
        change_elements();
        add_pallet_texts();
        add_edge_text();
        cross_pallet_texts();
        add_free_texts();
        hide_one();
        made.layout = layout_;
        return made;
    }

private:
    Json& elements() { return layout_["elements"]; }

    // The ruvo repair forces these ids back to the preset's geometry and fonts
    // (these two it would even add again): they stay where they are.
    static bool pinned(const Json& e)
    {
        const std::string id = e.value("id", "");
        return id == "mid_codes_info" || id == "mid_divider_bottom";
    }

    // An element the ruvo repair would put back is renamed before it is changed.
    static void detach(Json& e)
    {
        static const std::set<std::string> repaired = {"details_block", "product_label", "product_value",
                                                       "sender_block", "mid_divider", "barcode_1",
                                                       "barcode_2", "barcode_3"};
        const std::string id = e.value("id", "");
        if (repaired.contains(id))
            e["id"] = id + "_moved";
    }

    std::vector<QRectF> symbol_areas(const Json* except = nullptr) const
    {
        std::vector<QRectF> areas;
        for (const Json& e : layout_["elements"])
            if (&e != except && e.value("type", "") == "barcode" && shown(e) && !unplaced_.contains(&e))
                areas.push_back(area_of(e));
        return areas;
    }

    bool clear_of_symbols(const QRectF& area) const
    {
        if (area.isNull())
            return true;
        const std::vector<QRectF> areas = symbol_areas();
        return std::none_of(areas.begin(), areas.end(), [&](const QRectF& s) { return s.intersects(area); });
    }

    std::string colour() { return dice_.pick<std::string>({"#c8102e", "#0050a0", "#1a7f37", "#ff8800", "#6f42c1", "navy", "#111111"}); }

    // Moves `e` to a random place clear of the symbols; false when none was found.
    bool place(Json& e, int left = -10, int top = -8, int right = 540, int bottom = 800)
    {
        for (int attempt = 0; attempt < 300; ++attempt) {
            e["x"] = dice_.between(left, right);
            e["y"] = dice_.between(top, bottom);
            if (clear_of_symbols(area_of(e)))
                return true;
        }
        return false;
    }

    void place_or_hide(Json& e)
    {
        if (!place(e))
            e["visible"] = false;
    }

    // Symbols moved, resized and turned, none over another. A symbol turned a
    // quarter needs the tallest room: it is placed first, in a shorter box, and
    // the others are then placed around it.
    void move_symbols()
    {
        std::vector<Json*> symbols;
        for (Json& e : elements())
            if (e.value("type", "") == "barcode")
                symbols.push_back(&e);
        std::vector<int> turns(symbols.size(), -1);  // -1: left where it is
        for (int& turn : turns)
            turn = dice_.chance(55) ? dice_.pick<int>({0, 180}) : -1;
        if (dice_.chance(60)) {
            const std::size_t turned = static_cast<std::size_t>(dice_.between(0, static_cast<int>(symbols.size()) - 1));
            std::swap(symbols[0], symbols[turned]);
            turns[0] = dice_.pick<int>({90, 270});
            for (std::size_t i = 1; i < turns.size(); ++i)
                if (turns[i] < 0)
                    turns[i] = dice_.pick<int>({0, 180});
        }
        for (std::size_t i = 0; i < symbols.size(); ++i)
            if (turns[i] >= 0)
                unplaced_.insert(symbols[i]);
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            Json& e = *symbols[i];
            detach(e);
            if (dice_.chance(25))
                e.erase("barcode_profile");  // by index: a ruvo profile in its context, Kod 1, Kod 2 or the SSCC outside
            if (turns[i] < 0)
                continue;
            const Json before = e;
            const bool quarter = turns[i] == 90 || turns[i] == 270;
            bool placed = false;
            for (int attempt = 0; attempt < 1000 && !placed; ++attempt) {
                e["rotation"] = turns[i];
                e["w"] = quarter ? dice_.between(290, 360) : dice_.between(340, 500);
                e["h"] = dice_.between(56, 90);
                e["x"] = dice_.between(-14, 560);
                e["y"] = dice_.between(-10, 800);
                placed = SYMBOL_ROOM.contains(area_of(e)) && symbol_has_room(e);
            }
            unplaced_.erase(&e);
            if (!placed) {
                e = before;
                if (!symbol_has_room(e))
                    e["visible"] = false;
            }
        }
    }

    // Whether symbol `e` lies clear of the other symbols placed and of the pinned elements.
    bool symbol_has_room(const Json& e) const
    {
        const QRectF area = area_of(e);
        const std::vector<QRectF> others = symbol_areas(&e);
        if (std::any_of(others.begin(), others.end(), [&](const QRectF& s) { return s.intersects(area); }))
            return false;
        for (const Json& other : layout_["elements"])
            if (pinned(other) && area_of(other).intersects(area))
                return false;
        return true;
    }

    void change_elements()
    {
        for (Json& e : elements()) {
            const std::string type = e.value("type", "");
            if (type == "barcode")
                continue;
            if (pinned(e)) {
                if (dice_.chance(30))
                    e["color"] = colour();
                continue;
            }
            detach(e);
            if (type == "text") {
                if (dice_.chance(25))
                    e["font"] = Json::array({"Arial", dice_.between(7, 22), dice_.chance(30) ? "bold" : ""});
                if (dice_.chance(25)) {
                    e["w"] = dice_.between(8, 60);  // narrow: centred and right-aligned texts stick out of it
                    e["align"] = dice_.pick<std::string>({"center", "right"});
                }
                if (dice_.chance(20))
                    e["rotation"] = dice_.pick<int>({90, 180, 270});
                if (dice_.chance(25))
                    e["color"] = colour();
            } else if (type == "line" || type == "box") {
                if (dice_.chance(30))
                    e["color"] = colour();
                if (dice_.chance(25))
                    e["width"] = dice_.between(1, 4);
                if (type == "line" && dice_.chance(20))
                    e["w"] = dice_.between(40, 400);
            } else if (type == "image") {
                if (dice_.chance(40))
                    e["rotation"] = dice_.pick<int>({90, 180, 270});
                if (dice_.chance(30)) {
                    e["w"] = dice_.between(40, 140);
                    e["h"] = dice_.between(30, 90);
                }
            }
            if (dice_.chance(25) || !clear_of_symbols(area_of(e)))
                place_or_hide(e);
        }
    }

    std::string pallet_template()
    {
        static const std::vector<std::string> words = {"Paleta", "Pallet", "z", "of", "SSCC", "Nr.", "Łódź ąęł",
                                                       "Stück", "Lot", "—"};
        static const std::vector<std::string> values = {"{pallet_no}", "{pallets_count}", "{sscc_hri}",
                                                        "{sscc_raw}"};
        std::string text;
        const int tokens = dice_.between(1, 5);
        const int value_at = dice_.between(0, tokens - 1);
        for (int i = 0; i < tokens; ++i) {
            if (i > 0)
                text += dice_.chance(15) ? "\n" : " ";
            text += i == value_at || dice_.chance(35) ? dice_.pick(values) : dice_.pick(words);
        }
        return text;
    }

    Json pallet_text(const std::string& id)
    {
        Json e = Json::object();
        e["id"] = id;
        e["type"] = "text";
        e["text"] = pallet_template();
        e["font"] = Json::array({"Arial", dice_.between(7, 22), dice_.chance(30) ? "bold" : ""});
        if (dice_.chance(60))
            e["w"] = dice_.chance(50) ? dice_.between(8, 50) : dice_.between(100, 400);
        e["align"] = dice_.pick<std::string>({"left", "center", "right"});
        e["rotation"] = dice_.chance(60) ? 0 : dice_.pick<int>({90, 180, 270});
        if (dice_.chance(50))
            e["color"] = colour();
        e["visible"] = true;
        return e;
    }

    void insert_at_random(Json e)
    {
        const int at = dice_.between(0, static_cast<int>(elements().size()));
        elements().insert(elements().begin() + at, std::move(e));
    }

    void add_pallet_texts()
    {
        const int count = dice_.between(2, 4);
        for (int i = 0; i < count; ++i) {
            Json e = pallet_text("pallet_text_" + std::to_string(i));
            if (place(e))
                insert_at_random(std::move(e));
        }
    }

    // A changing text that reaches beyond an edge of the label.
    void add_edge_text()
    {
        if (!dice_.chance(60))
            return;
        Json e = pallet_text("edge_text");
        e["rotation"] = 0;
        switch (dice_.between(0, 3)) {
        case 0: place(e, 530, -8, 560, 800); break;
        case 1: place(e, -60, -8, -30, 800); break;
        case 2: place(e, -10, -40, 540, -24); break;
        default: place(e, -10, 806, 540, 816); break;
        }
        if (clear_of_symbols(area_of(e)))
            insert_at_random(std::move(e));
    }

    // Lines and boxes across texts that change from pallet to pallet, right
    // before or right after them in the list (over or under them).
    void cross_pallet_texts()
    {
        const int count = dice_.between(2, 4);
        for (int i = 0; i < count; ++i) {
            std::vector<int> changing;
            for (int j = 0; j < static_cast<int>(elements().size()); ++j)
                if (shows_pallet_values(elements()[static_cast<std::size_t>(j)]))
                    changing.push_back(j);
            if (changing.empty())
                return;
            const int target = dice_.pick(changing);
            const QRectF text = area_of(elements()[static_cast<std::size_t>(target)]);
            Json e = Json::object();
            e["id"] = "across_" + std::to_string(i);
            const int kind = dice_.between(0, 3);
            if (kind <= 1) {
                e["type"] = "line";
                e["x"] = static_cast<int>(text.left()) - dice_.between(0, 30);
                e["y"] = static_cast<int>(text.center().y());
                e["w"] = static_cast<int>(text.width()) + dice_.between(10, 60);
                e["h"] = 0;
            } else if (kind == 2) {
                e["type"] = "line";
                e["x"] = static_cast<int>(text.center().x());
                e["y"] = static_cast<int>(text.top()) - 8;
                e["w"] = 0;
                e["h"] = static_cast<int>(text.height()) + 16;
            } else {
                e["type"] = "box";
                e["x"] = static_cast<int>(text.left()) + dice_.between(-10, static_cast<int>(text.width() / 2));
                e["y"] = static_cast<int>(text.top()) + dice_.between(-10, static_cast<int>(text.height() / 2));
                e["w"] = dice_.between(10, std::max(11, static_cast<int>(text.width())));
                e["h"] = dice_.between(8, static_cast<int>(text.height()) + 20);
            }
            e["width"] = dice_.between(1, 3);
            if (dice_.chance(60))
                e["color"] = colour();
            e["visible"] = true;
            if (!clear_of_symbols(area_of(e)))
                continue;
            const int at = dice_.chance(50) ? target : target + 1;
            elements().insert(elements().begin() + at, std::move(e));
        }
    }

    // Free texts show their text as written, braces included; some lie over changing texts.
    void add_free_texts()
    {
        Json& free_texts = layout_["free_texts"] = Json::array();
        const int count = dice_.between(1, 3);
        for (int i = 0; i < count; ++i) {
            Json f = Json::object();
            f["text"] = dice_.pick<std::string>({"Stała stopka", "Paleta {pallet_no}", "Made in Poland\nLot A",
                                                 "SSCC {sscc_hri} z {pallets_count}", "Ostrożnie!"});
            f["font_size"] = dice_.between(4, 18);
            if (dice_.chance(50))
                f["color"] = colour();
            const std::vector<int> lines = line_lengths(f["text"].get<std::string>());
            for (int attempt = 0; attempt < 300; ++attempt) {
                std::vector<const Json*> changing;
                for (const Json& e : elements())
                    if (shows_pallet_values(e))
                        changing.push_back(&e);
                // Braces: their arguments are drawn in order, whatever the compiler.
                QPointF at{static_cast<double>(dice_.between(-10, 540)), static_cast<double>(dice_.between(-8, 800))};
                if (!changing.empty() && dice_.chance(50)) {
                    const QPointF over = area_of(*dice_.pick(changing)).topLeft();
                    at = over + QPointF{static_cast<double>(dice_.between(0, 20)), static_cast<double>(dice_.between(0, 10))};
                }
                f["x"] = static_cast<int>(at.x());
                f["y"] = static_cast<int>(at.y());
                const QRectF area(at, text_size(lines, std::max(6, f["font_size"].get<int>())));
                if (clear_of_symbols(area.adjusted(-4, -4, 4, 4))) {
                    free_texts.push_back(f);
                    break;
                }
            }
        }
    }

    // At least one element hidden, in one of the ways a layout may say it.
    void hide_one()
    {
        Json& e = elements()[static_cast<std::size_t>(dice_.between(0, static_cast<int>(elements().size()) - 1))];
        if (pinned(e))
            return;
        detach(e);
        e["visible"] = dice_.pick<Json>({false, 0, "", nullptr});
    }

    Dice& dice_;
    int number_;
    Json layout_;
    std::set<const Json*> unplaced_;  // symbols still to be moved: they take no room yet
};

std::vector<RandomLayout> random_layouts()
{
    Dice dice(LAYOUT_SEED);
    std::vector<RandomLayout> layouts;
    for (int number = 0; number < LAYOUT_COUNT; ++number)
        layouts.push_back(LayoutMaker(dice, number).make());
    return layouts;
}

// A logo with a clear ground and half-clear parts, as a logo file may be.
QImage test_logo()
{
    QImage logo(149, 149, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(QColor(200, 16, 46));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(10, 10, 129, 129);
    painter.setBrush(QColor(0, 0, 0, 120));
    painter.drawRect(40, 60, 70, 30);
    return logo;
}

// Where two page rasters differ, or "" when they don't: the page's rows and
// columns, and those of the label in each copy (left of the right copy's corner
// counts as the left copy).
std::string page_difference(const QImage& page, const QImage& expected, const PrintPagePlacement& placement)
{
    if (page.size() != expected.size() || page.format() != expected.format())
        return "the page is not the size or format of the composed one";
    int count = 0;
    QRect on_page;
    QRect in_copy[2];
    const std::size_t row_bytes = static_cast<std::size_t>(page.width()) * 3;
    for (int y = 0; y < page.height(); ++y) {
        const std::uint8_t* a = page.constScanLine(y);
        const std::uint8_t* b = expected.constScanLine(y);
        if (std::memcmp(a, b, row_bytes) == 0)
            continue;
        for (int x = 0; x < page.width(); ++x) {
            if (std::memcmp(a + 3 * x, b + 3 * x, 3) == 0)
                continue;
            ++count;
            on_page |= QRect(x, y, 1, 1);
            const bool right = x >= placement.second.x();
            in_copy[right ? 1 : 0] |= QRect(QPoint(x, y) - (right ? placement.second : placement.first), QSize(1, 1));
        }
    }
    if (count == 0)
        return {};
    const auto span = [](const QRect& r) {
        return "rows " + std::to_string(r.top()) + ".." + std::to_string(r.bottom()) + ", columns " +
               std::to_string(r.left()) + ".." + std::to_string(r.right());
    };
    std::string out = std::to_string(count) + " pixels differ, page " + span(on_page);
    for (int copy = 0; copy < 2; ++copy)
        if (!in_copy[copy].isNull())
            out += std::string("; ") + (copy == 0 ? "left" : "right") + " copy, label " + span(in_copy[copy]);
    return out;
}

class RandomLayoutsPdfTest : public testing::TestWithParam<RandomLayout> {};

TEST_P(RandomLayoutsPdfTest, EveryPageIsTheComposedFullRenderOfItsLabel)
{
    const RandomLayout& c = GetParam();
    FormValues form = default_form_values();
    form["pallets"] = std::to_string(c.pallets);
    const PrintContext context =
        print_context(c.layout, c.ruvo ? Json{{"name", "ruvo"}, {"address", ""}} : render_test::kelvardin_recipient(),
                      form, c.ruvo ? render_test::ruvo_context() : render_test::kelvardin_context(),
                      c.logo ? test_logo() : QImage());
    SCOPED_TRACE(c.name + " of seed " + std::to_string(LAYOUT_SEED) + ", " + (c.ruvo ? "ruvo" : "Kelvardin") +
                 " context, " + (c.logo ? "with" : "without") + " a logo; the layout as printed (completed):\n" +
                 context.layout.dump(1));
    const std::vector<GeneratedLabel> labels = render_test::default_labels(form, c.ruvo);
    ASSERT_EQ(labels.size(), static_cast<std::size_t>(c.pallets));

    // The renderer of a PDF run of the program; a page it painted over the
    // batch's static layer shares its base raster with the layer it keeps.
    const PrintLabelRenderer run_renderer =
        make_read_back_label_renderer(context, labels, std::make_shared<SymbolReadBackTally>());
    std::mutex noted;
    int layered_pages = 0;
    std::set<const QImage*> layers;
    const PrintLabelRenderer noting_renderer = [&](const GeneratedLabel& label) {
        PrintLabelRaster raster = run_renderer(label);
        if (raster.base().use_count() > 1) {
            const std::lock_guard lock(noted);
            ++layered_pages;
            layers.insert(raster.base().get());
        }
        return raster;
    };
    test::TempDataDir dir;
    const QString target = dir.file("out.pdf");
    const PrintJobOptions options;
    try {
        write_print_pdf(labels, noting_renderer, target, options);
    } catch (const std::exception& error) {
        FAIL() << "the generated layout does not print: " << error.what();
    }

    const PdfTestFile file(test::read_file_bytes(target));
    ASSERT_EQ(file.pages().size(), labels.size());
    const PrintLabelRenderer full_render = make_print_label_renderer(context);
    std::vector<std::string> differences(labels.size());
    // A few threads: each holds some 100 MB of page rasters while it compares.
    const int workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            for (std::size_t i = static_cast<std::size_t>(w); i < labels.size(); i += static_cast<std::size_t>(workers)) {
                try {
                    const PrintLabelRaster label = full_render(labels[i]);
                    differences[i] = page_difference(file.page_image(static_cast<int>(i)), compose_print_page(label),
                                                     PrintPage(label).placement());
                } catch (const std::exception& error) {
                    differences[i] = std::string("page not compared: ") + error.what();
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::string mismatches;
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (!differences[i].empty())
            mismatches += "page " + std::to_string(i + 1) + " of " + std::to_string(labels.size()) + ": " +
                          differences[i] + "\n";
    EXPECT_EQ(mismatches, "");

    // Otherwise the full paint, always right, would be all that was tested.
    EXPECT_LE(layers.size(), 1u) << "the pages painted over a layer share one";
    EXPECT_GE(4 * layered_pages, 3 * c.pallets) << "only " << layered_pages << " of " << c.pallets
                                                << " pages were painted over the batch's static layer";
}

INSTANTIATE_TEST_SUITE_P(Seeded, RandomLayoutsPdfTest, testing::ValuesIn(random_layouts()),
                         [](const testing::TestParamInfo<RandomLayout>& info) { return info.param.name; });

}  // namespace
}  // namespace zelvor
