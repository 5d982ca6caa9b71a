#pragma once
// The built-in layouts, recipients and default batch as the tests of several
// layers use them, put together without an AppState.

#include "catalog/default_layouts.h"
#include "core/form_values.h"
#include "core/gs1_core.h"
#include "layout/layout_defaults.h"
#include "layout/ruvo_preset.h"
#include "storage/json.h"
#include "storage/template_names.h"

#include <QImage>

#include <optional>
#include <vector>

namespace zelvor::test {

// Outside the ruvo context: the Kelvardin recipient and its template selected.
inline RuvoContext kelvardin_context()
{
    return RuvoContext("molkerei kelvardin eg kelvardin_a5");
}
inline RuvoContext ruvo_context()
{
    return RuvoContext("ruvo recipient_ruvo_3");
}

// A completed copy of a built-in layout ("kelvardin_a5" or "kelvardin_a5_test").
inline Json builtin_layout(const char* name = "kelvardin_a5", const RuvoContext& ruvo = kelvardin_context())
{
    Json layout = DEFAULT_LAYOUTS.at(name);
    _ensure_layout_defaults(layout, ruvo);
    return layout;
}

// ruvo's elements layout as the program builds it for a ruvo recipient.
inline Json ruvo_preset_layout()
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

// The labels of the default batch (three pallets), generated as "Generuj" does.
inline std::vector<GeneratedLabel> default_labels(const FormValues& form = default_form_values(), bool ruvo = false)
{
    return generate_labels(build_label_input_from_form(form, ruvo));
}

// A renderer's inputs (a PrintContext or a PreviewSource, which hold the same
// five things) put together without an AppState.
template <typename Inputs>
Inputs renderer_inputs(Json layout, std::optional<Json> recipient, FormValues form, RuvoContext ruvo, QImage logo)
{
    Inputs inputs;
    inputs.layout = std::move(layout);
    inputs.recipient = std::move(recipient);
    inputs.form = std::move(form);
    inputs.ruvo = std::move(ruvo);
    inputs.logo = std::move(logo);
    return inputs;
}

}  // namespace zelvor::test
