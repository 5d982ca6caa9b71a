#pragma once
// Shared by the render and print-renderer tests: a GUI application for fonts,
// the built-in layouts, the default batch, print contexts and symbol read-back
// from a label's draw items.

#include "core/form_values.h"
#include "core/gs1_core.h"
#include "core/gs1_element_strings.h"
#include "layout/layout_defaults.h"
#include "render/draw_items.h"
#include "render/print_context.h"
#include "support/application_environment.h"
#include "support/builtin_fixtures.h"
#include "support/test_support.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zelvor::render_test {

// Fonts need an application object, made before the first test.
inline const bool render_gui_environment_added = test::add_application_environment<QGuiApplication>("render_tests");

using test::builtin_layout;
using test::default_labels;
using test::kelvardin_context;
using test::kelvardin_recipient;
using test::ruvo_context;
using test::ruvo_preset_layout;

// What one print run reads, put together without an AppState; the layout is
// completed here, once, as making the context from the run-time state does.
inline PrintContext print_context(Json layout, std::optional<Json> recipient = kelvardin_recipient(),
                                  FormValues form = default_form_values(), RuvoContext ruvo = kelvardin_context(),
                                  QImage logo = {})
{
    _ensure_layout_defaults(layout, ruvo);
    return test::renderer_inputs<PrintContext>(std::move(layout), std::move(recipient), std::move(form),
                                               std::move(ruvo), std::move(logo));
}

// The symbol raster an image item carries, read back alone.
inline test::DecodedSymbol decode_item(const DrawItem& item)
{
    return test::decode_symbol(item.image);
}

// The symbol as it lies on the painted label: the item's area cut out of the raster.
inline test::DecodedSymbol decode_painted(const QImage& label, const DrawItem& item)
{
    const QRect area(item.at.toPoint(), item.image.size());
    return test::decode_symbol(label, area.intersected(label.rect()));
}

// Kod 1, Kod 2 and the SSCC of a default-form label read back from the painted raster.
inline void expect_default_symbols_read_back(const QImage& painted, const LabelDrawing& d, const GeneratedLabel& label)
{
    const std::string expected[3] = {build_gs1_data_code1("BA2236104", 1360, "13.03.2026"),
                                     "0205901111222204" "1006\xC3\xB1" "3103527500",
                                     build_gs1_data_sscc(label.sscc_raw)};
    for (int n = 1; n <= 3; ++n) {
        const test::DecodedSymbol symbol = decode_painted(painted, *d.find("barcode_" + std::to_string(n)));
        ASSERT_TRUE(symbol.found) << n;
        EXPECT_EQ(symbol.symbology_identifier, "]C1");
        EXPECT_EQ(symbol.text, test::with_group_separators(expected[n - 1]));
    }
}

// How many pixels in `area` differ from white.
inline int ink_pixels(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                ++count;
    return count;
}

}  // namespace zelvor::render_test
