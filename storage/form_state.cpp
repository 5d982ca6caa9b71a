#include "storage/form_state.h"

#include "storage/json_text.h"

namespace zelvor {

FormValues _get_default_form_state_for_recipient(std::string_view recipient_name)
{
    FormValues form = default_form_values();
    const std::string key = name_key(recipient_name);
    if (key.find("ruvo") != std::string::npos && key.find("kelvardin") == std::string::npos)
        form["product"] = "Paper bags";
    return form;
}

}  // namespace zelvor
