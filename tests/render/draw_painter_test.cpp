/*
 * Paints small LabelDrawing canvases with paint_label_drawing and checks single pixels and counts
 * of inked pixels. A drawing is a size plus a list of DrawItems, each with a kind that decides
 * which of its fields matter. The tests fix the exact pixel geometry of strokes, text and images,
 * and the lookup of items by role.
 */
#include "render/draw_items.h"
#include "render/render_test_support.h"
#include "render/text_drawing.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using render_test::ink_pixels;

// The item list starts empty, so each test adds just the items it is about.
LabelDrawing canvas(int w, int h)
{
    LabelDrawing drawing;
    drawing.width = w;
    drawing.height = h;
    return drawing;
}

TEST(Painter, WhiteRgb888Canvas)
{
    const QImage image = paint_label_drawing(canvas(30, 20));
    EXPECT_EQ(image.size(), QSize(30, 20));
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    EXPECT_EQ(ink_pixels(image, image.rect()), 0);
}

TEST(Painter, RectangleStrokeLiesInsideBothCorners)
{
    LabelDrawing drawing = canvas(20, 20);
    DrawItem frame;
    frame.kind = DrawKind::rectangle;
    frame.at = QPointF(0, 0);
    // The far corner is an inclusive pixel: 19 is the last column of a 20-pixel canvas. With a
    // stroke of 2 the frame covers 0-1 and 18-19 on each axis, leaving the 16 x 16 inside from 2
    // to 17 blank.
    frame.to = QPointF(19, 19);
    frame.stroke = 2;
    frame.color = QColor("#111111");
    drawing.items.push_back(frame);
    const QImage image = paint_label_drawing(drawing);
    EXPECT_EQ(image.pixelColor(0, 0), QColor("#111111"));
    EXPECT_EQ(image.pixelColor(1, 10), QColor("#111111"));
    EXPECT_EQ(image.pixelColor(19, 19), QColor("#111111"));
    EXPECT_EQ(image.pixelColor(18, 5), QColor("#111111"));
    EXPECT_EQ(image.pixelColor(2, 10), QColor(Qt::white));
    EXPECT_EQ(ink_pixels(image, QRect(2, 2, 16, 16)), 0);
}

TEST(Painter, LineStrokeCentredAndEndsIncluded)
{
    LabelDrawing drawing = canvas(40, 20);
    DrawItem line;
    line.kind = DrawKind::line;
    line.at = QPointF(5, 10);
    line.to = QPointF(30, 10);
    line.stroke = 3;
    line.color = Qt::black;
    drawing.items.push_back(line);
    DrawItem up = line;  // vertical, drawn upward
    // The end lies above the start, which shows that the direction of a line does not cost it an
    // end pixel.
    up.at = QPointF(35, 15);
    up.to = QPointF(35, 2);
    up.stroke = 1;
    drawing.items.push_back(up);
    const QImage image = paint_label_drawing(drawing);
    // Columns 5 to 30 inclusive are 26, and a stroke of 3 around y = 10 covers rows 9 to 11. The
    // region stops before x = 33 to keep the vertical line out of the count.
    EXPECT_EQ(ink_pixels(image, QRect(0, 0, 33, 20)), 26 * 3);
    EXPECT_EQ(image.pixelColor(5, 9), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(30, 11), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(4, 10), QColor(Qt::white));
    // Rows 2 to 15 inclusive, one pixel wide.
    EXPECT_EQ(ink_pixels(image, QRect(33, 0, 7, 20)), 14);
}

TEST(Painter, TextInkLiesWhereTheMeasureSays)
{
    LabelDrawing drawing = canvas(300, 100);
    const PrintFont font = print_font_of_size(40, true);
    std::vector<DrawItem> items;
    append_text(items, 20, 30, "SSCC", Qt::black, font, "t");
    drawing.items = items;
    const QImage image = paint_label_drawing(drawing);
    const TextInk ink = measure_text_line(font, "SSCC").ink;
    // The measured ink is relative to the text position (20, 30). Its right and bottom are
    // exclusive, so plain differences give width and height.
    const QRect inked(20 + ink.left, 30 + ink.top, ink.right - ink.left, ink.bottom - ink.top);
    // Guards the next check, which would also hold if no text were painted at all.
    EXPECT_GT(ink_pixels(image, inked), 100);
    EXPECT_EQ(ink_pixels(image, image.rect()), ink_pixels(image, inked));  // nothing outside it
}

TEST(Painter, ImagesBlendThroughTheirAlpha)
{
    LabelDrawing drawing = canvas(10, 10);
    QImage logo(4, 4, QImage::Format_ARGB32);
    // Transparent black: a painter that ignored alpha would leave a black square instead of one
    // red pixel. Logo pixel (1, 1) lands on (4, 4) because the image is placed at (3, 3).
    logo.fill(QColor(0, 0, 0, 0));
    logo.setPixel(1, 1, qRgba(255, 0, 0, 255));
    DrawItem item;
    item.kind = DrawKind::image;
    item.at = QPointF(3, 3);
    item.image = logo;
    drawing.items.push_back(item);
    const QImage image = paint_label_drawing(drawing);
    EXPECT_EQ(image.pixelColor(4, 4), QColor(255, 0, 0));
    EXPECT_EQ(ink_pixels(image, image.rect()), 1);
}

TEST(LabelDrawing, FindsItemsByRole)
{
    LabelDrawing drawing = canvas(10, 10);
    DrawItem a;
    a.role = "hri_1";
    DrawItem b;
    b.role = "receiver";
    drawing.items = {a, b, b};
    // find returns the address of the stored item, not a copy, so the pointer is good only while
    // the items vector keeps its storage.
    EXPECT_EQ(drawing.find("hri_1"), &drawing.items[0]);
    EXPECT_EQ(drawing.find("nothing"), nullptr);
    EXPECT_EQ(drawing.find_all("receiver").size(), 2u);
}

}  // namespace
}  // namespace zelvor
