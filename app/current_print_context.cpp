#include "app/current_print_context.h"

#include "app/gs1_form_reading.h"

#include "catalog/layout_lookup.h"
#include "storage/recipients.h"

namespace zelvor {

PrintContext make_print_context(AppState& state, const QImage& logo)
{
    RecipientStoreReading reading(state);
    PrintContext context;
    if (state.recipient_selection)
        context.recipient = get_recipient_by_name(state, *state.recipient_selection);
    // Completed once, here, in the memory copy of the store as well.
    context.layout = complete_recipient_layout_in_place(state, context.recipient ? &*context.recipient : nullptr);
    context.ruvo = capture_ruvo_context(state);
    context.form = state.form;
    context.gs1 = gs1_form_reading(state);
    context.logo = logo;
    return context;
}

}  // namespace zelvor
