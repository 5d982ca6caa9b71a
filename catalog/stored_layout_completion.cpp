/*
 * Completes the layout in place and turns a UserError from the defaults into one that puts the
 * template and file names before the original text; exceptions of other types pass through
 * unchanged.
 */
#include "catalog/stored_layout_completion.h"

#include "core/user_error.h"
#include "layout/layout_defaults.h"
#include "storage/json_file.h"

namespace zelvor {

void complete_stored_layout(Json& layout, const RuvoContext& context, const std::string& template_name,
                            const DataPaths& paths)
{
    try {
        _ensure_layout_defaults(layout, context);
    } catch (const UserError& error) {
        throw UserError("Szablonu „" + template_name + "” z pliku „" + display_path(paths.layouts_path).toStdString() +
                        "” nie da się uzupełnić: " + error.what());
    }
}

}  // namespace zelvor
