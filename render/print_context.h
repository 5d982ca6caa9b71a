#pragma once
// Everything one print run reads, captured on the GUI thread at print time, so
// that labels can be rendered on worker threads without touching AppState.

#include "core/form_values.h"
#include "storage/json.h"
#include "storage/template_names.h"

#include <QImage>

#include <optional>

namespace zelvor {

struct PrintContext {
    Json layout;                    // the recipient's layout, completed
    std::optional<Json> recipient;  // record of the selected recipient, if any
    FormValues form;                // form values at the moment of printing
    RuvoContext ruvo;
    Gs1FormReading gs1;             // the form's row names and the year, for the GS1 checks' messages
    QImage logo;                    // 149 x 149 with transparency, or null
};

}  // namespace zelvor
