#pragma once
// Everything one redraw of the preview reads, captured at draw time, so that
// pages made later while scrolling show exactly what a full redraw would.

#include "core/form_values.h"
#include "storage/app_state.h"
#include "storage/template_names.h"

#include <QImage>

#include <optional>

namespace zelvor {

struct PreviewSource {
    Json layout;                    // the recipient's layout, completed with defaults
    std::optional<Json> recipient;  // record of the selected recipient, if any
    FormValues form;                // form values at the moment of drawing
    RuvoContext ruvo;
    Gs1FormReading gs1;             // the form's row names and the year, for the GS1 checks' messages
    QImage logo;                    // 149 x 149 with transparency, or null
};

}  // namespace zelvor
