#include "app/current_print_context.h"

#include "catalog/layout_lookup.h"
#include "storage/recipients.h"

namespace zelvor {

PrintContext make_print_context(AppState& state, const QImage& logo)
{
    PrintContext context;
    if (state.recipient_selection)
        context.recipient = get_recipient_by_name(state.paths.recipients_path, *state.recipient_selection);
    context.layout = _get_layout(state, context.recipient ? &*context.recipient : nullptr);  // completed once, here
    context.ruvo = capture_ruvo_context(state);
    context.form = state.form;
    context.logo = logo;
    return context;
}

}  // namespace zelvor
