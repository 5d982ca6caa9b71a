// The preview's PNG painter: a band is exactly the whole image cut there, and
// a late band makes only the pages near it, as an early one does; a batch
// gives each page the label of its own pallet.

#include "preview/preview_test_support.h"
#include "render/preview/preview_png.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace zelvor {
namespace {

using namespace preview_test;

// Notes every page it makes.
class NotedPages : public PreviewPages {
public:
    using PreviewPages::PreviewPages;
    PreviewPage make_page(int index) override
    {
        made.push_back(index);
        return PreviewPages::make_page(index);
    }
    std::vector<int> made;
};

FormValues form_of(int pallets)
{
    FormValues form = default_form_values();
    form["pallets"] = std::to_string(pallets);
    return form;
}

TEST(PreviewPng, ABandIsTheWholeImageCutThere)
{
    // A free text that runs from the foot of each page into the gap below it.
    Json layout = builtin_layout();
    layout["free_texts"] = Json::array({Json{{"text", "Ein langer Text, der umbrochen wird und weiter reicht"},
                                             {"x", 20}, {"y", 830}, {"width", 60}, {"font_size", 14}}});
    const FormValues form = form_of(8);
    const PreviewSource source = preview_source(layout, kelvardin_recipient(), form);
    const std::vector<GeneratedLabel> labels = default_labels(form);
    NotedPages whole_pages(source, labels, 400);
    const QImage whole = paint_preview_image(whole_pages, preview_band(whole_pages.geometry(), std::nullopt));
    struct Case {
        int first, last;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 3}, Case{5, 6}, Case{8, 8}, Case{1, 8}}) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last));
        NotedPages pages(source, labels, 400);
        const PreviewBand band = preview_band(pages.geometry(), PreviewPageRange{c.first, c.last});
        const QImage image = paint_preview_image(pages, band);
        EXPECT_TRUE(image == whole.copy(0, band.top, whole.width(), band.bottom - band.top));
    }
}

TEST(PreviewPng, ALateBandMakesOnlyThePagesNearIt)
{
    const FormValues form = form_of(300);
    const PreviewSource source = preview_source(builtin_layout(), kelvardin_recipient(), form);
    const std::vector<GeneratedLabel> labels = default_labels(form);
    struct Case {
        int first, last;
        int lowest, highest;  // the pages (from 0) that may be made
    };
    for (const Case& c : {Case{1, 2, 0, 3}, Case{150, 150, 146, 151}, Case{299, 300, 295, 299}}) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last));
        NotedPages pages(source, labels, 980);
        paint_preview_image(pages, preview_band(pages.geometry(), PreviewPageRange{c.first, c.last}));
        ASSERT_FALSE(pages.made.empty());
        EXPECT_GE(*std::min_element(pages.made.begin(), pages.made.end()), c.lowest);
        EXPECT_LE(*std::max_element(pages.made.begin(), pages.made.end()), c.highest);
        // Each page once, and every page of the range among them.
        std::vector<int> made = pages.made;
        std::sort(made.begin(), made.end());
        EXPECT_TRUE(std::adjacent_find(made.begin(), made.end()) == made.end());
        for (int page = c.first - 1; page < c.last; ++page)
            EXPECT_TRUE(std::binary_search(made.begin(), made.end(), page)) << page;
    }
}

TEST(PreviewPages, ABatchGivesEachPageThePalletOfThatPage)
{
    const FormValues form = form_of(12);
    const PreviewSource source = preview_source(builtin_layout(), kelvardin_recipient(), form);
    const LabelInput input = build_label_input_from_form(form, false);
    PreviewPages listed(source, generate_labels(input), 700);
    PreviewPages batch(source, LabelBatch(input), 700);
    ASSERT_EQ(batch.page_count(), 12);
    for (int index : {0, 7, 11}) {
        SCOPED_TRACE(index);
        const PreviewPage expected = listed.make_page(index);
        const PreviewPage made = batch.make_page(index);
        EXPECT_FALSE(made.placeholder);
        ASSERT_EQ(made.items.size(), expected.items.size());
        for (std::size_t i = 0; i < made.items.size(); ++i)
            EXPECT_TRUE(made.items[i] == expected.items[i]) << expected.items[i].role;
    }
    const PreviewPage last = batch.make_page(11);
    const PreviewItem* hri = find_preview_item(last.items, "hri_3");
    ASSERT_NE(hri, nullptr);
    EXPECT_EQ(hri->text.toStdString(), "(00)059011112222000127");
}

}  // namespace
}  // namespace zelvor
