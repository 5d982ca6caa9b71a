#include "app/preview_source.h"

#include "catalog/layout_lookup.h"
#include "storage/recipients.h"

namespace zelvor {

PreviewSource make_preview_source(AppState& state, const QImage& logo)
{
    PreviewSource source;
    if (state.recipient_selection)
        source.recipient = get_recipient_by_name(state.paths.recipients_path, *state.recipient_selection);
    source.layout = _get_layout(state, source.recipient ? &*source.recipient : nullptr);  // a completed copy
    source.ruvo = capture_ruvo_context(state);
    source.form = state.form;
    source.logo = logo;
    return source;
}

}  // namespace zelvor
