#pragma once
// Shared by the preview tests: a widget application and preview sources put
// together without an AppState.

#include "core/form_values.h"
#include "core/gs1_core.h"
#include "layout/layout_defaults.h"
#include "render/preview/preview_pages.h"
#include "render/preview/preview_source.h"
#include "support/application_environment.h"
#include "support/builtin_fixtures.h"
#include "support/test_support.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zelvor::preview_test {

// The preview is painted as in the window: under a widget application, made before the first test.
inline const bool widget_app_environment_added = test::add_application_environment<QApplication>("preview_tests");

using test::builtin_layout;
using test::default_labels;
using test::kelvardin_context;
using test::kelvardin_recipient;
using test::ruvo_context;

inline Json elements_layout(Json elements, const RuvoContext& ruvo = kelvardin_context())
{
    Json layout = builtin_layout("kelvardin_a5", ruvo);
    layout["mode"] = "elements";
    layout["elements"] = std::move(elements);
    _ensure_layout_defaults(layout, ruvo);
    return layout;
}

inline Json ruvo_layout()
{
    return test::ruvo_preset_layout();
}

inline PreviewSource preview_source(Json layout, std::optional<Json> recipient = kelvardin_recipient(),
                                    FormValues form = default_form_values(), RuvoContext ruvo = kelvardin_context(),
                                    QImage logo = {})
{
    return test::renderer_inputs<PreviewSource>(std::move(layout), std::move(recipient), std::move(form),
                                                std::move(ruvo), std::move(logo));
}

// Page `index` of a redraw on a canvas of `width` pixels.
inline PreviewPage page_of(const PreviewSource& source, const std::vector<GeneratedLabel>& labels, int index = 0,
                           int width = 980)
{
    PreviewPages pages(source, labels, width);
    return pages.make_page(index);
}

inline const PreviewItem& item(const PreviewPage& page, const std::string& role)
{
    const PreviewItem* found = find_preview_item(page.items, role);
    if (found == nullptr)
        throw std::runtime_error("no item " + role);
    return *found;
}

inline bool has_item(const PreviewPage& page, const std::string& role)
{
    return find_preview_item(page.items, role) != nullptr;
}

// A logo-like picture: opaque square with a transparent corner.
inline QImage test_logo()
{
    QImage logo(149, 149, QImage::Format_ARGB32);
    logo.fill(QColor(20, 120, 40));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            logo.setPixelColor(x, y, Qt::transparent);
    return logo;
}

}  // namespace zelvor::preview_test
