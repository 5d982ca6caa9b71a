#pragma once
// A GS1 element string as a list of application identifiers and their data,
// the one source of both texts a symbol needs: the HRI under it, "(02)…(37)…",
// and the data its bars carry, in which "ñ" (UTF-8) marks an FNC1 separator.

#include <string>
#include <string_view>
#include <vector>

namespace zelvor {

inline constexpr std::string_view FNC1_MARKER = "\xC3\xB1";  // ñ

struct GS1Element {
    std::string ai;
    std::string data;  // as the bars carry it and the HRI shows it
};

class GS1ElementString {
public:
    GS1ElementString& add(std::string ai, std::string data);

    const std::vector<GS1Element>& elements() const { return elements_; }

    // "(ai)data" for every element, in order: the HRI says what the bars say.
    std::string hri() const;
    // "ai data" for every element; FNC1 after each element of variable length
    // except the last one. `fnc1_after_variable` false keeps the older form that
    // some recipients' systems were built around: no FNC1 after (37) either.
    std::string symbol_data(bool fnc1_after_variable = true) const;

private:
    std::vector<GS1Element> elements_;
};

// Whether GS1 predefines the length of this AI's data by its first two digits,
// so that parsers need no FNC1 after it: (00), (02), (11), (3103) and the like.
// (37) is not among them, even though its quantity here is always zero-filled.
bool has_predefined_length(std::string_view ai);

}  // namespace zelvor
