#include "render/print_fonts.h"
#include "render/render_test_support.h"
#include "render/text_drawing.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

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

TEST(TextLines, SplitAtEveryKindOfLineBreak)
{
    EXPECT_EQ(split_text_lines("a\nb\r\nc\rd"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(split_text_lines(""), QStringList({""}));
}

}  // namespace
}  // namespace zelvor
