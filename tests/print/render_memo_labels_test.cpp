// The batch memo on whole labels: every built-in layout draws the same items
// with it as without it, from one thread or several, and it keeps the batch's
// symbols and background while forgetting the per-pallet symbols.

#include "render/print/label_drawing.h"
#include "render/render_memo.h"
#include "render/render_test_support.h"

#include <gtest/gtest.h>

#include <QLinearGradient>
#include <QPainter>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zelvor {
namespace {

using render_test::builtin_layout;
using render_test::print_context;

constexpr int WIDTH = 1594;
constexpr int HEIGHT = 2240;

struct Batch {
    std::string name;
    PrintContext context;
    std::vector<GeneratedLabel> labels;
};

std::vector<GeneratedLabel> labels_of(int pallets, bool ruvo)
{
    FormValues form = default_form_values();
    form["pallets"] = std::to_string(pallets);
    return render_test::default_labels(form, ruvo);
}

Json in_mode(Json layout, const char* mode)
{
    layout["mode"] = mode;
    return layout;
}

// Turned texts (one per pallet, one the same on every label), turned symbols
// and whole-module fitting: every memoized step of the elements mode.
Json turned_elements_layout()
{
    Json layout = in_mode(builtin_layout("kelvardin_a5"), "elements");
    layout["barcode"]["whole_modules"] = true;
    layout["elements"] = Json::array({
        {{"id", "pallet"}, {"type", "text"}, {"text", "Palette {pallet_no}"}, {"x", 40}, {"y", 60}, {"rotation", 90}},
        {{"id", "fixed"}, {"type", "text"}, {"text", "Zwei\nZeilen"}, {"x", 120}, {"y", 60}, {"rotation", 270}},
        {{"id", "code1"}, {"type", "barcode"}, {"barcode_index", 1}, {"x", 200}, {"y", 40}, {"rotation", 90}},
        {{"id", "sscc"}, {"type", "barcode"}, {"barcode_index", 3}, {"x", 60}, {"y", 400}, {"w", 400}, {"h", 100}},
    });
    return layout;
}

std::vector<Batch> batches(int pallets)
{
    const std::optional<Json> ruvo_recipient = Json{{"name", "ruvo"}, {"address", ""}};
    const Json ruvo = render_test::ruvo_preset_layout();
    std::vector<Batch> all;
    all.push_back({"kelvardin_a5", print_context(builtin_layout("kelvardin_a5")), labels_of(pallets, false)});
    all.push_back({"kelvardin_a5_test", print_context(builtin_layout("kelvardin_a5_test")), labels_of(pallets, false)});
    all.push_back({"sections", print_context(in_mode(builtin_layout("kelvardin_a5"), "sections")),
                   labels_of(pallets, false)});
    all.push_back({"ruvo", print_context(ruvo, ruvo_recipient, default_form_values(), render_test::ruvo_context()),
                   labels_of(pallets, true)});
    all.push_back({"turned elements", print_context(turned_elements_layout()), labels_of(pallets, false)});
    return all;
}

void expect_same_items(const LabelDrawing& expected, const LabelDrawing& actual)
{
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    ASSERT_EQ(actual.items.size(), expected.items.size());
    for (std::size_t i = 0; i < expected.items.size(); ++i) {
        const DrawItem& e = expected.items[i];
        const DrawItem& a = actual.items[i];
        SCOPED_TRACE(e.role + " #" + std::to_string(i));
        EXPECT_EQ(a.kind, e.kind);
        EXPECT_EQ(a.role, e.role);
        EXPECT_EQ(a.at, e.at);
        EXPECT_EQ(a.to, e.to);
        EXPECT_EQ(a.stroke, e.stroke);
        EXPECT_EQ(a.color, e.color);
        EXPECT_EQ(a.text, e.text);
        EXPECT_EQ(a.font.font.key(), e.font.font.key());
        EXPECT_EQ(a.font.pixel_size, e.font.pixel_size);
        EXPECT_EQ(a.font.bold, e.font.bold);
        EXPECT_TRUE(a.image == e.image);  // format, size and every pixel
    }
    ASSERT_EQ(actual.symbols.size(), expected.symbols.size());
    for (std::size_t i = 0; i < expected.symbols.size(); ++i) {
        const PrintedSymbol& e = expected.symbols[i];
        const PrintedSymbol& a = actual.symbols[i];
        EXPECT_EQ(a.element_string, e.element_string);
        EXPECT_EQ(a.symbol_width, e.symbol_width);
        EXPECT_EQ(a.symbol_left, e.symbol_left);
        EXPECT_EQ(a.symbol_height, e.symbol_height);
        EXPECT_DOUBLE_EQ(a.module_px, e.module_px);
    }
}

std::vector<LabelDrawing> draw_all(const Batch& batch)
{
    std::vector<LabelDrawing> drawings;
    for (const GeneratedLabel& label : batch.labels)
        drawings.push_back(compute_label_drawing(batch.context, label, WIDTH, HEIGHT));
    return drawings;
}

TEST(RenderMemoLabels, EveryBuiltInLayoutDrawsTheSameItemsWithTheMemo)
{
    for (const Batch& batch : batches(5)) {
        SCOPED_TRACE(batch.name);
        const std::vector<LabelDrawing> direct = draw_all(batch);
        RenderMemo memo;
        std::vector<LabelDrawing> memoized;
        {
            const RenderMemoScope scope(&memo);
            memoized = draw_all(batch);
        }
        EXPECT_GT(memo.raster_entries(), 0u);  // labels 3 to 5 were drawn from stored results
        EXPECT_GT(memo.text_entries(), 0u);
        for (std::size_t i = 0; i < direct.size(); ++i) {
            SCOPED_TRACE("label " + std::to_string(i + 1));
            expect_same_items(direct[i], memoized[i]);
        }
    }
}

TEST(RenderMemoLabels, BatchSymbolsAreSharedAndPerPalletSymbolsAreNotKept)
{
    const Batch batch = batches(50)[0];
    RenderMemo memo;
    const RenderMemoScope scope(&memo);
    std::vector<qint64> code_1, code_2, sscc;
    std::size_t entries_after_five = 0;
    for (std::size_t i = 0; i < batch.labels.size(); ++i) {
        const LabelDrawing d = compute_label_drawing(batch.context, batch.labels[i], WIDTH, HEIGHT);
        code_1.push_back(d.find("barcode_1")->image.cacheKey());
        code_2.push_back(d.find("barcode_2")->image.cacheKey());
        sscc.push_back(d.find("barcode_3")->image.cacheKey());
        if (i == 4)
            entries_after_five = memo.raster_entries();
    }
    for (std::size_t i = 2; i < batch.labels.size(); ++i) {
        EXPECT_EQ(code_1[i], code_1[1]) << "label " << i + 1;
        EXPECT_EQ(code_2[i], code_2[1]) << "label " << i + 1;
        EXPECT_NE(sscc[i], sscc[i - 1]) << "label " << i + 1;
    }
    EXPECT_EQ(memo.raster_entries(), entries_after_five);
}

// The background is decoded and resampled for the first label only: every
// later label of the batch carries that same raster, as drawn without the memo.
TEST(RenderMemoLabels, TheBackgroundIsDecodedAndResizedOncePerBatch)
{
    test::TempDataDir dir;
    QImage picture(400, 300, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 400, 300);
    gradient.setColorAt(0, QColor("#f0e6c8"));
    gradient.setColorAt(1, QColor("#6a8fc4"));
    painter.fillRect(picture.rect(), gradient);
    painter.end();
    ASSERT_TRUE(picture.save(dir.file("back.png")));
    Json layout = in_mode(builtin_layout("kelvardin_a5"), "elements");
    layout["background_image_path"] = dir.file("back.png").toStdString();
    const Batch batch{"background", print_context(layout), labels_of(4, false)};
    const std::vector<LabelDrawing> direct = draw_all(batch);

    RenderMemo memo;
    const RenderMemoScope scope(&memo);
    qint64 first_key = 0;
    for (std::size_t i = 0; i < batch.labels.size(); ++i) {
        SCOPED_TRACE("label " + std::to_string(i + 1));
        const LabelDrawing drawn = compute_label_drawing(batch.context, batch.labels[i], WIDTH, HEIGHT);
        const DrawItem* background = drawn.find("background");
        ASSERT_NE(background, nullptr);
        if (i == 0)
            first_key = background->image.cacheKey();
        EXPECT_EQ(background->image.cacheKey(), first_key);
        expect_same_items(direct[i], drawn);
    }
}

TEST(RenderMemoLabels, WorkersSharingOneMemoDrawWhatOneThreadDraws)
{
    const std::vector<Batch> all = batches(6);
    for (const std::size_t which : {std::size_t{0}, all.size() - 1}) {
        const Batch& batch = all[which];
        SCOPED_TRACE(batch.name);
        const std::vector<LabelDrawing> direct = draw_all(batch);
        RenderMemo memo;
        constexpr std::size_t WORKERS = 4;
        std::vector<std::vector<LabelDrawing>> drawn(WORKERS, std::vector<LabelDrawing>(batch.labels.size()));
        std::vector<std::thread> workers;
        for (std::size_t w = 0; w < WORKERS; ++w) {
            workers.emplace_back([&, w] {
                const RenderMemoScope scope(&memo);
                // Each worker starts at another label, so that first requests overlap.
                for (std::size_t k = 0; k < batch.labels.size(); ++k) {
                    const std::size_t i = (k + w) % batch.labels.size();
                    drawn[w][i] = compute_label_drawing(batch.context, batch.labels[i], WIDTH, HEIGHT);
                }
            });
        }
        for (std::thread& worker : workers)
            worker.join();
        for (std::size_t w = 0; w < WORKERS; ++w)
            for (std::size_t i = 0; i < direct.size(); ++i) {
                SCOPED_TRACE("worker " + std::to_string(w) + " label " + std::to_string(i + 1));
                expect_same_items(direct[i], drawn[w][i]);
            }
    }
}

}  // namespace
}  // namespace zelvor
