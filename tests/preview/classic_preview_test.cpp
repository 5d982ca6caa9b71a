// The classic table label on the preview canvas: the worked positions of the
// built-in layout, hidden sections closing their gaps, offsets, the head.

#include "core/gs1_element_strings.h"
#include "preview/preview_test_support.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using namespace preview_test;

PreviewPage classic_page(Json layout = builtin_layout(), std::optional<Json> recipient = kelvardin_recipient(),
                         FormValues form = default_form_values(), QImage logo = {})
{
    return page_of(preview_source(std::move(layout), std::move(recipient), std::move(form), kelvardin_context(),
                                  std::move(logo)),
                   default_labels());
}

TEST(ClassicPreview, WorkedPositionsOfTheBuiltInLayout)
{
    const PreviewPage page = classic_page();
    ASSERT_FALSE(page.placeholder);
    const PreviewItem& frame = item(page, "page_frame");
    EXPECT_EQ(frame.at, QPointF(194, 24));
    EXPECT_EQ(frame.to, QPointF(194 + 592, 24 + 840));
    EXPECT_EQ(frame.fill, QColor("white"));
    EXPECT_EQ(frame.outline, QColor("#111111"));
    EXPECT_EQ(frame.width, 1);

    const PreviewItem& separator = item(page, "separator");
    EXPECT_EQ(separator.kind, PreviewItemKind::line);
    EXPECT_EQ(separator.at, QPointF(217, 197));
    EXPECT_EQ(separator.to, QPointF(765, 197));
    EXPECT_EQ(separator.fill, QColor("#b6c7e8"));

    const PreviewItem& table = item(page, "table_frame");
    EXPECT_EQ(table.at, QPointF(226, 221));
    EXPECT_EQ(table.to, QPointF(774, 381));
    EXPECT_FALSE(table.fill.isValid());
    EXPECT_EQ(table.outline, QColor("#111111"));
    for (const PreviewItem* line : find_preview_items(page.items, "table_row_line"))
        EXPECT_EQ(line->fill, QColor(Qt::black));
    EXPECT_EQ(find_preview_items(page.items, "table_row_line").size(), 3u);
    EXPECT_EQ(item(page, "table_column_line_1").at, QPointF(226 + 210, 221 + 28));
    EXPECT_EQ(item(page, "table_column_line_2").at, QPointF(226 + 210 + 150, 221 + 28 + 88));

    const PreviewItem& kod1 = item(page, "barcode_1");
    EXPECT_EQ(kod1.at.y(), 400);  // table bottom 381 + 18, + 1 for the zero y offset
    EXPECT_EQ(kod1.image.size(), QSize(560, 110));
    EXPECT_EQ(kod1.at.x(), 194 + 296 - 280 + 1);
    const PreviewItem& hri1 = item(page, "hri_1");
    EXPECT_EQ(hri1.anchor, TextAnchor::top);
    EXPECT_EQ(hri1.at, QPointF(490 + 1, 400 + 110 + 8 + 1));
    EXPECT_EQ(hri1.font, (PreviewFont{"Arial", 9, ""}));
    // Kod 2 below Kod 1's symbol and its gap; the SSCC below Kod 2.
    EXPECT_EQ(item(page, "barcode_2").at.y(), 400 + 110 + 34 + 1);
    EXPECT_EQ(item(page, "barcode_3").at.y(), 545 + 110 + 34 + 1);
    EXPECT_EQ(item(page, "hri_3").font, (PreviewFont{"Arial", 13, "bold"}));
}

TEST(ClassicPreview, TableTextsFromTheFormAtDrawingTime)
{
    FormValues form = default_form_values();
    form["product"] = "Worek papierowy";
    const PreviewPage page = classic_page(builtin_layout(), kelvardin_recipient(), form);
    const PreviewItem& product = item(page, "table_product");
    EXPECT_EQ(product.text, "Worek papierowy");
    EXPECT_EQ(product.at, QPointF(226 + 8 + 1, 221 + 5 + 1));
    EXPECT_EQ(product.wrap_width, 548 - 16);
    EXPECT_EQ(item(page, "table_weight_block.value").text, "527,5");
    EXPECT_EQ(item(page, "table_weight_block.value").at, QPointF(226 + 210 + 8 + 1, 221 + 28 + 44 + 22 + 1));
    EXPECT_EQ(item(page, "table_weight_block.label").text.toStdString(),
              builtin_layout()["texts"]["weight_label"].get<std::string>());
    EXPECT_EQ(item(page, "table_date_block.value").at, QPointF(226 + 360 + 8 + 1, 221 + 116 + 22 + 1));
    EXPECT_EQ(item(page, "table_date_block.value").text, "13.03.2026");
    EXPECT_EQ(item(page, "table_ean_block.label").font, (PreviewFont{"Arial", 10, ""}));
    EXPECT_EQ(item(page, "table_ean_block.value").font, (PreviewFont{"Arial", 11, ""}));
}

TEST(ClassicPreview, SectionOffsetsOfZeroAndMinusTenAreOnePixel)
{
    for (int offset : {0, -10}) {
        Json layout = builtin_layout();
        layout["table"]["section_offsets"]["table_ean_block"] = Json{{"x", offset}, {"y", offset}};
        const PreviewPage page = classic_page(layout);
        EXPECT_EQ(item(page, "table_ean_block.label").at, QPointF(226 + 8 + 1, 221 + 28 + 4 + 1)) << offset;
    }
    Json layout = builtin_layout();
    layout["table"]["section_offsets"]["table_ean_block"] = Json{{"x", 10}, {"y", 5}};
    EXPECT_EQ(item(classic_page(layout), "table_ean_block.label").at, QPointF(226 + 8 + 10, 221 + 28 + 4 + 5));
}

TEST(ClassicPreview, HiddenSections)
{
    {  // all seven table sections hidden: the empty grid, the barcodes below it
        Json layout = builtin_layout();
        for (const char* key : TABLE_SECTION_KEYS)
            layout["section_visibility"][key] = false;
        const PreviewPage page = classic_page(layout);
        EXPECT_TRUE(has_item(page, "table_frame"));
        EXPECT_FALSE(has_item(page, "table_product"));
        EXPECT_FALSE(has_item(page, "table_ean_block.label"));
        EXPECT_EQ(item(page, "barcode_1").at.y(), 400);
    }
    {  // Kod 2 hidden: the SSCC takes its place
        Json layout = builtin_layout();
        layout["section_visibility"]["barcode_block_2"] = false;
        const PreviewPage page = classic_page(layout);
        EXPECT_FALSE(has_item(page, "barcode_2"));
        EXPECT_FALSE(has_item(page, "hri_2"));
        EXPECT_EQ(item(page, "barcode_3").at.y(), 400 + 110 + 34 + 1);
    }
    {  // no table section and no barcode: no grid at all
        Json layout = builtin_layout();
        for (const char* key : TABLE_SECTION_KEYS)
            layout["section_visibility"][key] = false;
        for (const char* key : {"barcode_block_1", "barcode_block_2", "barcode_block_3", "line", "logo"})
            layout["section_visibility"][key] = 0;
        const PreviewPage page = classic_page(layout);
        EXPECT_FALSE(has_item(page, "table_frame"));
        EXPECT_FALSE(has_item(page, "separator"));
        EXPECT_FALSE(has_item(page, "logo_fallback"));
        EXPECT_TRUE(has_item(page, "sender_header"));
    }
}

TEST(ClassicPreview, BarcodeOffsetsMoveTheBlocksBelow)
{
    Json layout = builtin_layout();
    layout["barcode"]["offset_y_1"] = 10;
    layout["barcode"]["offset_x_1"] = 30;
    const PreviewPage page = classic_page(layout);
    EXPECT_EQ(item(page, "barcode_1").at, QPointF(194 + 296 - 280 + 30, 399 + 10));
    EXPECT_EQ(item(page, "hri_1").at.x(), 490 + 1);  // the symbol's x offset doesn't move the HRI
    EXPECT_EQ(item(page, "barcode_2").at.y(), 409 + 110 + 34 + 1);
}

TEST(ClassicPreview, HeadBlocks)
{
    const PreviewPage page = classic_page();
    const PreviewItem& fallback = item(page, "logo_fallback");
    EXPECT_EQ(fallback.text, "ZELVOR");
    EXPECT_EQ(fallback.at, QPointF(216 + 1, 42 + 1 + 20));
    EXPECT_EQ(fallback.font, (PreviewFont{"Arial", 22, "bold"}));
    EXPECT_EQ(fallback.fill, QColor("#707070"));

    EXPECT_EQ(item(page, "sender_header").at, QPointF(216 + 160, 42 + 20));
    EXPECT_EQ(item(page, "sender_header").fill, QColor("#808080"));
    EXPECT_EQ(item(page, "sender_line_4").at, QPointF(216 + 160, 42 + 20 + 4 * 15));

    const PreviewItem& receiver = item(page, "receiver");
    EXPECT_EQ(receiver.text, "Molkerei Kelvardin eG\n49999 Hollenbrak");
    EXPECT_EQ(receiver.at, QPointF(216 + 390, 42 + 62));
    EXPECT_EQ(receiver.wrap_width, 150);

    EXPECT_FALSE(has_item(classic_page(builtin_layout(), std::nullopt), "receiver"));

    const PreviewPage with_logo = classic_page(builtin_layout(), kelvardin_recipient(), default_form_values(), test_logo());
    const PreviewItem& logo = item(with_logo, "logo");
    EXPECT_EQ(logo.at, QPointF(217, 43));
    EXPECT_EQ(logo.image.size(), QSize(149, 149));
    EXPECT_FALSE(has_item(with_logo, "logo_fallback"));
}

// The logo follows the print rule: a logo larger than the page is cut at the
// page's edges (its frame included), and one of more than four pages is a
// label that can't be drawn, so the placeholder page stands in for it.
TEST(ClassicPreview, ABigLogoIsCutAtThePageAndAHugeOneRefused)
{
    struct Case {
        double scale;
        bool drawn;
        QSize size;  // of the part on the page: from (217, 43) to the frame at (786, 864)
    };
    const Case cases[] = {{1.0, true, {149, 149}}, {5.0, true, {570, 745}}, {15.0, true, {570, 822}},
                          {16.0, false, {}}, {1000.0, false, {}}, {100000.0, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Json layout = builtin_layout();
        layout["logo"]["scale"] = c.scale;
        const PreviewPage page = classic_page(layout, kelvardin_recipient(), default_form_values(), test_logo());
        EXPECT_EQ(page.placeholder, !c.drawn);
        if (!c.drawn) {
            EXPECT_FALSE(has_item(page, "logo"));
            continue;
        }
        const PreviewItem& logo = item(page, "logo");
        EXPECT_EQ(logo.at, QPointF(217, 43));
        EXPECT_EQ(logo.image.size(), c.size);
    }
}

TEST(ClassicPreview, AtHalfScale)
{
    const PreviewSource source = preview_source(builtin_layout());
    PreviewPages pages(source, default_labels(), 344);  // usable 300 -> scale 300/592
    const PreviewPage page = pages.make_page(1);
    const double s = 300.0 / 592.0;
    EXPECT_EQ(item(page, "page_frame").at, QPointF(24, 24 + std::nearbyint(840 * s) + std::nearbyint(36 * s)));
    EXPECT_EQ(item(page, "barcode_1").image.width(), static_cast<int>(std::nearbyint(560 * s)));
    EXPECT_EQ(item(page, "hri_3").font.point_size, static_cast<int>(std::nearbyint(13 * s)));
}

TEST(ClassicPreview, SymbolsCarryTheirElementStrings)
{
    const std::vector<GeneratedLabel> labels = default_labels();
    const PreviewPage page = page_of(preview_source(builtin_layout()), labels, 1);
    const test::DecodedSymbol sscc = test::decode_symbol(item(page, "barcode_3").image);
    ASSERT_TRUE(sscc.found);
    EXPECT_EQ(sscc.text, test::with_group_separators(build_gs1_data_sscc(labels[1].sscc_raw)));
    EXPECT_EQ(item(page, "hri_3").text.toStdString(), labels[1].sscc_hri);
    // Kod 1 and Kod 2 come from the form at drawing time, their HRI texts with them.
    FormValues form = default_form_values();
    form["order"] = "XY1";
    const PreviewPage changed = page_of(preview_source(builtin_layout(), kelvardin_recipient(), form), labels, 0);
    // At screen scale Kod 1 has under 1.5 pixels per module and need not read; it must differ, though.
    const PreviewPage unchanged = page_of(preview_source(builtin_layout()), labels, 0);
    EXPECT_NE(item(changed, "barcode_1").image, item(unchanged, "barcode_1").image);
    EXPECT_EQ(item(changed, "barcode_2").image, item(unchanged, "barcode_2").image);
    EXPECT_EQ(item(changed, "hri_1").text.toStdString(), "(400)XY1(37)00001360(11)260313");
    EXPECT_EQ(item(unchanged, "hri_1").text.toStdString(), labels[0].code_1_hri);
}

}  // namespace
}  // namespace zelvor
