#pragma once
// The form's typed values as the data of their GS1 application identifiers,
// each checked against the AI rules (gs1_ai_rules.h). A refusal names the
// form's row as the form shows it, the AI and the rule broken.

#include "core/decimal.h"
#include "core/gs1_ai_rules.h"
#include "core/user_error.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace zelvor {

// A value that GS1's rules don't allow on a label.
class Gs1RuleError : public UserError {
public:
    using UserError::UserError;
};

using FormRowLabels = std::map<std::string, std::string, std::less<>>;

// The rows' words while no layout has named them: the fixed words, and short
// German words for the six rows that a layout's texts name.
FormRowLabels default_form_row_labels();

// What the checks of typed values need beyond the values themselves.
struct Gs1FormReading {
    FormRowLabels row_labels;  // field key -> row label as the form shows it
    int current_year = 0;      // the year GS1's century window centres on; 0: this year by the system clock

    // The row's label, or its default word when the map has none.
    std::string row_label(std::string_view key) const;
    int year() const;
};

// "Pole „label” (AI ai): rule." for the form row `key`.
std::string gs1_field_message(const Gs1FormReading& reading, std::string_view key, std::string_view ai,
                              std::string_view rule);

std::string digits_only(std::string_view text);

// DD.MM.YYYY, YYYY-MM-DD, DD-MM-YYYY or DD/MM/YYYY (day and month of one or
// two digits) as the YYMMDD of AI (11); a day of 00 means "no day", as GS1
// allows for a production date. A text of none of these forms gets the format
// message, a date that the calendar lacks its own ("29.02.2026: w 2026 roku
// luty ma 28 dni.").
std::string parse_production_date_to_gs1_yy_mm_dd(std::string_view date_text);
// The same, its year also within GS1's century window around reading.year().
std::string production_date_to_gs1_11(std::string_view date_text, const Gs1FormReading& reading = {});

// The GTIN for AI (02): every non-digit ignored, 8, 12, 13 or 14 digits left,
// its check digit right; padded on the left with zeros to 14 digits.
std::string gtin_to_gs1_02(std::string_view gtin, const Gs1FormReading& reading = {});

// A text for AI (10) or (400) from the form row `field_key`: surrounding blanks
// dropped, then its length and character set checked.
std::string text_to_gs1(std::string_view ai, std::string_view typed, std::string_view field_key,
                        const Gs1FormReading& reading = {});

// AI (37): the quantity zero-padded to eight digits; 0 to 99999999.
std::string quantity_to_gs1_37(std::int64_t quantity, const Gs1FormReading& reading = {});

// A net weight in kilograms as one of AI (3100) to (3105), never rounded:
// (3103) whenever it holds the weight exactly in six digits; otherwise the
// (310n) with the most decimals, up to as many as the weight is written with,
// that holds it exactly. A weight that none holds is refused, the message
// saying how many decimals fit.
struct Gs1NetWeight {
    std::string ai;    // "3100" to "3105"
    std::string data;  // six digits
};
Gs1NetWeight weight_kg_to_gs1_310n(const Decimal& weight_kg, const Gs1FormReading& reading = {});

// AI (00): 18 digits with their check digit, as a label holds them.
std::string sscc_to_gs1_00(std::string_view sscc);

// A batch has at least one pallet.
void check_pallet_count(std::int64_t pallets, const Gs1FormReading& reading = {});

}  // namespace zelvor
