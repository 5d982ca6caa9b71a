#pragma once
// Which template a recipient uses, and whether the work is for the customer ruvo.

#include "storage/app_state.h"

#include <optional>
#include <string>
#include <string_view>

namespace zelvor {

// The layout-independent half of the ruvo test (selection text and current
// template name), captured once so that it can be asked from any thread.
class RuvoContext {
public:
    RuvoContext() = default;
    explicit RuvoContext(std::string joined_names) : joined_names_(std::move(joined_names)) {}
    // Adds the file name of the layout's background (when given) and looks for "ruvo".
    bool holds_for(const Json* layout) const;

private:
    std::string joined_names_;  // trimmed, lower-cased, joined by blanks
};

std::string _preferred_base_template_name(const AppState& state);
std::string _preferred_ruvo_template_name(const AppState& state);
bool _is_ruvo_layout_name(const std::optional<std::string>& template_name);
std::string _get_layout_name(const AppState& state, const Json* recipient);
std::string _get_current_template_name(AppState& state);
RuvoContext capture_ruvo_context(AppState& state);
bool _is_ruvo_template_context(AppState& state, const Json* layout);
Json _get_profile_text_defaults(const RuvoContext& context, const Json* layout,
                                const std::optional<std::string>& template_name);
void _apply_profile_text_defaults(const RuvoContext& context, Json& layout, bool force = false,
                                  const std::optional<std::string>& template_name = std::nullopt);

}  // namespace zelvor
