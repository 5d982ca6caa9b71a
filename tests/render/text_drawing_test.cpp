#include "render/print_fonts.h"
#include "render/render_test_support.h"
#include "render/text_drawing.h"

#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zelvor {
namespace {

TEST(TextMeasure, InkRowsOfALine)
{
    const PrintFont font = print_font_of_size(40, false);
    const TextLineMeasure caps = measure_text_line(font, "HEH");
    ASSERT_TRUE(caps.ink.any);
    EXPECT_GT(caps.ink.top, 0);  // capitals start below the ascender line
    EXPECT_GT(caps.advance, 0.0);
    const TextLineMeasure low = measure_text_line(font, "gjp");
    EXPECT_GT(low.ink.bottom, caps.ink.bottom);  // descenders reach lower
    EXPECT_EQ(text_ink_height(font, "HEH"), caps.ink.bottom - caps.ink.top);
    EXPECT_EQ(text_ink_height(font, ""), 0);
    EXPECT_EQ(text_ink_height(font, "   "), 0);
    EXPECT_GE(text_width(font, "HEH"), caps.advance);
    EXPECT_GT(text_width(font, "HEHEH"), text_width(font, "HEH"));
}

// A big scratch image is measured by painting bands at the edges of the
// line's outline only; whenever the bands give an answer, it is the ink that
// painting the whole line finds, pixel for pixel.
TEST(TextMeasure, BandsFindTheSameInkAsTheWholeLine)
{
    const QString texts[] = {
        "Tekst wolny numer 100003 xxxxxxxxxxxxxxxxxxxxxxxxx",
        "ŻÓŁĆ gęślą jaźń, Quick gjpqy |§@ 0123456789 {[()]}",
        "  spaces around  ",
        "......................................................",
        "W",
        "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
        QString("long line of a small font, repeated so that its scratch image is big; ").repeated(4),
    };
    int banded = 0;
    for (const bool bold : {false, true})
        for (const int size : {9, 24, 64, 65, 100, 150, 267, 401})
            for (const QString& text : texts) {
                SCOPED_TRACE(QString("%1 px%2: %3").arg(size).arg(bold ? " bold" : "").arg(text).toStdString());
                const PrintFont font = print_font_of_size(size, bold);
                if (QFontMetricsF(font.font).horizontalAdvance(text) > 12000)
                    continue;  // beyond the raster bounds: an error either way
                const std::optional<TextInk> bands = text_ink_painted_in_bands(font, text);
                if (!bands)
                    continue;
                ++banded;
                const TextInk whole = text_ink_painted_whole(font, text);
                EXPECT_TRUE(whole.any);
                EXPECT_EQ(bands->left, whole.left);
                EXPECT_EQ(bands->top, whole.top);
                EXPECT_EQ(bands->right, whole.right);
                EXPECT_EQ(bands->bottom, whole.bottom);
                EXPECT_EQ(measure_text_line(font, text).ink.bottom, whole.bottom);
            }
    EXPECT_GT(banded, 60);
    // The case that costs: a long line of a big font is measured by bands.
    EXPECT_TRUE(text_ink_painted_in_bands(print_font_of_size(267, false), texts[0]).has_value());
    EXPECT_FALSE(text_ink_painted_in_bands(print_font_of_size(100, false), "   ").has_value());
}

TEST(MultilineText, EachLineMovesDownByItsInkHeightAndTheGap)
{
    const PrintFont font = print_font_of_size(29, false);
    std::vector<DrawItem> items;
    const double end =
        _draw_multiline_text_print(items, 1098, 213, "Molkerei Kelvardin eG\n\n49999 Hollenbrak", Qt::gray, font, 8);
    ASSERT_EQ(items.size(), 3u);
    const int first = text_ink_height(font, "Molkerei Kelvardin eG");
    EXPECT_EQ(items[0].at, QPointF(1098, 213));
    EXPECT_EQ(items[1].at, QPointF(1098, 213 + first + 8));
    EXPECT_EQ(items[2].at, QPointF(1098, 213 + first + 8 + 0 + 8));  // the empty line adds only the gap
    EXPECT_EQ(items[2].text, "49999 Hollenbrak");
    EXPECT_EQ(end, 213 + first + 16 + text_ink_height(font, "49999 Hollenbrak") + 8);
    for (const DrawItem& item : items) {
        EXPECT_EQ(item.kind, DrawKind::text);
        EXPECT_EQ(item.font.pixel_size, 29);
    }
}

TEST(MultilineText, DefaultGapIsFour)
{
    const PrintFont font = print_font_of_size(20, false);
    std::vector<DrawItem> items;
    _draw_multiline_text_print(items, 0, 0, "A\nB", Qt::black, font);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].at.y(), text_ink_height(font, "A") + 4);
}

TEST(TextBlock, PlacedByItsWidestLineAndStartingAtItsLeftEdge)
{
    const PrintFont font = print_font_of_size(24, false);
    const QString text = "SSCC (00):\n059011112222000011\n\nGTIN (02):";
    const QFontMetricsF metrics(font.font);
    const double widest = metrics.horizontalAdvance("059011112222000011");
    for (const auto& [align, left] : {std::pair{TextAlign::left, 500.0}, std::pair{TextAlign::center, 500.0 - widest / 2},
                                      std::pair{TextAlign::right, 500.0 - widest}}) {
        std::vector<DrawItem> items;
        append_text_block(items, 500, 100, text, Qt::black, font, align, 4, "block");
        ASSERT_EQ(items.size(), 4u);
        const int spacing = text_block_line_spacing(font, 4);
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_DOUBLE_EQ(items[i].at.x(), left);
            EXPECT_DOUBLE_EQ(items[i].at.y(), 100 + static_cast<double>(i) * spacing);
        }
    }
    EXPECT_EQ(text_block_line_spacing(print_font_of_size(24, false), 4),
              text_ink_bottom(print_font_of_size(24, false), "A") + 4);
}

TEST(RotatedText, CroppedToItsInkAndTurned)
{
    const PrintFont font = print_font_of_size(30, false);
    const QImage ink = render_text_block_to_ink("Pallet 1", Qt::black, font);
    ASSERT_FALSE(ink.isNull());
    // The crop touches ink on all four sides.
    const auto column_has_ink = [&](int x) {
        for (int y = 0; y < ink.height(); ++y)
            if (qAlpha(ink.pixel(x, y)) > 0)
                return true;
        return false;
    };
    EXPECT_TRUE(column_has_ink(0));
    EXPECT_TRUE(column_has_ink(ink.width() - 1));

    struct Case {
        int rotation;
        QSize size;
    };
    for (const Case& c : {Case{90, ink.size().transposed()}, Case{270, ink.size().transposed()},
                          Case{180, ink.size()}, Case{45, ink.size()}}) {
        SCOPED_TRACE(c.rotation);
        std::vector<DrawItem> items;
        _draw_rotated_text_print(items, 70, 80, "Pallet 1", Qt::black, font, c.rotation, "turned");
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].kind, DrawKind::image);
        EXPECT_EQ(items[0].at, QPointF(70, 80));
        EXPECT_EQ(items[0].image.size(), c.size);
    }
}

TEST(RotatedText, NothingForTextWithoutInk)
{
    std::vector<DrawItem> items;
    _draw_rotated_text_print(items, 0, 0, "   ", Qt::black, print_font_of_size(30, false), 90);
    EXPECT_TRUE(items.empty());
}

// Lines inside, across every edge and wholly beside a canvas, in small and big
// fonts, on a painter moved as the static layer's strips move it: what the
// painter backend draws of a text item is, pixel for pixel, what drawing the
// whole line with QPainter::drawText gives.
TEST(TextLineWithin, PaintsExactlyWhatTheWholeLineGives)
{
    const QString line = "Tekst wolny numer 100123 fi fl AVAWTo ŻÓŁĆ gjpqy xxxxxxxxxxxxxxxxxxxx";
    struct Case {
        int pixel_size;
        double x;
        double y;
    };
    const Case cases[] = {
        {29, 40, 40},     {29, -300, 200},  {29, 500, 190},  {29, 100, -20},  {29, 100, 285},
        {100, 20, 60},    {100, -2500, 60}, {100, -800, 60}, {100, 560, 100}, {100, 40, -90},
        {100, 40, 260},   {267, -600, -80}, {267, 300, 120}, {267, 700, 30},  {267, -5000, 50},
        {267, 40, -400},  {267, 40, 400},
    };
    for (const int shift : {0, 120}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("size " + std::to_string(c.pixel_size) + " at " + std::to_string(c.x) + ", " +
                         std::to_string(c.y) + ", painter moved up by " + std::to_string(shift));
            const PrintFont font = print_font_of_size(c.pixel_size, c.pixel_size == 100);
            QImage whole(640, 300, QImage::Format_RGB32);
            whole.fill(Qt::white);
            QImage within = whole;
            {
                QPainter painter(&whole);
                painter.setRenderHint(QPainter::TextAntialiasing, true);
                painter.translate(0, -shift);
                painter.setFont(font.font);
                painter.setPen(Qt::black);
                painter.drawText(QPointF(c.x, c.y + QFontMetricsF(font.font).ascent()), line);
            }
            {
                QPainter painter(&within);
                painter.setRenderHint(QPainter::TextAntialiasing, true);
                painter.translate(0, -shift);
                DrawItem item;
                item.kind = DrawKind::text;
                item.at = QPointF(c.x, c.y);
                item.text = line;
                item.font = font;
                item.color = Qt::black;
                paint_draw_item(painter, item);
            }
            EXPECT_TRUE(whole == within);
        }
    }
}

// Of texts partly or wholly beside the area, every line that shows on it is
// kept, where the whole text puts it, and nothing else is added.
TEST(MultilineTextWithin, KeepsEveryLineThatShowsOnTheArea)
{
    const QRectF area(0, 0, 600, 800);
    const QString text = "Erste Zeile ŻÓŁĆ xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n\nDritte gjpq\nVierte";
    struct Case {
        int pixel_size;
        double x;
        double y;
    };
    std::vector<Case> cases = {{40, 20, 20},   {40, -900, 300}, {40, -200, 300}, {40, 590, 300}, {40, 700, 300},
                               {40, 50, -150}, {40, 50, -60},   {40, 50, 700},   {40, 50, 900},  {120, -300, -250},
                               {120, 400, 650}, {120, 50, 780}};
    // Lines whose ink just reaches over each edge, or just misses it.
    const double first_advance = QFontMetricsF(print_font_of_size(40, false).font).horizontalAdvance(text.split('\n')[0]);
    for (int d = 0; d < 12; ++d) {
        cases.push_back({40, 588.0 + d, 300});
        cases.push_back({40, 6 - first_advance - d, 300});
        cases.push_back({40, 50, -72.0 + 3 * d});
        cases.push_back({40, 50, 790.0 + 2 * d});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.pixel_size) + " at " + std::to_string(c.x) + ", " +
                     std::to_string(c.y));
        const PrintFont font = print_font_of_size(c.pixel_size, false);
        std::vector<DrawItem> all;
        _draw_multiline_text_print(all, c.x, c.y, text, Qt::black, font, 8, "free_text_0");
        std::vector<DrawItem> kept;
        _draw_multiline_text_print_within(kept, area, c.x, c.y, text, Qt::black, font, 8, "free_text_0");
        const auto same = [](const DrawItem& a, const DrawItem& b) { return a.at == b.at && a.text == b.text; };
        for (const DrawItem& item : kept)
            EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const DrawItem& a) { return same(a, item); }))
                << item.text.toStdString() << " added";
        for (const DrawItem& item : all) {
            QImage alone(static_cast<int>(area.width()), static_cast<int>(area.height()), QImage::Format_RGB32);
            alone.fill(Qt::white);
            QImage blank = alone;
            {
                QPainter painter(&alone);
                painter.setRenderHint(QPainter::TextAntialiasing, true);
                painter.setFont(font.font);
                painter.setPen(Qt::black);
                painter.drawText(QPointF(item.at.x(), item.at.y() + QFontMetricsF(font.font).ascent()), item.text);
            }
            if (alone == blank)
                continue;  // this line shows nothing on the area
            EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const DrawItem& k) { return same(k, item); }))
                << item.text.toStdString() << " at " << item.at.y() << " left out";
        }
    }
}

TEST(TextLines, SplitAtEveryKindOfLineBreak)
{
    EXPECT_EQ(split_text_lines("a\nb\r\nc\rd"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(split_text_lines(""), QStringList({""}));
}

}  // namespace
}  // namespace zelvor
