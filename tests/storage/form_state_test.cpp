/*
 * Checks the form a recipient starts with: the product is chosen by the recipient's name, and the
 * other fields keep their defaults.
 */
#include "storage/form_state.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

TEST(DefaultFormState, ProductDependsOnTheRecipientName)
{
    // Case and outer blanks do not matter and more words may follow, yet "ruvo Kelvardin" gets the
    // general product, and so does a name with blanks between its letters.
    const std::pair<const char*, const char*> cases[] = {
        {"ruvo", "Paper bags"},
        {"  RUVO Polska ", "Paper bags"},
        {"ruvo Kelvardin", "Papiersäcke Muster (100001)"},
        {"Molkerei Kelvardin eG", "Papiersäcke Muster (100001)"},
        {"", "Papiersäcke Muster (100001)"},
        {"r u v o", "Papiersäcke Muster (100001)"},
    };
    for (const auto& [name, product] : cases) {
        SCOPED_TRACE(name);
        FormValues form = _get_default_form_state_for_recipient(name);
        EXPECT_EQ(form["product"], product);
        // Every other field is the form's default.
        FormValues defaults = default_form_values();
        form.erase("product");
        defaults.erase("product");
        EXPECT_EQ(form, defaults);
    }
    EXPECT_EQ(default_form_values().at("serial"), "2026");
}

}  // namespace
}  // namespace zelvor
