#pragma once
// The texts the window shows about a generation: the top-bar status and the
// validation panel, computed without a window.

#include "app/app_version.h"
#include "core/form_values.h"
#include "core/gs1_core.h"

#include <optional>
#include <string>
#include <vector>

namespace zelvor {

struct ValidationTexts {
    std::string status_line;
    std::string code_1;
    std::string code_2;
    std::string sscc;
    std::string status;
};

// Before any generation.
ValidationTexts initial_validation_texts();
// The first label's HRI texts, or the "Brak wygenerowanych etykiet" state for none.
ValidationTexts validation_texts_for(const std::vector<GeneratedLabel>& labels);

// "ZELVOR_GS1 v1.0.0", the status before any generation.
std::string initial_header_status();
// Product, pallets and recipient as typed, joined by "  |  ", then the version.
std::string header_status_after_generation(const FormValues& form, const std::optional<std::string>& recipient);

}  // namespace zelvor
