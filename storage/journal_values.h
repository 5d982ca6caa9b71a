#pragma once
// How the SSCC register stores its values: SSCCs as 18-digit numbers and the
// range of numbers of a prefix's serials, a job's symbol codes (shared by its
// pallets through a placeholder), the form's values, times and days.

#include "core/form_values.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvor::journal_values {

// Pallets inserted per statement: few round trips, well under any engine's limit of parameters.
inline constexpr int PALLETS_PER_INSERT = 100;

// A stored SSCC number as its 18 digits.
std::string sscc_text(std::int64_t value);

// The lowest and highest stored value of the SSCCs of serials first..last: the
// SSCC is kept as its 18-digit number, check digit included.
struct SsccBounds {
    std::int64_t low = 0;
    std::int64_t high = 0;
};

struct PrefixNumber {
    std::int64_t base = 0;  // the prefix's digits followed by the serial field's zeros
    std::int64_t last_serial = 0;
};

// Raises the label data's own message for a prefix that can't make SSCCs.
PrefixNumber prefix_number(std::string_view prefix_text);
SsccBounds bounds_of(const PrefixNumber& prefix, std::int64_t first_serial, std::int64_t last_serial);

std::string codes_json(const std::vector<std::string>& codes);
// Empty for a text that is no list.
std::vector<std::string> codes_from_json(const QString& text);
// The codes with the pallet's SSCC as a placeholder, so that a job's pallets
// share one stored text; nullopt when the codes hold the placeholder themselves.
std::optional<std::vector<std::string>> codes_template(const std::vector<std::string>& codes, const std::string& sscc);
std::vector<std::string> codes_of_template(std::vector<std::string> shared, const std::string& sscc);

std::string form_json(const FormValues& form);
// Empty for a text that is no object.
FormValues form_from_json(const QString& text);

QDateTime time_from_text(const QString& text);
std::int64_t local_midnight_ms(const QDate& date);

}  // namespace zelvor::journal_values
