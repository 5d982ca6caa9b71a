// The one painter of preview items: fonts in points at 96 dpi, word wrapping,
// anchors and turns, and the canvas rules of rectangles and lines.

#include "preview/preview_test_support.h"
#include "render/preview/preview_paint.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace zelvor {
namespace {

// Checks how a preview item becomes pixels, first the steps and then the result. Point sizes
// become pixel sizes, text is broken into lines by measured width, and the block of lines is
// shifted according to its anchor. The later tests paint one item on a small white image with the
// painted helper and read single pixels back. Expected text widths are taken from the font metrics
// or the layout itself, because they depend on the installed font.
TEST(PreviewPaint, FontsArePointsAt96DpiMatchedByTheFontSystem)
{
    // Points times 96 / 72, rounded: 11 gives 14.67, so 15; 9 gives exactly 12; 1 gives 1.33, so
    // 1.
    EXPECT_EQ(preview_points_to_pixels(11), 15);
    EXPECT_EQ(preview_points_to_pixels(9), 12);
    EXPECT_EQ(preview_points_to_pixels(1), 1);
    const QFont bold = preview_qfont(PreviewFont{"Arial", 13, "bold"});
    EXPECT_EQ(bold.pixelSize(), 17);
    EXPECT_TRUE(bold.bold());
#ifdef Q_OS_WIN
    EXPECT_EQ(QFontInfo(bold).family(), "Arial");
#else
    EXPECT_EQ(QFontInfo(bold).family(), "Liberation Sans");  // fontconfig's metric twin of Arial
#endif
    // Style words are matched whatever their case, and several can stand in one string.
    EXPECT_TRUE(preview_qfont(PreviewFont{"Arial", 10, "Italic underline"}).italic());
}

TEST(PreviewPaint, WrapsOnWordBoundaries)
{
    const QFont font = preview_qfont(PreviewFont{"Arial", 11, ""});
    const QFontMetrics m(font);
    EXPECT_EQ(wrap_preview_text("aaa bbb ccc", font, m.horizontalAdvance("aaa bbb")), (QStringList{"aaa bbb", "ccc"}));
    // Wide enough for "aaa bb" only: a word that doesn't fit moves whole to the next line.
    EXPECT_EQ(wrap_preview_text("aaa bbb ccc", font, m.horizontalAdvance("aaa bb")), (QStringList{"aaa", "bbb", "ccc"}));
    // The spaces at a break are dropped and don't start the next line.
    EXPECT_EQ(wrap_preview_text("aaa   bbb", font, m.horizontalAdvance("aaa")), (QStringList{"aaa", "bbb"}));
    EXPECT_EQ(wrap_preview_text("abc", font, 1), (QStringList{"a", "b", "c"}));  // a word wider than the line breaks
    // A width of 0 means no wrapping, but line breaks in the text still count and an empty line is
    // kept.
    EXPECT_EQ(wrap_preview_text("x\n\ny z", font, 0), (QStringList{"x", "", "y z"}));
    EXPECT_EQ(wrap_preview_text("x\n\ny z", font, 1000), (QStringList{"x", "", "y z"}));
}

TEST(PreviewPaint, AnchorsPlaceTheBlock)
{
    PreviewItem text;
    text.kind = PreviewItemKind::text;
    text.text = "Zeile eins\nzwei";
    text.font = PreviewFont{"Arial", 11, ""};
    text.at = QPointF(100.5, 50);
    struct Case {
        TextAnchor anchor;
        int dx;
        int dy;
    };
    const PreviewTextLayout left = layout_preview_text(text);
    const int w = left.width, h = left.height;
    // The anchor is rounded to whole pixels, and the half goes up: 100.5 becomes 101.
    EXPECT_EQ(left.anchor, QPoint(101, 50));
    EXPECT_EQ(left.lines.size(), 2);
    EXPECT_EQ(h, 2 * left.line_height);
    // Halves are cut to whole pixels before the sign is applied, so an odd width of 7 would shift
    // by -3.
    for (const Case& c : {Case{TextAnchor::top_left, 0, 0}, Case{TextAnchor::top, -(w / 2), 0},
                          Case{TextAnchor::top_right, -w, 0}, Case{TextAnchor::center, -(w / 2), -(h / 2)}}) {
        text.anchor = c.anchor;
        EXPECT_EQ(layout_preview_text(text).block_offset, QPoint(c.dx, c.dy));
    }
}

// Paints one item on a white 60 x 60 image. Items must lie within it, as the tests read pixels
// back by the same coordinates.
QImage painted(const PreviewItem& item)
{
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint_preview_item(painter, item);
    return image;
}

TEST(PreviewPaint, RectanglesAndLinesFollowTheCanvasRules)
{
    PreviewItem rect;
    rect.kind = PreviewItemKind::rectangle;
    rect.at = QPointF(10, 10);
    rect.to = QPointF(20, 30);
    rect.fill = QColor(Qt::yellow);
    rect.outline = QColor(Qt::red);
    rect.width = 1;
    QImage image = painted(rect);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    // The far corner belongs to the rectangle, so 10 to 20 covers 11 columns.
    EXPECT_EQ(image.pixelColor(20, 30), QColor(Qt::red));  // both edges included
    EXPECT_EQ(image.pixelColor(21, 30), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(15, 20), QColor(Qt::yellow));
    rect.width = 2;  // the outline is centred on the edge: one pixel outside, one inside
    image = painted(rect);
    EXPECT_EQ(image.pixelColor(9, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(10, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(11, 20), QColor(Qt::yellow));

    PreviewItem line;
    line.kind = PreviewItemKind::line;
    line.at = QPointF(5, 40);
    line.to = QPointF(6, 40);  // one pixel long
    line.fill = QColor(Qt::blue);
    image = painted(line);
    EXPECT_EQ(image.pixelColor(5, 40), QColor(Qt::blue));
    // A line leaves out its end point, unlike a rectangle: from 5 to 6 only column 5 is painted.
    EXPECT_EQ(image.pixelColor(6, 40), QColor(Qt::white));
    line.to = QPointF(5, 50);
    line.width = 3;
    image = painted(line);
    // A width of 3 lies evenly about x 5, covering columns 4 to 6.
    for (int x : {4, 5, 6})
        EXPECT_EQ(image.pixelColor(x, 45), QColor(Qt::blue)) << x;
    EXPECT_EQ(image.pixelColor(7, 45), QColor(Qt::white));
    // The end is left out for a vertical line too, so row 49 is the last.
    EXPECT_EQ(image.pixelColor(5, 50), QColor(Qt::white));
}

TEST(PreviewPaint, TurnedTextLiesAboutItsAnchor)
{
    PreviewItem text;
    text.kind = PreviewItemKind::text;
    text.text = "MMMMMM";
    text.font = PreviewFont{"Arial", 10, ""};
    text.fill = QColor(Qt::black);
    text.at = QPointF(30, 55);
    text.angle = 90;  // counter-clockwise: the text runs upward, its lines lie right of the anchor
    const QImage image = painted(text);
    // Each pixel that isn't white goes to one of the two counters; the limits of 29 and 56 leave
    // one pixel of slack around the anchor at (30, 55).
    int inside = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                (x >= 29 && y <= 56 ? inside : outside)++;
    // Without this an empty image would pass, since nothing would lie outside either.
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
    // The bounds have to follow the turn: the text reaches up past row 10 and hardly left of x 30.
    const QRectF bounds = preview_item_bounds(text);
    EXPECT_GE(bounds.left(), 26);
    EXPECT_LT(bounds.top(), 10);
}

}  // namespace
}  // namespace zelvor
