#include "core/gs1_element_string.h"

#include <utility>

namespace zelvor {

bool has_predefined_length(std::string_view ai)
{
    // The GS1 General Specifications' table of AI prefixes with predefined length.
    static constexpr std::string_view prefixes[] = {"00", "01", "02", "03", "04", "11", "12", "13", "14", "15", "16",
                                                    "17", "18", "19", "20", "31", "32", "33", "34", "35", "36", "41"};
    if (ai.size() < 2)
        return false;
    for (const std::string_view prefix : prefixes)
        if (ai.substr(0, 2) == prefix)
            return true;
    return false;
}

GS1ElementString& GS1ElementString::add(std::string ai, std::string data)
{
    elements_.push_back(GS1Element{std::move(ai), std::move(data)});
    return *this;
}

std::string GS1ElementString::hri() const
{
    std::string text;
    for (const GS1Element& element : elements_)
        text += "(" + element.ai + ")" + element.data;
    return text;
}

std::string GS1ElementString::symbol_data(bool fnc1_after_variable) const
{
    std::string data;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const GS1Element& element = elements_[i];
        data += element.ai + element.data;
        const bool separated = !has_predefined_length(element.ai) && (fnc1_after_variable || element.ai != "37");
        if (i + 1 < elements_.size() && separated)
            data += FNC1_MARKER;
    }
    return data;
}

}  // namespace zelvor
