#include "ui/generation.h"

#include "app/window_texts.h"
#include "app/batch_generation.h"
#include "app/gs1_rule_check.h"
#include "app/gs1_size_check.h"
#include "core/user_error.h"
#include "storage/recipients.h"
#include "ui/sscc_register_view.h"

#include <QStringList>

namespace zelvor {

namespace {

// The size check only reports; a layout it can't measure leaves the line empty,
// since the preview already shows such a label as a placeholder page.
QString gs1_size_text(AppState& state)
{
    try {
        QStringList lines;
        for (const std::string& line : gs1_size_check_lines(state))
            lines << QString::fromStdString(line);
        return lines.join('\n');
    } catch (const std::exception&) {
        return {};
    }
}

// The GS1 rule findings of the form's batch, one per line; empty when even the
// numbers can't be read (the error box says why).
QString gs1_rules_text(AppState& state)
{
    try {
        QStringList lines;
        for (const std::string& line : gs1_rule_check(state).lines)
            lines << QString::fromStdString(line);
        return lines.join('\n');
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

bool generate(WindowContext& context)
{
    WindowState& state = context.state;
    // The generation, the size check and the preview share one reading of the store.
    RecipientStoreReading reading(state.app);
    try {
        generate_labels_from_form(state.app);
        state.header_status_var.set(header_status_after_generation(state.app.form, state.app.recipient_selection));
        state.show_validation(validation_texts_for(state.app.last_generated_labels));
        state.validation_gs1_rules.set(gs1_rules_text(state.app));
        state.validation_gs1_sizes.set(gs1_size_text(state.app));
        show_sscc_register_line(context);
        context.preview->draw_labels(state.app.last_generated_labels);
        return true;
    } catch (const std::exception& error) {
        ValidationTexts texts = validation_texts_for({});
        // A value GS1 doesn't allow is named on the card as in the box.
        if (dynamic_cast<const Gs1RuleError*>(&error) != nullptr)
            texts.status_line = error.what();
        state.show_validation(texts);
        state.validation_gs1_rules.set(gs1_rules_text(state.app));
        state.validation_gs1_sizes.set(QString());
        show_sscc_register_line(context);
        context.show_error(QString::fromUtf8(error.what()));
        return false;
    }
}

void redraw_preview_after_resize(WindowContext& context)
{
    if (context.state.app.last_generated_labels.empty())
        return;
    RecipientStoreReading reading(context.state.app);
    try {
        context.preview->draw_labels(context.state.app.last_generated_labels);
    } catch (const std::exception&) {
        // A redraw nobody asked for shows no box; the next generation reports it.
    }
}

}  // namespace zelvor
