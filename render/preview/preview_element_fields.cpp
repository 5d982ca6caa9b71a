/*
 * Reads the element records of a layout and supplies fallbacks for what they leave out. The list
 * is fetched first, each entry then passes through preview_drawn_element, and the field readers
 * expect an entry that passed, since they look up keys in it. A list or entry of the wrong kind
 * throws UserError instead of being skipped.
 */
#include "render/preview/preview_element_fields.h"

#include "core/user_error.h"
#include "layout/element_values.h"
#include "layout/layout_numbers.h"
#include "render/preview/preview_mapping.h"

namespace zelvor {

int element_int_or(const Json& element, const char* key, int fallback, bool null_is_fallback)
{
    const auto it = element.find(key);
    if (it == element.end() || (null_is_fallback && it->is_null()))
        return fallback;
    return layout_int(*it, key);
}

// The test comes after the cut to a whole number, so 0.6 also ends up as the fallback.
int element_nonzero_int_or(const Json& element, const char* key, int fallback)
{
    const int value = element_int_or(element, key, 0, true);
    return value == 0 ? fallback : value;
}

std::string element_string_field(const Json& element, const char* key, const std::string& fallback)
{
    const auto it = element.find(key);
    return it != element.end() && it->is_string() ? it->get<std::string>() : fallback;
}

PreviewFont preview_element_font(const Json& element, const Json& layout, double scale)
{
    const auto fonts = layout.find("fonts");
    const bool has_fonts = fonts != layout.end() && fonts->is_object();
    // Yields a pointer into the layout, or null for an unknown name; a `fonts` that is not an
    // object counts as having none.
    const auto layout_font = [&](const std::string& name) -> const Json* {
        if (!has_fonts)
            return nullptr;
        const auto it = fonts->find(name);
        return it == fonts->end() ? nullptr : &*it;
    };
    const auto table_value = [&]() {
        const Json* font = layout_font("table_value");
        return font ? _preview_font(*font, scale) : default_preview_font();
    };
    const auto font = element.find("font");
    if (font == element.end() || is_blank_json(*font))
        return table_value();
    if (font->is_string()) {
        // An unknown font name is no error: the element is drawn in `table_value`.
        const Json* named = layout_font(font->get<std::string>());
        return named ? _preview_font(*named, scale) : table_value();
    }
    return _preview_font(*font, scale);
}

// The pointer leads into `layout`, which must outlive it unchanged.
const Json* preview_element_list(const Json& layout)
{
    const auto elements = layout.find("elements");
    if (elements == layout.end() || is_blank_json(*elements))
        return nullptr;
    if (!elements->is_array())
        throw UserError("Niepoprawny układ etykiety: „elements” musi być listą.");
    return &*elements;
}

const Json* preview_drawn_element(const Json& elements, std::size_t index)
{
    // The index is not checked here, so callers keep it below the list's size.
    const Json& element = elements[index];
    if (is_blank_json(element))
        return nullptr;
    if (!element.is_object())
        throw UserError("Niepoprawny układ etykiety: element nr " + std::to_string(index + 1) +
                        " listy „elements” nie jest obiektem.");
    // An entry without `visible` is drawn; a blank value hides it.
    const auto visible = element.find("visible");
    if (visible != element.end() && is_blank_json(*visible))
        return nullptr;
    return &element;
}

// The number counts from 0, unlike the error message above, which counts from 1. Elements sharing
// an id share a role.
std::string preview_element_role(const Json& element, std::size_t index)
{
    const auto id = element.find("id");
    if (id != element.end() && id->is_string() && !id->get<std::string>().empty())
        return "element:" + id->get<std::string>();
    return "element#" + std::to_string(index);
}

}  // namespace zelvor
