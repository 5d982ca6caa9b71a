#include "app/preview_source.h"

#include "catalog/layout_lookup.h"
#include "storage/recipients.h"

namespace zelvor {

PreviewSource make_preview_source(AppState& state, const QImage& logo)
{
    RecipientStoreReading reading(state);
    PreviewSource source;
    if (state.recipient_selection)
        source.recipient = get_recipient_by_name(state, *state.recipient_selection);
    source.layout = complete_recipient_layout_in_place(state, source.recipient ? &*source.recipient : nullptr);
    source.ruvo = capture_ruvo_context(state);
    source.form = state.form;
    source.logo = logo;
    return source;
}

}  // namespace zelvor
