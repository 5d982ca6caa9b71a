#pragma once
// Completion of a layout taken from layouts.json during the start-up
// synchronisations: a layout that can't be completed stops them with a message
// that names the template and the file, so the operator knows what to mend.

#include "storage/app_state.h"
#include "storage/template_names.h"

#include <string>

namespace zelvor {

void complete_stored_layout(Json& layout, const RuvoContext& context, const std::string& template_name,
                            const DataPaths& paths);

}  // namespace zelvor
