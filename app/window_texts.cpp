/*
 * Turns generated labels and form values into plain texts without keeping state, using dashes
 * where there is nothing to show.
 */
#include "app/window_texts.h"

namespace zelvor {

ValidationTexts initial_validation_texts()
{
    return {"Walidacja GS1 pojawi się po wygenerowaniu etykiety.", "-", "-", "-", "-"};
}

ValidationTexts validation_texts_for(const std::vector<GeneratedLabel>& labels)
{
    if (labels.empty())
        return {"Brak wygenerowanych etykiet do walidacji.", "-", "-", "-", "-"};
    // The panel speaks for the first label however many the batch holds; the empty check above
    // makes front() valid.
    const GeneratedLabel& first = labels.front();
    return {"GS1 wygenerowany poprawnie dla pierwszej etykiety w partii.", first.code_1_hri, first.code_2_hri,
            first.sscc_hri, "Kod 1 / Kod 2 / SSCC gotowe do podglądu i wydruku."};
}

std::string initial_header_status()
{
    return std::string("ZELVOR_GS1 v") + APP_VERSION;
}

std::string header_status_after_generation(const FormValues& form, const std::optional<std::string>& recipient)
{
    // An unset recipient and an empty one both show as "-".
    const std::string name = recipient && !recipient->empty() ? *recipient : std::string("-");
    const char* bar = "  |  ";
    return form_value(form, "product") + bar + "PALETY: " + form_value(form, "pallets") + bar + "ODBIORCA: " + name +
           bar + "v" + APP_VERSION;
}

}  // namespace zelvor
