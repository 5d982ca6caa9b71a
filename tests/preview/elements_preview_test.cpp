// The elements label on the preview canvas: alignment, turns, lines, boxes,
// images and barcodes with their HRI texts.

#include "core/user_error.h"
#include "preview/preview_test_support.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using namespace preview_test;

PreviewPage elements_page(Json elements, QImage logo = {}, FormValues form = default_form_values())
{
    return page_of(preview_source(elements_layout(std::move(elements)), kelvardin_recipient(), std::move(form),
                                  kelvardin_context(), std::move(logo)),
                   default_labels(), 1);
}

constexpr int PX = 194;  // page x at 980 pixels
constexpr int PY = 900;  // the second page

TEST(ElementsPreview, NoElementsShowsFrameAndFreeTexts)
{
    Json layout = elements_layout(Json::array());
    layout["free_texts"] = Json::array({Json{{"text", "Hallo"}, {"x", 10}, {"y", 20}}});
    const PreviewPage page = page_of(preview_source(layout), default_labels());
    ASSERT_EQ(page.items.size(), 3u);
    EXPECT_EQ(page.items[0].role, "page_frame");
    EXPECT_EQ(page.items[1].role, "page_frame");
    EXPECT_EQ(page.items[2].role, "free_text_0");
}

TEST(ElementsPreview, RuvoMidCodesInfoIsOneCentredBlock)
{
    const std::vector<GeneratedLabel> labels = default_labels(default_form_values(), true);
    const PreviewPage page = page_of(preview_source(ruvo_layout(), std::nullopt, default_form_values(), ruvo_context()),
                                     labels, 1);
    ASSERT_FALSE(page.placeholder);
    const PreviewItem& info = item(page, "element:mid_codes_info");
    EXPECT_EQ(info.anchor, TextAnchor::top);
    EXPECT_EQ(info.at, QPointF(194 + 175 + 115, 900 + 324));
    EXPECT_EQ(info.wrap_width, 230);
    EXPECT_EQ(info.text.count('\n'), 4);
    EXPECT_TRUE(info.text.contains(QString::fromStdString(labels[1].sscc_raw)));
    EXPECT_EQ(item(page, "element:pallet_info").text.split('\n')[1], "2 of 3");
    EXPECT_EQ(item(page, "element:product_value").font, (PreviewFont{"Arial", 11, "bold"}));
    // The ruvo symbols: (02)+(37) on top, with its HRI under it.
    const PreviewItem& top = item(page, "element:barcode_2");
    EXPECT_EQ(top.at, QPointF(194 + 40, 900 + 438));
    EXPECT_EQ(top.image.size(), QSize(500, 88));
    EXPECT_EQ(item(page, "element:barcode_2.hri").text, "(02)05901111222204(37)00001360");
    EXPECT_EQ(item(page, "element:barcode_3.hri").text.toStdString(), "(00)" + labels[1].sscc_raw + "(10)2026");
}

TEST(ElementsPreview, TextAlignmentAndTurns)
{
    const PreviewPage page = elements_page(Json::array({
        Json{{"id", "right_no_w"}, {"type", "text"}, {"text", "A"}, {"x", 10}, {"y", 20}, {"align", "right"}},
        Json{{"id", "right"}, {"type", "text"}, {"text", "B"}, {"x", 10}, {"y", 20}, {"w", 100}, {"align", "right"}},
        Json{{"id", "centre"}, {"type", "text"}, {"text", "C"}, {"x", 10}, {"y", 20}, {"w", 101}, {"align", "center"}},
        Json{{"id", "turned"}, {"type", "text"}, {"text", "D"}, {"x", 10}, {"y", 20}, {"rotation", -90}},
        Json{{"id", "any_angle"}, {"type", "text"}, {"text", "E"}, {"rotation", 405}, {"color", "#ff0000"}},
        Json{{"id", "w_zero"}, {"type", "text"}, {"text", "F G"}, {"w", 0}},
        Json{{"id", "named_font"}, {"type", "text"}, {"text", "H"}, {"font", "barcode_hri_3"}},
        Json{{"id", "unknown_font"}, {"type", "text"}, {"text", "I"}, {"font", "nope"}},
        Json{{"id", "no_text"}, {"type", "text"}, {"source", "zelvor_logo"}},
    }));
    const PreviewItem& right_no_w = item(page, "element:right_no_w");
    EXPECT_EQ(right_no_w.anchor, TextAnchor::top_left);
    EXPECT_EQ(right_no_w.at, QPointF(PX + 10, PY + 20));
    EXPECT_EQ(right_no_w.wrap_width, 0);
    EXPECT_EQ(item(page, "element:right").anchor, TextAnchor::top_right);
    EXPECT_EQ(item(page, "element:right").at, QPointF(PX + 110, PY + 20));
    EXPECT_EQ(item(page, "element:right").wrap_width, 100);
    EXPECT_EQ(item(page, "element:centre").anchor, TextAnchor::top);
    EXPECT_EQ(item(page, "element:centre").at, QPointF(PX + 10 + 50.5, PY + 20));
    EXPECT_EQ(item(page, "element:turned").angle, 270);
    EXPECT_EQ(item(page, "element:any_angle").angle, 45);
    EXPECT_EQ(item(page, "element:any_angle").fill, QColor("#ff0000"));
    EXPECT_EQ(item(page, "element:any_angle").at, QPointF(PX, PY));  // a missing x and y: the page corner
    EXPECT_EQ(item(page, "element:w_zero").wrap_width, 1);
    EXPECT_EQ(item(page, "element:named_font").font, (PreviewFont{"Arial", 13, "bold"}));
    EXPECT_EQ(item(page, "element:unknown_font").font, (PreviewFont{"Arial", 11, ""}));
    EXPECT_EQ(item(page, "element:turned").fill, QColor("#111111"));
    EXPECT_FALSE(has_item(page, "element:no_text"));
}

TEST(ElementsPreview, LinesAndBoxes)
{
    const PreviewPage page = elements_page(Json::array({
        Json{{"id", "zero"}, {"type", "line"}, {"x", 10}, {"y", 20}},
        Json{{"id", "up"}, {"type", "line"}, {"x", 10}, {"y", 20}, {"w", 0}, {"h", -100}},
        Json{{"id", "down"}, {"type", "line"}, {"x", 10}, {"y", 20}, {"w", 5}, {"h", 50}, {"width", 3}},
        Json{{"id", "left"}, {"type", "line"}, {"x", 10}, {"y", 20}, {"w", -40}, {"color", "#00ff00"}},
        Json{{"id", "box"}, {"type", "box"}, {"x", 10}, {"y", 20}, {"w", 30}, {"h", 0}, {"width", 2}},
        Json{{"id", "hidden"}, {"type", "box"}, {"visible", false}},
        nullptr,
        Json{{"id", "other"}, {"type", "circle"}},
    }));
    EXPECT_EQ(item(page, "element:zero").to, QPointF(PX + 10 + 180, PY + 20));
    EXPECT_EQ(item(page, "element:up").to, QPointF(PX + 10, PY + 21));
    EXPECT_EQ(item(page, "element:down").to, QPointF(PX + 10, PY + 70));
    EXPECT_EQ(item(page, "element:down").width, 3);
    EXPECT_EQ(item(page, "element:left").to, QPointF(PX + 11, PY + 20));
    EXPECT_EQ(item(page, "element:left").fill, QColor("#00ff00"));
    EXPECT_EQ(item(page, "element:zero").fill, QColor("#111111"));
    const PreviewItem& box = item(page, "element:box");
    EXPECT_EQ(box.at, QPointF(PX + 10, PY + 20));
    EXPECT_EQ(box.to, QPointF(PX + 40, PY + 21));
    EXPECT_FALSE(box.fill.isValid());
    EXPECT_EQ(box.width, 2);
    EXPECT_FALSE(has_item(page, "element:hidden"));
    EXPECT_FALSE(has_item(page, "element:other"));
}

TEST(ElementsPreview, Images)
{
    const Json elements = Json::array({
        Json{{"id", "logo"}, {"type", "image"}, {"source", "zelvor_logo"}, {"x", 5}, {"y", 6}, {"w", 98}, {"h", 60},
             {"rotation", 90}},
        Json{{"id", "other"}, {"type", "image"}, {"source", "photo"}, {"x", 5}, {"y", 6}},
    });
    const PreviewPage page = elements_page(elements, test_logo());
    const PreviewItem& logo = item(page, "element:logo");
    EXPECT_EQ(logo.at, QPointF(PX + 5, PY + 6));
    EXPECT_EQ(logo.image.size(), QSize(60, 98));
    // The transparent corner of the logo went from top-left to bottom-left.
    EXPECT_EQ(qAlpha(logo.image.pixel(2, 95)), 0);
    EXPECT_EQ(qAlpha(logo.image.pixel(57, 2)), 255);
    const PreviewItem& frame = item(page, "element:other");
    EXPECT_EQ(frame.kind, PreviewItemKind::rectangle);
    EXPECT_EQ(frame.to, QPointF(PX + 125, PY + 66));
    EXPECT_EQ(frame.width, 1);
    const PreviewItem& label = item(page, "element:other.placeholder");
    EXPECT_EQ(label.text, "IMAGE");
    EXPECT_EQ(label.anchor, TextAnchor::center);
    EXPECT_EQ(label.at, QPointF(PX + 65, PY + 36));
    EXPECT_EQ(label.font, (PreviewFont{"Arial", 10, ""}));
    // Without the logo file the logo element shows the frame too.
    EXPECT_EQ(item(elements_page(elements), "element:logo").kind, PreviewItemKind::rectangle);
}

TEST(ElementsPreview, Barcodes)
{
    Json layout = elements_layout(Json::array({
        Json{{"id", "turned"}, {"type", "barcode"}, {"barcode_index", 3}, {"x", 10}, {"y", 20}, {"w", 500}, {"h", 88},
             {"rotation", 90}},
        Json{{"id", "sscc"}, {"type", "barcode"}, {"barcode_index", 3}, {"x", 10}, {"y", 20}},
        Json{{"id", "five"}, {"type", "barcode"}, {"barcode_index", 5}},
        Json{{"id", "order"}, {"type", "barcode"}, {"barcode_index", 5}, {"barcode_profile", "ruvo_order"}},
        Json{{"id", "unknown_profile"}, {"type", "barcode"}, {"barcode_index", 1}, {"barcode_profile", "code2"}},
    }));
    layout["barcode"]["hri_gap_3"] = 10;
    const std::vector<GeneratedLabel> labels = default_labels();
    const PreviewPage page = page_of(preview_source(layout), labels, 1);
    const PreviewItem& turned = item(page, "element:turned");
    EXPECT_EQ(turned.image.size(), QSize(88, 500));
    const PreviewItem& turned_hri = item(page, "element:turned.hri");
    EXPECT_EQ(turned_hri.at, QPointF(PX + 10 + 45, PY + 20 + 500 + 10 + 1));
    EXPECT_EQ(turned_hri.angle, 0);
    EXPECT_EQ(turned_hri.anchor, TextAnchor::top);
    const PreviewItem& sscc = item(page, "element:sscc");
    EXPECT_EQ(sscc.image.size(), QSize(560, 110));
    EXPECT_EQ(item(page, "element:sscc.hri").at.y(), PY + 20 + 110 + 11);
    EXPECT_EQ(item(page, "element:sscc.hri").font, (PreviewFont{"Arial", 13, "bold"}));
    EXPECT_EQ(item(page, "element:sscc.hri").text.toStdString(), labels[1].sscc_hri);
    EXPECT_FALSE(has_item(page, "element:five"));
    EXPECT_FALSE(has_item(page, "element:five.hri"));
    EXPECT_EQ(item(page, "element:order").image.size(), QSize(560, 110));
    EXPECT_EQ(item(page, "element:order.hri").text, "(400)BA2236104");
    EXPECT_EQ(item(page, "element:order.hri").at.y(), PY + 110 + 1 + 1);  // index 5: no HRI gap of its own
    EXPECT_FALSE(has_item(page, "element:unknown_profile"));
}

TEST(ElementsPreview, MalformedElementsFailTheLabel)
{
    // The placeholder page draws these elements without the faulty field.
    for (const Json& element : {Json{{"type", "line"}, {"w", nullptr}}, Json{{"type", "barcode"}, {"barcode_profile", "ruvo_order"}, {"barcode_index", "two"}},
                                Json{{"type", "image"}, {"source", "zelvor_logo"}, {"rotation", "left"}}}) {
        const PreviewPage page = elements_page(Json::array({element}));
        EXPECT_TRUE(page.placeholder) << element.dump();
    }
    // A value GS1 refuses fails the label where a symbol carries it, and only there.
    FormValues form = default_form_values();
    form["serial"] = "Łódź";
    EXPECT_FALSE(elements_page(Json::array({Json{{"type", "text"}, {"text", "A"}}}), {}, form).placeholder);
    EXPECT_TRUE(elements_page(Json::array({Json{{"type", "barcode"}, {"barcode_profile", "ruvo_sscc_batch"}}}), {}, form)
                    .placeholder);
    // These fail the placeholder page too, and that failure is raised.
    for (const Json& element : {Json{{"type", "text"}, {"text", "A"}, {"x", "10"}}, Json(42)})
        EXPECT_THROW(elements_page(Json::array({element})), UserError) << element.dump();
}

}  // namespace
}  // namespace zelvor
