#include "app/current_preview_source.h"

#include "app/current_print_context.h"

namespace zelvor {

PreviewSource make_preview_source(AppState& state, const QImage& logo)
{
    // The same selection, layout, ruvo context and form as a print run takes.
    PrintContext context = make_print_context(state, logo);
    PreviewSource source;
    source.layout = std::move(context.layout);
    source.recipient = std::move(context.recipient);
    source.form = std::move(context.form);
    source.ruvo = std::move(context.ruvo);
    source.gs1 = std::move(context.gs1);
    source.logo = std::move(context.logo);
    return source;
}

}  // namespace zelvor
