#include "core/gs1_element_string.h"

#include <utility>

namespace zelvor {

bool ends_without_separator(std::string_view ai)
{
    for (const std::string_view fixed : {"00", "02", "11", "37", "3103"})
        if (ai == fixed)
            return true;
    return false;
}

GS1ElementString& GS1ElementString::add(std::string ai, std::string data)
{
    std::string shown = data;
    return add(std::move(ai), std::move(data), std::move(shown));
}

GS1ElementString& GS1ElementString::add(std::string ai, std::string data, std::string shown)
{
    elements_.push_back(GS1Element{std::move(ai), std::move(data), std::move(shown)});
    return *this;
}

std::string GS1ElementString::hri() const
{
    std::string text;
    for (const GS1Element& element : elements_)
        text += "(" + element.ai + ")" + element.shown;
    return text;
}

std::string GS1ElementString::symbol_data() const
{
    std::string data;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const GS1Element& element = elements_[i];
        data += element.ai + element.data;
        if (i + 1 < elements_.size() && !ends_without_separator(element.ai))
            data += FNC1_MARKER;
    }
    return data;
}

}  // namespace zelvor
