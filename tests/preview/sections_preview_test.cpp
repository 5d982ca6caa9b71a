// The sections label on the preview canvas: the worked positions, hidden
// blocks, the failure of the payloads and the background.

#include "preview/preview_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using namespace preview_test;

Json sections_layout()
{
    Json layout = builtin_layout();
    layout["mode"] = "sections";
    return layout;
}

PreviewPage sections_page(const Json& layout, FormValues form = default_form_values())
{
    return page_of(preview_source(layout, kelvardin_recipient(), std::move(form)), default_labels());
}

TEST(SectionsPreview, WorkedPositionsOfTheBuiltInLayout)
{
    const std::vector<GeneratedLabel> labels = default_labels();
    const PreviewPage page = page_of(preview_source(sections_layout()), labels);
    ASSERT_FALSE(page.placeholder);
    const int ys[3] = {197, 327, 417};
    for (int k = 1; k <= 3; ++k) {
        const PreviewItem& separator = item(page, "separator_" + std::to_string(k));
        EXPECT_EQ(separator.at, QPointF(217, ys[k - 1])) << k;
        EXPECT_EQ(separator.to, QPointF(765, ys[k - 1])) << k;
        EXPECT_EQ(separator.width, 2) << k;
    }
    EXPECT_EQ(item(page, "table_product").at, QPointF(253, 226));
    EXPECT_EQ(item(page, "table_product").wrap_width, 240);
    EXPECT_EQ(item(page, "table_ean_block.label").at, QPointF(253, 264));
    EXPECT_EQ(item(page, "table_ean_block.value").at, QPointF(253, 282));
    EXPECT_EQ(item(page, "table_weight_block.label").at, QPointF(537, 226));
    EXPECT_EQ(item(page, "table_weight_block.value").text, "527,5");
    EXPECT_EQ(item(page, "table_qty_block.label").at, QPointF(537, 225 + 76 + 1));
    EXPECT_EQ(item(page, "table_date_block.label").at, QPointF(253, 350));
    EXPECT_EQ(item(page, "table_date_block.label").text, "SSCC");
    EXPECT_EQ(item(page, "table_date_block.value").at, QPointF(253, 372));
    EXPECT_EQ(item(page, "table_date_block.value").text.toStdString(), labels[0].sscc_hri);
    EXPECT_EQ(item(page, "barcode_1").at.y(), 456);
    EXPECT_EQ(item(page, "barcode_2").at.y(), 456 + 110 + 34 + 28 + 1);
    EXPECT_FALSE(has_item(page, "table_frame"));
    // The frame is drawn twice: by the page and again by the sections renderer.
    EXPECT_EQ(find_preview_items(page.items, "page_frame").size(), 2u);
}

TEST(SectionsPreview, HiddenLineKeepsThePlaces)
{
    Json layout = sections_layout();
    layout["section_visibility"]["line"] = false;
    const PreviewPage page = sections_page(layout);
    EXPECT_FALSE(has_item(page, "separator_1"));
    EXPECT_EQ(item(page, "table_date_block.label").at, QPointF(253, 350));
    EXPECT_EQ(item(page, "barcode_1").at.y(), 456);
}

TEST(SectionsPreview, HiddenDateBlockLeavesTheSsccSymbol)
{
    Json layout = sections_layout();
    layout["section_visibility"]["table_date_block"] = false;
    const PreviewPage page = sections_page(layout);
    EXPECT_FALSE(has_item(page, "table_date_block.label"));
    EXPECT_FALSE(has_item(page, "table_date_block.value"));
    EXPECT_TRUE(has_item(page, "barcode_3"));
}

TEST(SectionsPreview, HiddenFirstBarcodeGivesItsPlaceToTheSecond)
{
    Json layout = sections_layout();
    layout["section_visibility"]["barcode_block_1"] = false;
    const PreviewPage page = sections_page(layout);
    EXPECT_FALSE(has_item(page, "barcode_1"));
    EXPECT_EQ(item(page, "barcode_2").at.y(), 456);
    EXPECT_EQ(item(page, "barcode_3").at.y(), 456 + 110 + 34 + 28 + 1);
}

TEST(SectionsPreview, PayloadsAreBuiltEvenWithEveryBarcodeHidden)
{
    Json layout = sections_layout();
    for (const char* key : {"barcode_block_1", "barcode_block_2", "barcode_block_3"})
        layout["section_visibility"][key] = false;
    EXPECT_FALSE(sections_page(layout).placeholder);
    FormValues form = default_form_values();
    form["qty"] = "12,5";
    const PreviewPage page = sections_page(layout, form);
    EXPECT_TRUE(page.placeholder);
    EXPECT_FALSE(has_item(page, "table_product"));
    EXPECT_EQ(find_preview_items(page.items, "page_frame").size(), 1u);
}

TEST(SectionsPreview, BackgroundBeneathTheContent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bg.png");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(200, 10, 10));
    ASSERT_TRUE(picture.save(path));
    Json layout = sections_layout();
    layout["background_image_path"] = path.toStdString();
    const PreviewPage page = sections_page(layout);
    const PreviewItem& background = item(page, "background");
    EXPECT_EQ(background.at, QPointF(194, 24));
    EXPECT_EQ(background.image.size(), QSize(592, 840));
    EXPECT_EQ(background.image.pixelColor(300, 400), QColor(200, 10, 10));
    const std::vector<const PreviewItem*> frames = find_preview_items(page.items, "page_frame");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0]->fill.isValid());
    EXPECT_FALSE(frames[1]->fill.isValid());  // the background stays visible
    EXPECT_TRUE(find_preview_items(sections_page(sections_layout()).items, "page_frame")[1]->fill.isValid());
}

}  // namespace
}  // namespace zelvor
