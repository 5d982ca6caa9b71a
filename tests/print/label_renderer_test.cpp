// The print entry point: dispatch by mode, the scale rule, free texts on top,
// and rendering on workers.

#include "core/user_error.h"
#include "render/print/label_drawing.h"
#include "render/print/label_renderer.h"
#include "render/lanczos.h"
#include "render/print_context.h"
#include "render/print/print_layout.h"
#include "render/render_test_support.h"
#include "render/text_drawing.h"
#include "storage/data_dir.h"
#include "storage/form_state.h"
#include "storage/template_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

namespace zelvor {
namespace {

using render_test::builtin_layout;
using render_test::default_labels;
using render_test::print_context;

// Recipient, form and context are fixed, so the tests differ just in layout, target size and logo.
// Callers that expect an error cast the result to void.
LabelDrawing draw(const Json& layout, int w = 1594, int h = 2240, QImage logo = {})
{
    const PrintContext context = print_context(layout, render_test::kelvardin_recipient(), default_form_values(),
                                               render_test::kelvardin_context(), std::move(logo));
    return compute_label_drawing(context, default_labels()[0], w, h);
}

QImage square_logo()
{
    QImage logo(149, 149, QImage::Format_ARGB32);
    logo.fill(Qt::black);
    return logo;
}

TEST(PrintEntryPoint, DispatchesByMode)
{
    struct Case {
        Json mode;
        const char* marker;  // an item only that renderer draws
    };
    // The mode must match exactly. A capital letter, an empty text or a number is not an error but
    // falls back to the classic table.
    const Case cases[] = {
        {"classic_table", "table_frame"}, {"sections", "separator_row_3"}, {"elements", "element:only"},
        {"Sections", "table_frame"},      {"", "table_frame"},             {42, "table_frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.dump());
        Json layout = builtin_layout("kelvardin_a5");
        layout["mode"] = c.mode;
        // The element list is present in all the cases, so its presence can't be what selects the
        // renderer. Just the mode value can.
        layout["elements"] = Json::array({{{"id", "only"}, {"type", "text"}, {"text", "E"}}});
        const LabelDrawing d = draw(layout);
        EXPECT_NE(d.find(c.marker), nullptr);
    }
}

TEST(PrintEntryPoint, ScaleRule)
{
    struct Case {
        double page_w, page_h;
        int target_w, target_h;
        QSize image;
        int x0, y0;
    };
    // The scale is the smaller of target_w / page_w and target_h / page_h. For 840 x 592 that is
    // 1594 / 840, about 1.898, because 2240 / 592 is about 3.78. The height then is 592 * 1.898 =
    // 1123.4, cut to 1123, so the image can be smaller than the target.
    const Case cases[] = {
        {592, 840, 1594, 2240, {1578, 2240}, 58, 48},  // height-bound
        {840, 592, 1594, 2240, {1594, 1123}, 41, 34},  // width-bound
        {592.5, 840, 1594, 2240, {1580, 2240}, 58, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page_w);
        Json layout = builtin_layout("kelvardin_a5");
        layout["page"]["page_w"] = c.page_w;
        layout["page"]["page_h"] = c.page_h;
        const PrintScale ps = compute_print_scale(layout, c.target_w, c.target_h);
        EXPECT_EQ(QSize(ps.width, ps.height), c.image);
        EXPECT_EQ(ps.x0, c.x0);
        EXPECT_EQ(ps.y0, c.y0);
        // At a scale of 2.667 one unit to the left is -2 pixels. Rounding down would give -3 and
        // shift negative offsets by a pixel.
        EXPECT_EQ(ps.S(-1), static_cast<int>(-ps.scale));  // toward zero
    }
}

TEST(PrintEntryPoint, MissingRequiredKeysAreErrorsNamingTheKey)
{
    struct Case {
        const char* section;
        const char* key;
    };
    // One key is taken from each of six sections. The layout is rebuilt for each case, so the
    // erased key is the sole difference from a layout that draws.
    for (const Case& c : {Case{"page", "page_w"}, Case{"base", "x0"}, Case{"table", "col1"},
                          Case{"barcode", "gap_after_2"}, Case{"fonts", "sender_text"}, Case{"sender", "gap"}}) {
        SCOPED_TRACE(c.key);
        Json layout = builtin_layout("kelvardin_a5");
        layout[c.section].erase(c.key);
        try {
            (void)draw(layout);
            // Without this line a drawing that succeeds would pass the test unnoticed. The try
            // block is used instead of EXPECT_THROW because the message has to be read as well.
            ADD_FAILURE() << "no error";
        } catch (const UserError& error) {
            EXPECT_NE(std::string(error.what()).find(c.key), std::string::npos) << error.what();
        }
    }
    Json no_page = builtin_layout("kelvardin_a5");
    no_page.erase("page");
    EXPECT_THROW((void)draw(no_page), UserError);
    Json zero_page = builtin_layout("kelvardin_a5");
    // The key is present here but its value would be a divisor of the scale, so zero has to be
    // rejected too.
    zero_page["page"]["page_w"] = 0;
    EXPECT_THROW((void)draw(zero_page), UserError);
}

// Sizes and positions from a layout are checked before any raster is made or any
// coordinate is cast: the label fails with a message naming the key.
TEST(PrintEntryPoint, SizesBeyondTheRasterBoundsAreErrorsNamingTheKey)
{
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        const char* key;
    };
    // Makes a change function that puts one element into the list. The inner lambda must copy the
    // element, because it is called long after the parameter of the outer one is gone.
    const auto element = [](Json element) {
        return [element](Json& layout) {
            layout["mode"] = "elements";
            layout["elements"] = Json::array({element});
        };
    };
    // Entries are counted from 1 in the messages, so the first element is elements[1], while draw
    // item roles count from 0, as in free_text_0. A position of 2000000000 units would be about
    // 5.3 billion pixels, beyond an int, and casting such a double is undefined in C++. The logo
    // at scale 16 would be 149 * 2.667 * 16 = 6357 pixels wide, just over four labels of 1578,
    // which make 6312.
    const Case cases[] = {
        {"tiny page width", [](Json& l) { l["page"]["page_w"] = 1e-300; }, "„page.page_w”"},
        {"page height below one unit", [](Json& l) { l["page"]["page_h"] = 0.5; }, "„page.page_h”"},
        {"offset far beyond the raster", [](Json& l) { l["barcode"]["offset_y_3"] = 1e300; }, "„barcode.offset_y_3”"},
        {"element position", element({{"type", "line"}, {"x", 2000000000}}), "„elements[1].x”"},
        {"barcode box of 20,000 units", [](Json& l) { l["barcode"]["target_width_1"] = 20000; },
         "„barcode.target_width_1”"},
        {"module width of 3000", [](Json& l) { l["barcode"]["scale_2"] = 3000; }, "„barcode.scale_2”"},
        {"font size of 5000", [](Json& l) { l["fonts"]["table_value"] = Json::array({"Arial", 5000}); },
         "„fonts.table_value”"},
        {"font size as a text", [](Json& l) { l["fonts"]["table_value"] = Json::array({"Arial", "12"}); },
         "„fonts.table_value”"},
        {"free text font of 5000",
         [](Json& l) { l["free_texts"] = Json::array({{{"text", "X"}, {"font_size", 5000}}}); },
         "„free_texts[1].font_size”"},
        {"free text line far wider than any raster",
         [](Json& l) { l["free_texts"] = Json::array({{{"text", std::string(20000, 'W')}, {"font_size", 12}}}); },
         "„free_texts[1].font_size”"},
        {"barcode element box", element({{"type", "barcode"}, {"barcode_index", 1}, {"w", 20000}, {"h", 100}}),
         "„barcode.target_width_1”"},
        {"logo scale of 40", [](Json& l) { l["logo"]["scale"] = 40; }, "„logo.scale”"},
        {"logo more than four labels wide", [](Json& l) { l["logo"]["scale"] = 16; }, "„logo.scale”"},
        {"logo scale of 100000", [](Json& l) { l["logo"]["scale"] = 100000; }, "„logo.scale”"},
        {"logo scale of 1e300", [](Json& l) { l["logo"]["scale"] = 1e300; }, "„logo.scale”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json layout = builtin_layout("kelvardin_a5");
        c.change(layout);
        // The logo has to be passed in, since the logo.scale cases need an image whose scaled size
        // can be checked.
        try {
            (void)draw(layout, 1594, 2240, square_logo());
            ADD_FAILURE() << "no error";
        } catch (const UserError& error) {
            const std::string message = error.what();
            // The fixed opening tells a layout error from other user errors, such as a form value
            // that can't be encoded.
            EXPECT_EQ(message.rfind("Niepoprawny układ etykiety: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.key), std::string::npos) << message;
        }
    }
}

// A logo larger than the label is drawn as the part of it that lies on the
// label: the same pixels as the whole logo cut by the label's edges.
TEST(PrintEntryPoint, ABigLogoDrawsOnlyItsPartOnTheLabel)
{
    QImage logo(149, 149, QImage::Format_ARGB32);
    // Colour and transparency change with x and y, so a part cut from the wrong place would not
    // match.
    for (int y = 0; y < 149; ++y)
        for (int x = 0; x < 149; ++x)
            logo.setPixel(x, y, qRgba(x, y, (x * y) % 256, 255 - x));
    for (const double scale : {5.0, 15.0}) {
        SCOPED_TRACE(scale);
        Json layout = builtin_layout("kelvardin_a5");
        layout["logo"]["scale"] = scale;
        const LabelDrawing d = draw(layout, 1594, 2240, logo);
        const DrawItem* drawn = d.find("logo");
        ASSERT_NE(drawn, nullptr);
        const PrintScale ps = compute_print_scale(layout, 1594, 2240);
        const QPoint at(ps.x0 + ps.S(layout["logo"]["x"].get<double>()), ps.y0 + ps.S(layout["logo"]["y"].get<double>()));
        // The side is rounded to the nearest pixel, while positions are truncated by S(). At scale
        // 5 it is 149 * 2.667 * 5 = 1986.67, so 1987, and at scale 15 it is 5960, still under the
        // limit of four labels.
        const int side = static_cast<int>(std::nearbyint(149 * ps.scale * scale));
        // The overlap of logo and label, in label pixels. Moving it by -at below turns it into the
        // matching part of the scaled logo.
        const QRect on_label = QRect(at, QSize(side, side)) & QRect(0, 0, ps.width, ps.height);
        ASSERT_LT(on_label.width(), side);  // cut at the right edge
        EXPECT_EQ(drawn->at, QPointF(at));
        EXPECT_EQ(drawn->image.size(), on_label.size());
        if (scale == 5.0) {
            // The expected pixels come from scaling the whole logo first and cutting afterwards.
            // At scale 15 the whole logo would be a raster of 5960 x 5960, about 142 MB at four
            // bytes a pixel, so there just position and size are compared.
            EXPECT_TRUE(drawn->image == resize_lanczos(logo, side, side).copy(on_label.translated(-at)));
        }
    }
}

// Each value breaks one field: a quantity that is not whole, a date and a weight that can't be
// read, and an order number with a letter outside ASCII. The labels are made before the value is
// changed, so they can't be what fails.
TEST(PrintEntryPoint, FormValuesThatCantBeEncodedStopTheRendering)
{
    for (const auto& [key, value] : {std::pair{"qty", "1.5"}, std::pair{"date", "yesterday"},
                                     std::pair{"weight", "x"}, std::pair{"order", "Zamówienie"}}) {
        SCOPED_TRACE(key);
        FormValues form = default_form_values();
        const std::vector<GeneratedLabel> labels = default_labels(form);
        form[key] = value;
        EXPECT_THROW((void)compute_label_drawing(print_context(builtin_layout("kelvardin_a5"),
                                                               render_test::kelvardin_recipient(), form),
                                                 labels[0], 1594, 2240),
                     UserError);
    }
}

TEST(PrintEntryPoint, FreeTextsAreDrawnLastInEveryMode)
{
    // Three cases in one list: text that needs trimming and has two lines, text that is blank
    // after trimming, and text that relies on default position, size and colour.
    const Json free_texts = Json::array({
        {{"text", "  Two\nlines "}, {"x", 300}, {"y", 10}, {"font_size", 3}, {"color", "#aa0000"}},
        {{"text", "   "}},
        {{"text", "Default"}, {"width", 50}},
    });
    for (const char* mode : {"classic_table", "sections", "elements"}) {
        SCOPED_TRACE(mode);
        Json layout = builtin_layout("kelvardin_a5");
        layout["mode"] = mode;
        layout["free_texts"] = free_texts;
        const LabelDrawing d = draw(layout);
        const auto first = d.find_all("free_text_0");
        // Each line of a text is an item of its own, and the lines share one role.
        ASSERT_EQ(first.size(), 2u);
        EXPECT_EQ(d.find("free_text_1"), nullptr);
        const DrawItem& last = d.items.back();
        // The blank entry draws nothing but keeps its number, so the third text is free_text_2. As
        // the last item it is painted over all the others.
        EXPECT_EQ(last.role, "free_text_2");
        EXPECT_EQ(last.at, QPointF(58, 48));
        EXPECT_EQ(last.font.pixel_size, 32);  // 12 units
        EXPECT_EQ(last.color, QColor("#111111"));
        EXPECT_EQ(first[0]->text, "Two");
        EXPECT_EQ(first[0]->at, QPointF(58 + 800, 48 + 26));
        EXPECT_EQ(first[0]->font.pixel_size, 16);  // at least 6 units
        EXPECT_FALSE(first[0]->font.bold);
        EXPECT_EQ(first[0]->color, QColor("#aa0000"));
        EXPECT_EQ(first[1]->text, "lines");
        // The second line is placed by the ink height of the first and not by the font's line
        // spacing. The gap uses the given font size of 3, which makes 8 pixels, although the text
        // itself is drawn at 6 units.
        EXPECT_EQ(first[1]->at.y(), 48 + 26 + text_ink_height(first[0]->font, "Two") + 8);  // gap max(2, S(3))
    }
}

TEST(PrintEntryPoint, FreeTextEntriesMustBeObjects)
{
    Json layout = builtin_layout("kelvardin_a5");
    // Null and empty entries are skipped without an error and keep their places in the count. A
    // bare string is rejected, even though its meaning might seem clear.
    layout["free_texts"] = Json::array({nullptr, Json::object(), {{"text", "ok"}}});
    EXPECT_NE(draw(layout).find("free_text_2"), nullptr);
    layout["free_texts"] = Json::array({"just a text"});
    EXPECT_THROW((void)draw(layout), UserError);
}

TEST(PrintEntryPoint, ReturnsAWhiteRgb888Raster)
{
    const QImage image = _render_single_label_for_print(print_context(builtin_layout("kelvardin_a5")),
                                                        default_labels()[0], 1594, 2240);
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    // The raster is 1578 wide and not the requested 1594, because the page's proportions win over
    // the target width.
    EXPECT_EQ(image.size(), QSize(1578, 2240));
    // This pixel lies between the frame and the content, which starts at x 58. A new QImage holds
    // undefined bytes, so white here means the raster was filled before painting.
    EXPECT_EQ(image.pixelColor(20, 2000), QColor(Qt::white));
}

TEST(PrintEntryPoint, WorkersRenderTheSameLabelsAsTheCallingThread)
{
    Json ruvo = builtin_layout("kelvardin_a5", render_test::ruvo_context());
    ruvo["mode"] = "elements";
    // The turned text and the barcode bring the paths that make their own rasters into the
    // comparison, next to the table layout of the first context.
    ruvo["elements"] = Json::array({{{"id", "t"}, {"type", "text"}, {"text", "{pallet_no} of {pallets_count}"},
                                     {"rotation", 90}},
                                    {{"id", "b"}, {"type", "barcode"}, {"barcode_index", 3}}});
    const PrintContext contexts[2] = {print_context(builtin_layout("kelvardin_a5")),
                                      print_context(ruvo, Json{{"name", "ruvo"}}, default_form_values(),
                                                    render_test::ruvo_context())};
    const std::vector<GeneratedLabel> labels = default_labels();
    std::vector<QImage> expected;
    for (const PrintContext& context : contexts)
        for (const GeneratedLabel& label : labels)
            expected.push_back(_render_single_label_for_print(context, label, 800, 1100));
    // Sized before the threads start, so each worker writes to its own slot and the vector never
    // moves its storage under them. No lock is needed as long as that holds.
    std::vector<QImage> parallel(expected.size());
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < expected.size(); ++i)
        workers.emplace_back([&, i] {
            // Undoes the nested loops that filled the expected list. With three labels, for
            // instance, index 4 is the second context and the second label.
            parallel[i] = _render_single_label_for_print(contexts[i / labels.size()], labels[i % labels.size()], 800,
                                                         1100);
        });
    // All workers must be joined before the results are read. Destroying a std::thread that was
    // not joined would also end the program.
    for (std::thread& worker : workers)
        worker.join();
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(parallel[i], expected[i]) << i;
}

}  // namespace
}  // namespace zelvor
