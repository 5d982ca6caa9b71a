#pragma once
// Default form values of one recipient.

#include "core/form_values.h"

#include <string_view>

namespace zelvor {

// "Paper bags" as the product for ruvo (but not when the name also holds kelvardin).
FormValues _get_default_form_state_for_recipient(std::string_view recipient_name);

}  // namespace zelvor
