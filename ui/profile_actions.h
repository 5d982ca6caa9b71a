#pragma once
// The two profile buttons of the data stage, the import of a file handed to the
// program (its command line, "Otwórz za pomocą", a file dropped on the window)
// and the list refresh after an import.

#include "ui/window_context.h"

#include <optional>
#include <string>

namespace zelvor {

// "Wgraj profil JSON": the dialog, opening in the folder used last (else Documents), then the import.
void import_profile_file(WindowContext& context);
// Asks whether to import `file` and does so on "Wgraj"; the import reports as the button's does.
void offer_profile_import(WindowContext& context, const QString& file);
// The folder the profile dialog opens in.
QString profile_dialog_folder(const WindowContext& context);
void open_profiles_folder(WindowContext& context);
void _refresh_profile_list_after_sync(WindowContext& context, const std::optional<std::string>& preferred);

}  // namespace zelvor
