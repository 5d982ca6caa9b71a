/*
 * Keeps the layouts file present before it is read or replaced: loading and saving both first seed
 * a missing file with the caller's defaults, so a first load returns those defaults.
 */
#include "storage/layout_store.h"

#include "core/user_error.h"
#include "storage/json_file.h"
#include "storage/json_text.h"

#include <QFileInfo>

namespace zelvor {

void ensure_layouts_file(const QString& layouts_path, const Json& default_layouts)
{
    if (!QFileInfo::exists(layouts_path))
        write_json_file(layouts_path, default_layouts);
}

Json load_layouts(const QString& layouts_path, const Json& default_layouts)
{
    ensure_layouts_file(layouts_path, default_layouts);
    Json layouts = read_json_file(layouts_path);
    // Just the top level is checked; an entry that is not itself a layout object passes through to
    // the caller.
    if (!layouts.is_object())
        throw UserError("Plik „" + display_path(layouts_path).toStdString() +
                        "” ma niepoprawną zawartość: oczekiwano obiektu JSON z szablonami etykiet, a jest " +
                        json_kind_name(layouts) + ".");
    return layouts;
}

void save_layouts(const QString& layouts_path, const Json& default_layouts, const Json& layouts)
{
    ensure_layouts_file(layouts_path, default_layouts);
    write_json_file(layouts_path, layouts);
}

}  // namespace zelvor
