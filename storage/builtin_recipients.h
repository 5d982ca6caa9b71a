#pragma once
// The recipients this program ships with: the fresh recipient store, its repair
// at start-up and the built-in profile files all read this one table.

#include <string_view>

namespace zelvor {

// Which template a built-in recipient's records name: the preferred one of its
// family among the stored layouts (see builtin_template_name).
enum class BuiltinTemplateFamily { kelvardin, ruvo };

struct BuiltinRecipient {
    std::string_view name;
    std::string_view address;
    std::string_view country;
    std::string_view fresh_template;  // what a fresh store names
    BuiltinTemplateFamily family;
    std::string_view profile_slug;  // the built-in profile file <slug>.json
};

inline constexpr BuiltinRecipient BUILTIN_RECIPIENTS[] = {
    {"Molkerei Kelvardin eG", "49999 Hollenbrak", "Germany", "kelvardin_a5", BuiltinTemplateFamily::kelvardin,
     "kelvardin"},
    {"ruvo", "", "", "recipient_ruvo_3", BuiltinTemplateFamily::ruvo, "ruvo"},
};

}  // namespace zelvor
