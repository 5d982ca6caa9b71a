// One page of the preview: placeholder pages, free texts, the background and
// the mends for rasters far beyond any label.

#include "core/user_error.h"
#include "preview/preview_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using namespace preview_test;

// Builds single pages and checks what is left when something in the label can't be drawn. A fault
// in the form values, a font or a raster turns the whole label into a placeholder page, while an
// unusable background is only left out and the label stays. The placeholder is drawn from the same
// layout, so a fault that hits it too is raised as a UserError. Most tests go through page_of;
// those that need the page count, the canvas background or another width hold a PreviewPages and
// call make_page.
TEST(PreviewPage, LabelThatFailsBecomesThePlaceholder)
{
    FormValues form = default_form_values();
    form["qty"] = "viele";
    const PreviewPage page = page_of(preview_source(builtin_layout(), kelvardin_recipient(), form), default_labels(), 2);
    EXPECT_TRUE(page.placeholder);
    ASSERT_EQ(page.items.size(), 1u);
    EXPECT_EQ(page.items[0].role, "page_frame");
    // The placeholder keeps the place of its own label: 24 + 2 * (840 + 36) = 1776.
    EXPECT_EQ(page.items[0].at, QPointF(194, 1776));
    // Without a barcode block a classic label doesn't build the payloads.
    Json layout = builtin_layout();
    for (const char* key : {"barcode_block_1", "barcode_block_2", "barcode_block_3"})
        layout["section_visibility"][key] = false;
    // The form still holds the bad qty, so this page succeeds only because nothing reads it.
    EXPECT_FALSE(page_of(preview_source(layout, kelvardin_recipient(), form), default_labels()).placeholder);
}

TEST(PreviewPage, EmptyBatchIsOnePlaceholderPage)
{
    PreviewPages pages(preview_source(builtin_layout()), {}, 980);
    EXPECT_EQ(pages.page_count(), 1);
    // One page and its two margins: 840 + 48 = 888.
    EXPECT_EQ(pages.geometry().total_height, 888);
    const PreviewPage page = pages.make_page(0);
    EXPECT_TRUE(page.placeholder);
    EXPECT_EQ(page.items[0].at, QPointF(194, 24));
    const PreviewItem background = pages.canvas_background();
    // The background spans the whole canvas, margins included, and not just the page.
    EXPECT_EQ(background.to, QPointF(980, 888));
    EXPECT_EQ(background.fill, QColor("#efefef"));
    EXPECT_FALSE(background.outline.isValid());
}

TEST(PreviewPage, ElementsPlaceholderShowsPalletOneWithoutBarcodes)
{
    Json layout = ruvo_layout();
    // A line without w or h, added to show how the placeholder treats missing sizes.
    layout["elements"].push_back(Json{{"id", "zero_line"}, {"type", "line"}, {"x", 10}, {"y", 10}});
    PreviewPages pages(preview_source(layout, std::nullopt, default_form_values(), ruvo_context(), test_logo()), {}, 980);
    const PreviewPage page = pages.make_page(0);
    EXPECT_TRUE(page.placeholder);
    EXPECT_EQ(item(page, "element:pallet_info").text.split('\n')[1], "1 of 3");
    const PreviewItem& info = item(page, "element:mid_codes_info");
    EXPECT_EQ(info.anchor, TextAnchor::top_left);  // no alignment on this page
    // The anchor is the plain x of 175; a real label adds half the width, 115, to centre the text.
    EXPECT_EQ(info.at, QPointF(194 + 175, 24 + 324));
    // There is no label to take an SSCC from, so the line under the heading stays empty.
    EXPECT_TRUE(info.text.startsWith("SSCC (00):\n\n"));
    EXPECT_EQ(item(page, "element:logo_image").image.size(), QSize(98, 60));
    EXPECT_TRUE(has_item(page, "element:header_box"));
    // The missing length is raised to 1: 10 + 1 = 11 across, and 24 + 10 = 34 down.
    EXPECT_EQ(item(page, "element:zero_line").to, QPointF(194 + 11, 34));  // no 180-unit default here
    EXPECT_FALSE(has_item(page, "element:barcode_1"));
    EXPECT_FALSE(has_item(page, "element:barcode_2.hri"));
}

TEST(PreviewPage, FreeTexts)
{
    Json layout = builtin_layout();
    layout["free_texts"] = Json::array({
        Json{{"text", "  Links  "}, {"x", 0}, {"y", 0}},
        Json{{"text", "Klein"}, {"x", 100}, {"y", 50}, {"font_size", 4}, {"color", "#ff0000"}},
        Json{{"text", "Umbruch"}, {"width", 120}},
        Json{{"text", "Umbruch"}, {"width", "80"}},
        Json{{"text", "Umbruch"}, {"width", "breit"}},
        Json{{"text", "Umbruch"}, {"width", 0}},  // a whole number: wraps at 1 pixel
        Json{{"text", "Umbruch"}, {"width", ""}},
        Json{{"text", "Umbruch"}, {"width", nullptr}},
        Json{{"text", "   "}},
        nullptr,
    });
    const PreviewPage page = page_of(preview_source(layout), default_labels());
    const PreviewItem& left = item(page, "free_text_0");
    EXPECT_EQ(left.text, "Links");
    // An offset of 0 is raised to 1, so the text lands at 194 + 1 and 24 + 1. Larger offsets are
    // used as they are, as free_text_1 shows.
    EXPECT_EQ(left.at, QPointF(195, 25));
    EXPECT_EQ(left.font, (PreviewFont{"Arial", 12, ""}));
    EXPECT_EQ(left.fill, QColor("#111111"));
    EXPECT_EQ(left.wrap_width, 0);
    // The font size of 4 is raised to the smallest allowed, 6.
    EXPECT_EQ(item(page, "free_text_1").font.point_size, 6);
    EXPECT_EQ(item(page, "free_text_1").fill, QColor("#ff0000"));
    EXPECT_EQ(item(page, "free_text_1").at, QPointF(294, 74));
    EXPECT_EQ(item(page, "free_text_2").wrap_width, 120);
    // A number written as a string is accepted as a width; one that can't be read, like "breit",
    // means no wrapping.
    EXPECT_EQ(item(page, "free_text_3").wrap_width, 80);
    EXPECT_EQ(item(page, "free_text_4").wrap_width, 0);
    EXPECT_EQ(item(page, "free_text_5").wrap_width, 1);
    EXPECT_EQ(item(page, "free_text_6").wrap_width, 0);
    EXPECT_EQ(item(page, "free_text_7").wrap_width, 0);
    // Blank text gives no item. Roles keep the index in the array, so a skipped entry doesn't
    // renumber the others.
    EXPECT_FALSE(has_item(page, "free_text_8"));
    // Free texts are the last items, on top of the mode's drawing.
    EXPECT_EQ(page.items.back().role, "free_text_7");

    // 344 - 48 = 296 is below the smallest page width, so the scale is 300 / 592. The minimum of 6
    // applies before scaling: the size of 4 becomes 6 and then 3, not 2.
    PreviewPages half(preview_source(layout), default_labels(), 344);
    EXPECT_EQ(item(half.make_page(0), "free_text_1").font.point_size, 3);  // 6 * 300/592 = 3.04
}

TEST(PreviewPage, UnreadableOrAbsurdBackgroundIsSkipped)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.png");
    test::write_file_bytes(broken, "not a picture");
    Json layout = builtin_layout();
    layout["background_image_path"] = broken.toStdString();
    PreviewPage page = page_of(preview_source(layout), default_labels());
    // A background that can't be read costs only the background, not the label.
    EXPECT_FALSE(page.placeholder);
    EXPECT_FALSE(has_item(page, "background"));

    const QString small = dir.filePath("small.png");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The save must succeed, or an unreadable file would pass the checks below for the wrong
    // reason.
    ASSERT_TRUE(picture.save(small));
    layout["background_image_path"] = small.toStdString();
    layout["page"]["page_h"] = 80000;  // a page this tall could be shown, but not as one raster
    page = page_of(preview_source(layout), default_labels());
    EXPECT_FALSE(page.placeholder);
    EXPECT_FALSE(has_item(page, "background"));
    // The rest of the label is still drawn on the tall page.
    EXPECT_TRUE(has_item(page, "barcode_3"));
}

// Pictures far thinner or wider than the page, within the limits of a picture
// file: resized to the page's size as any other (the resampler holds only a
// few of its rows, whatever the picture's shape).
TEST(PreviewPage, AThinOrWideBackgroundFillsThePage)
{
    QTemporaryDir dir;
    // Both shapes have 16 million pixels, about 64 MB at four bytes each, so the pictures
    // themselves still fit in memory.
    for (const QSize size : {QSize(16, 1000000), QSize(1000000, 16)}) {  // the most PNG allows
        SCOPED_TRACE(size.width());
        const QString path = dir.filePath(QString("picture_%1.png").arg(size.width()));
        QImage picture(size, QImage::Format_RGB32);
        // One colour throughout, so that resizing can't change it and a single pixel in the middle
        // is enough to check.
        picture.fill(QColor(30, 90, 200));
        ASSERT_TRUE(picture.save(path));
        Json layout = builtin_layout();
        layout["background_image_path"] = path.toStdString();
        const PreviewPage page = page_of(preview_source(layout), default_labels());
        // Fatal, because a placeholder page would have no background item to look up.
        ASSERT_FALSE(page.placeholder);
        const PreviewItem& background = item(page, "background");
        EXPECT_EQ(background.image.size(), QSize(592, 840));
        EXPECT_EQ(background.image.pixelColor(300, 400), QColor(30, 90, 200));
    }
}

TEST(PreviewPage, AbsurdRastersDrawThePlaceholder)
{
    {
        Json layout = builtin_layout();
        // Only one symbol is oversized, yet the whole label is given up and not just that barcode.
        layout["barcode"]["target_width_2"] = 1e7;
        EXPECT_TRUE(page_of(preview_source(layout), default_labels()).placeholder);
    }
    {
        Json layout = builtin_layout();
        // The logo picture has to be passed in below, as the scale matters only when there is a
        // picture to resize.
        layout["logo"]["scale"] = 1e6;
        EXPECT_TRUE(page_of(preview_source(layout, kelvardin_recipient(), default_form_values(), kelvardin_context(),
                                           test_logo()),
                            default_labels())
                        .placeholder);
    }
    {
        // 90000 x 90000 is 8.1 billion pixels, over 32 GB at four bytes each.
        const Json huge_image = Json{{"id", "huge"}, {"type", "image"}, {"source", "zelvor_logo"}, {"w", 90000}, {"h", 90000}};
        const Json layout = elements_layout(Json::array({huge_image}));
        const PreviewSource source = preview_source(layout, std::nullopt, default_form_values(), kelvardin_context(), test_logo());
        const PreviewPage page = page_of(source, default_labels());
        EXPECT_TRUE(page.placeholder);
        EXPECT_FALSE(has_item(page, "element:huge"));  // the placeholder leaves the picture out
    }
}

TEST(PreviewPage, AbsurdFontSizeFailsTheLabel)
{
    Json layout = builtin_layout();
    // The size is a valid number, so it is its magnitude that fails the label. The placeholder
    // doesn't fail with it.
    layout["fonts"]["table_value"] = Json::array({"Arial", 1e7});
    EXPECT_TRUE(page_of(preview_source(layout), default_labels()).placeholder);
}

TEST(PreviewPage, PlaceholderThatFailsIsRaised)
{
    Json layout = builtin_layout();
    // The placeholder needs this colour as well, so there is nothing left to fall back to.
    layout["colors"].erase("page_fill");
    // Building the pages must not throw: the error belongs to make_page, and one raised here would
    // fail the test.
    PreviewPages pages(preview_source(layout), default_labels(), 980);
    EXPECT_THROW(pages.make_page(0), UserError);
}

}  // namespace
}  // namespace zelvor
