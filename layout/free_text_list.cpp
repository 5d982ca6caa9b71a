/*
 * Turns the raw `free_texts` member into entries ready for drawing. A caller gets the list from
 * free_text_list, then passes it to read_free_text with one index after another and skips the
 * empty results. Bad positions and font sizes throw, but an unusable width only means that the
 * text has no wrap width.
 */
#include "layout/free_text_list.h"

#include "core/text.h"
#include "core/user_error.h"
#include "layout/layout_numbers.h"
#include "storage/json_text.h"

#include <QString>

#include <algorithm>

namespace zelvor {

namespace {

// Only a missing, null or empty width is blank: 0 is a number and wraps at one pixel.
std::optional<int> readable_width(const Json& entry)
{
    const auto it = entry.find("width");
    if (it == entry.end() || it->is_null() || (it->is_string() && it->get_ref<const std::string&>().empty()))
        return std::nullopt;
    if (it->is_number()) {
        // The value is a number here, so layout_int can throw only for one outside the int range.
        try {
            return layout_int(*it, "width");
        } catch (const UserError&) {
            return std::nullopt;
        }
    }
    if (it->is_string()) {
        bool ok = false;
        // Text is stricter than a number: " 120 " reads as 120, but "12.5" gives no width, while
        // the number 12.5 is cut to 12.
        const int value = QString::fromStdString(it->get<std::string>()).trimmed().toInt(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

}  // namespace

const Json* free_text_list(const Json& layout)
{
    const auto found = layout.find("free_texts");
    if (found == layout.end() || found->is_null())
        return nullptr;
    if (!found->is_array())
        throw UserError("Niepoprawny układ etykiety: „free_texts” musi być listą.");
    return &*found;
}

std::optional<FreeText> read_free_text(const Json& list, std::size_t index)
{
    // The index must be below the list's size; this access does not check it.
    const Json& entry = list[index];
    if (is_blank_json(entry))
        return std::nullopt;
    if (!entry.is_object())
        throw UserError("Niepoprawny układ etykiety: wpis nr " + std::to_string(index + 1) +
                        " listy „free_texts” nie jest obiektem.");
    const auto text_it = entry.find("text");
    FreeText free_text;
    free_text.text = trim(text_it == entry.end() ? std::string() : json_as_text(*text_it));
    if (free_text.text.empty())
        return std::nullopt;
    free_text.index = index;
    free_text.x = layout_int_or(entry, "x", 0);
    free_text.y = layout_int_or(entry, "y", 0);
    free_text.font_size = std::max(6, layout_int_or(entry, "font_size", 12));
    free_text.width = readable_width(entry);
    // Points into the caller's document, so the entry must outlive the FreeText and stay in place.
    free_text.record = &entry;
    return free_text;
}

}  // namespace zelvor
