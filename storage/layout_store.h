#pragma once
// The layout store layouts.json: one JSON object, template name -> layout
// document, in store order. Its built-in contents are handed in by the caller
// (they belong to the catalog of built-in layouts above this layer).

#include "storage/json.h"

#include <QString>

namespace zelvor {

// Writes `default_layouts` when the file doesn't exist; otherwise does nothing.
void ensure_layouts_file(const QString& layouts_path, const Json& default_layouts);
// ensure_layouts_file, then the whole store as it is (nothing added or checked
// but its shape: UserError naming the file unless it is a JSON object).
Json load_layouts(const QString& layouts_path, const Json& default_layouts);
// ensure_layouts_file, then `layouts` as the whole store.
void save_layouts(const QString& layouts_path, const Json& default_layouts, const Json& layouts);

}  // namespace zelvor
