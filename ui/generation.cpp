#include "ui/generation.h"

#include "app/window_texts.h"
#include "app/batch_generation.h"
#include "core/user_error.h"

namespace zelvor {

bool generate(WindowContext& context)
{
    WindowState& state = context.state;
    try {
        generate_labels_from_form(state.app);
        state.header_status_var.set(header_status_after_generation(state.app.form, state.app.recipient_selection));
        state.show_validation(validation_texts_for(state.app.last_generated_labels));
        context.preview->draw_labels(state.app.last_generated_labels);
        return true;
    } catch (const std::exception& error) {
        state.show_validation(validation_texts_for({}));
        context.show_error(QString::fromUtf8(error.what()));
        return false;
    }
}

void redraw_preview_after_resize(WindowContext& context)
{
    if (context.state.app.last_generated_labels.empty())
        return;
    try {
        context.preview->draw_labels(context.state.app.last_generated_labels);
    } catch (const std::exception&) {
        // A redraw nobody asked for shows no box; the next generation reports it.
    }
}

}  // namespace zelvor
