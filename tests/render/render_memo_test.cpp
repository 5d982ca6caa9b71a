// The batch memo of the drawing steps: a scope installs it for its thread
// only, and a stored result never answers a request that differs in any input.

#include "core/code128.h"
#include "render/barcode_image.h"
#include "render/barcode_payloads.h"
#include "render/lanczos.h"
#include "render/print_fonts.h"
#include "render/render_memo.h"
#include "render/render_test_support.h"
#include "render/text_drawing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zelvor {
namespace {

// Scopes nest: leaving the inner one brings back the outer memo, not an empty state.
TEST(RenderMemoScope, InstallsForItsThreadAndRestoresTheOuterMemo)
{
    EXPECT_EQ(RenderMemo::current(), nullptr);
    RenderMemo outer, inner;
    {
        const RenderMemoScope a(&outer);
        EXPECT_EQ(RenderMemo::current(), &outer);
        {
            const RenderMemoScope b(&inner);
            EXPECT_EQ(RenderMemo::current(), &inner);
        }
        EXPECT_EQ(RenderMemo::current(), &outer);
        // Starts as a non-null pointer, so the null found afterwards must have been written by the
        // other thread, which sees no memo although this one has a scope open.
        RenderMemo* seen_elsewhere = &outer;
        std::thread([&] { seen_elsewhere = RenderMemo::current(); }).join();
        EXPECT_EQ(seen_elsewhere, nullptr);
    }
    EXPECT_EQ(RenderMemo::current(), nullptr);
}

// Builds a payload directly from the symbol values, so that the quiet zone and the whole-modules
// flag can be varied one at a time.
BarcodePayload payload(const std::string& element_string, int quiet_zone, bool whole_modules)
{
    const std::vector<int> values = gs1_128_symbol_values(element_string, Code128CodeSet::b);
    BarcodePayload p;
    p.raw = render_code128_image(values, 3, 120, quiet_zone);
    p.element_string = element_string;
    // Each symbol value takes 11 modules except the last, the stop pattern, which takes 13. Ten
    // values with a quiet zone of 10 give 9 * 11 + 13 + 20 = 132 modules.
    p.modules = static_cast<int>(values.size() - 1) * 11 + 13 + 2 * quiet_zone;
    p.quiet_zone_modules = quiet_zone;
    p.whole_modules = whole_modules;
    return p;
}

// Each step's requests, alike but for one input: asked twice in turn under one
// memo (so the first answers are stored), each must come back as computed alone.
TEST(RenderMemo, AStoredResultAnswersOnlyTheSameInputs)
{
    const PrintFont regular = print_font_of_size(40, false);
    const PrintFont bold = print_font_of_size(40, true);
    const PrintFont larger = print_font_of_size(41, false);
    // The literal is split after the escape because a hexadecimal escape takes in every hex digit
    // that follows, and the digits of the data would become part of it. The two codes differ in
    // their last digit only.
    const std::string code = "\xC3\xB1" "0205901111222204" "37" "1360";
    const std::string other = "\xC3\xB1" "0205901111222204" "37" "1361";

    struct Case {
        const char* name;
        std::vector<std::function<QImage()>> requests;
    };
    // These helpers return a function that holds copies of its inputs, because each request is run
    // several times, long after the helper has returned.
    const auto line = [](const PrintFont& font, const QString& text) {
        return [font, text] {
            const TextLineMeasure m = measure_text_line(font, text);
            // The measure as a tiny image, so that every case compares the same way.
            QImage record(6, 1, QImage::Format_ARGB32);
            // The advance is kept in steps of 1/64 pixel, so fractions count too. It is what tells
            // "Hg" from "Hg ", as a trailing space adds no ink.
            const int fields[6] = {m.ink.any, m.ink.left, m.ink.top, m.ink.right, m.ink.bottom,
                                   static_cast<int>(m.advance * 64)};
            for (int i = 0; i < 6; ++i)
                record.setPixel(i, 0, static_cast<uint>(fields[i]));
            return record;
        };
    };
    const auto raster = [](const std::string& data, int scale, int height, int quiet) {
        return [=] { return make_gs1_barcode_image(data, scale, height, quiet); };
    };
    const auto fitted = [](const std::string& data, int quiet, bool whole, int w, int h) {
        return [=] { return fit_barcode_payload(payload(data, quiet, whole), w, h); };
    };
    const auto block = [](const QString& text, const QColor& color, const PrintFont& font, int spacing) {
        return [=] { return render_text_block_to_ink(text, color, font, spacing); };
    };
    // Two pictures of the same size and content, apart: a resize of one must never answer for the other.
    QImage picture(37, 23, QImage::Format_ARGB32);
    picture.fill(QColor(200, 30, 60, 180));
    // copy() makes separate pixel data with a cache key of its own. The one pixel changed next
    // makes a result taken from the wrong picture visible in the comparison.
    QImage other_picture = picture.copy();
    other_picture.setPixelColor(5, 5, Qt::blue);
    const auto resized = [](const QImage& source, int w, int h) {
        return [=] { return resize_lanczos(source, w, h); };
    };
    // In each group the first request is the base and every other one changes a single input. When
    // an input is added to a drawing step, a request that varies it belongs here, or a memo key
    // lacking it would go unnoticed.
    const Case cases[] = {
        {"text line",
         {line(regular, "Hg"), line(bold, "Hg"), line(larger, "Hg"), line(regular, "Hq"), line(regular, "Hg ")}},
        {"symbol raster",
         {raster(code, 2, 90, 10), raster(other, 2, 90, 10), raster(code, 3, 90, 10), raster(code, 2, 91, 10),
          raster(code, 2, 90, 11)}},
        {"fitted symbol",
         {fitted(code, 10, false, 900, 300), fitted(code, 10, true, 900, 300), fitted(code, 10, false, 901, 300),
          fitted(code, 10, false, 900, 301), fitted(code, 11, false, 900, 300), fitted(other, 10, false, 900, 300)}},
        {"text block",
         {block("A\nB", Qt::black, regular, 4), block("A\nB", QColor(0, 0, 1), regular, 4),
          block("A\nB", QColor(0, 0, 0, 254), regular, 4), block("A\nB", Qt::black, bold, 4),
          block("A\nB", Qt::black, regular, 5), block("A\nC", Qt::black, regular, 4)}},
        {"resized picture",
         {resized(picture, 90, 60), resized(picture, 91, 60), resized(picture, 90, 61), resized(other_picture, 90, 60)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference results are computed before the scope is opened, so no memo takes part in
        // them.
        std::vector<QImage> alone;
        for (const auto& request : c.requests)
            alone.push_back(request());
        RenderMemo memo;
        // Declared after the memo, so the scope ends first and the thread is never left pointing
        // at a destroyed memo.
        const RenderMemoScope scope(&memo);
        // A raster is stored only at its second request, so the first round computes, the second
        // stores and the third is answered from the memo. Each round runs all requests before the
        // next begins, so results for nearly equal inputs lie in the memo together.
        for (int round = 0; round < 3; ++round)
            for (std::size_t i = 0; i < c.requests.size(); ++i)
                EXPECT_TRUE(c.requests[i]() == alone[i]) << "request " << i << ", round " << round;
    }
}

// A raster requested once is not kept: a batch of per-pallet symbols leaves no trace.
TEST(RenderMemo, KeepsARasterFromItsSecondRequest)
{
    RenderMemo memo;
    const RenderMemoScope scope(&memo);
    const std::string code = "\xC3\xB1" "10" "LOT0001";
    const QImage first = make_gs1_barcode_image(code);
    EXPECT_EQ(memo.raster_entries(), 0u);
    const QImage second = make_gs1_barcode_image(code);
    EXPECT_EQ(memo.raster_entries(), 1u);
    const QImage third = make_gs1_barcode_image(code);
    // Equal cache keys show that the third image shares the stored data of the second. The first
    // has another key, as it was handed out without being kept.
    EXPECT_EQ(third.cacheKey(), second.cacheKey());
    EXPECT_NE(first.cacheKey(), second.cacheKey());
    // Two hundred different codes, each asked for once, must add no entry, so the count stays at
    // the one raster stored above.
    for (int serial = 0; serial < 200; ++serial)
        make_gs1_barcode_image("\xC3\xB1" "10" "LOT" + std::to_string(1000 + serial));
    EXPECT_EQ(memo.raster_entries(), 1u);
}

}  // namespace
}  // namespace zelvor
