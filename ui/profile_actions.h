#pragma once
// The two profile buttons of the data stage and the list refresh after an import.

#include "ui/window_context.h"

#include <optional>
#include <string>

namespace zelvor {

void import_profile_file(WindowContext& context);
void open_profiles_folder(WindowContext& context);
void _refresh_profile_list_after_sync(WindowContext& context, const std::optional<std::string>& preferred);

}  // namespace zelvor
