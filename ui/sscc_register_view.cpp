#include "ui/sscc_register_view.h"

#include "ui/generation.h"
#include "ui/recipient_selection.h"

#include <QStyle>

namespace zelvor {

std::optional<StartChoice> choose_sscc_start(WindowContext& context)
{
    PrintCheck check;
    try {
        check = check_print_range(context.state.app, context.state.app.last_generated_labels);
    } catch (const std::exception& error) {
        // Printing without the register would risk duplicates.
        context.show_error(QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    if (!check.needs_choice())
        return start_choice_for(check);
    const TakenRangeChoice answer =
        context.services.ask_taken_range(context.window, QString::fromStdString(taken_range_message(check.facts)));
    return start_choice_for(check, answer);
}

void offer_sscc_start_in_form(WindowContext& context)
{
    // A register that can't be used leaves the field as it is; the card's line says why.
    offer_sscc_start(context.state.app, window_form_writer(context.state));
    show_sscc_register_line(context);
}

void after_registered_print(WindowContext& context, const RegisteredJob& job)
{
    const SsccStartOffer offer = sscc_start_after_print(context.state.app, job, window_form_writer(context.state));
    // The current labels follow the moved start, as after a recipient change: the
    // preview shows the next batch, and what it shows is what the next print takes.
    if (offer.written && context.preview->shows_something())
        generate(context);
    else
        show_sscc_register_line(context);
}

void after_register_change(WindowContext& context)
{
    const SsccStartOffer offer = offer_sscc_start(context.state.app, window_form_writer(context.state));
    if (offer.written && context.preview->shows_something())
        generate(context);
    else
        show_sscc_register_line(context);
}

void show_sscc_register_line(WindowContext& context)
{
    SsccRegisterLine line;
    try {
        line = sscc_register_line(context.state.app);
    } catch (const std::exception& error) {
        line.text = error.what();
    }
    context.state.validation_sscc_register.set(line.text);
    if (QLabel* label = context.project_stage.sscc_register_label) {
        label->setProperty("alert", line.batch_refused);
        // Property selectors of the style sheet are read again only on a re-polish.
        label->style()->unpolish(label);
        label->style()->polish(label);
    }
}

QString moved_start_note(const RegisteredJob& job)
{
    if (!job.start_moved())
        return {};
    return "\n" + QString::fromStdString(job.printed_ssccs_text());
}

}  // namespace zelvor
