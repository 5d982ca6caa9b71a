#pragma once
// Shared by the preview tests: a widget application, the built-in layouts,
// the default batch and preview sources put together without an AppState.

#include "catalog/default_layouts.h"
#include "core/form_values.h"
#include "core/gs1_core.h"
#include "layout/layout_defaults.h"
#include "layout/ruvo_preset.h"
#include "render/preview/preview_pages.h"
#include "render/preview/preview_source.h"
#include "storage/template_names.h"
#include "support/test_support.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zelvor::preview_test {

// The canvas is a widget: a widget application, made before the first test.
inline void ensure_widget_app()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "preview_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

class WidgetAppEnvironment : public testing::Environment {
public:
    void SetUp() override { ensure_widget_app(); }
};

inline const bool widget_app_environment_added = (testing::AddGlobalTestEnvironment(new WidgetAppEnvironment), true);

inline RuvoContext kelvardin_context()
{
    return RuvoContext("molkerei kelvardin eg kelvardin_a5");
}
inline RuvoContext ruvo_context()
{
    return RuvoContext("ruvo recipient_ruvo_3");
}

inline Json builtin_layout(const char* name = "kelvardin_a5", const RuvoContext& ruvo = kelvardin_context())
{
    Json layout = DEFAULT_LAYOUTS.at(name);
    _ensure_layout_defaults(layout, ruvo);
    return layout;
}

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
    Json layout = builtin_layout("kelvardin_a5", ruvo_context());
    layout["mode"] = "elements";
    layout["elements"] = _build_ruvo_elements_preset(layout);
    return layout;
}

inline Json kelvardin_recipient()
{
    return Json{{"name", "Molkerei Kelvardin eG"}, {"address", "49999 Hollenbrak"}, {"country", "Germany"},
                {"template", "kelvardin_a5"}};
}

inline std::vector<GeneratedLabel> default_labels(const FormValues& form = default_form_values(), bool ruvo = false)
{
    return generate_labels(build_label_input_from_form(form, ruvo));
}

inline PreviewSource preview_source(Json layout, std::optional<Json> recipient = kelvardin_recipient(),
                                    FormValues form = default_form_values(), RuvoContext ruvo = kelvardin_context(),
                                    QImage logo = {})
{
    PreviewSource source;
    source.layout = std::move(layout);
    source.recipient = std::move(recipient);
    source.form = std::move(form);
    source.ruvo = std::move(ruvo);
    source.logo = std::move(logo);
    return source;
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
