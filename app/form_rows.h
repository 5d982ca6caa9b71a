#pragma once
// Which form rows a recipient's layout uses and how they are labelled.

#include "storage/app_state.h"
#include "storage/template_names.h"

#include <map>
#include <set>
#include <string>

namespace zelvor {

// All fields but `serial`: what classic and sections layouts show.
std::set<std::string> default_active_field_keys();

// The rows an elements layout refers to through sources, barcode indexes and
// placeholders; the default set for other modes, no layout, or no reference.
std::set<std::string> _get_active_field_keys_for_layout(const Json* layout, const RuvoContext& context);

// The rows shown for the recipient named in the selection (its layout with the
// base fallback), or the default set when no stored recipient has that name.
std::set<std::string> active_field_keys_for_selection(const AppState& state);

// The eleven label texts of the current layout (empty without one).
std::map<std::string, std::string> template_texts_for_current_layout(const AppState& state);

// Field key -> row label for the rows whose label never follows the layout.
std::map<std::string, std::string> fixed_row_labels();
// Every row's label while no layout has named the rows yet: the fixed words,
// and short German words for the six rows that the layout's texts name.
std::map<std::string, std::string> row_labels_before_layout();

// Field key -> row label: fixed words, or the current layout's label text with
// the profile text default when it is empty.
std::map<std::string, std::string> form_row_labels(const AppState& state);

}  // namespace zelvor
