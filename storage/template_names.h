#pragma once
// Which template a recipient uses, and whether the work is for the customer ruvo.

#include "storage/app_state.h"
#include "storage/builtin_recipients.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// The built-in recipient whose name has this name_key, or null.
const BuiltinRecipient* find_builtin_recipient(std::string_view key);
// The template that the records of a built-in recipient name in this state.
std::string builtin_template_name(const AppState& state, const BuiltinRecipient& recipient);
bool _is_ruvo_layout_name(const std::optional<std::string>& template_name);
std::string _get_layout_name(const AppState& state, const Json* recipient);
// Pure: the selection's record comes from the operation's reading of the store,
// and nothing of the state changes (the selection sets the active names).
std::string _get_current_template_name(const AppState& state);
RuvoContext capture_ruvo_context(const AppState& state);
bool _is_ruvo_template_context(const AppState& state, const Json* layout);
Json _get_profile_text_defaults(const RuvoContext& context, const Json* layout,
                                const std::optional<std::string>& template_name);
void _apply_profile_text_defaults(const RuvoContext& context, Json& layout, bool force = false,
                                  const std::optional<std::string>& template_name = std::nullopt);

// The eleven label texts of a layout's `texts`, in order.
inline constexpr std::array<const char*, 11> PROFILE_TEXT_KEYS = {
    "sender_header", "sender_line_1", "sender_line_2", "sender_line_3", "sender_line_4", "ean_label",
    "batch_label",   "weight_label",  "order_label",   "qty_label",     "date_label"};
Json german_profile_texts();   // the default set; the built-in layouts' texts
Json english_profile_texts();  // the ruvo set

// Stored template names that, lower-cased, contain "recipient_ruvo", in store order.
std::vector<std::string> ruvo_template_names(const AppState& state);

// The file name of a path without folders (either separator) and without its
// last extension: "C:\\bg\\Ruvo.Back.png" -> "Ruvo.Back".
std::string file_stem_of(std::string_view path);

}  // namespace zelvor
