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
    std::string data;   // as the bars carry it
    std::string shown;  // as the HRI shows it; the same text unless a label's rule differs
};

class GS1ElementString {
public:
    GS1ElementString& add(std::string ai, std::string data);
    // An element whose HRI shows its data otherwise than the bars carry it.
    GS1ElementString& add(std::string ai, std::string data, std::string shown);

    const std::vector<GS1Element>& elements() const { return elements_; }

    // "(ai)shown" for every element, in order.
    std::string hri() const;
    // "ai data" for every element; FNC1 after each element of variable length
    // except the last one.
    std::string symbol_data() const;

private:
    std::vector<GS1Element> elements_;
};

// Whether the data of this AI always has its full width here, so that no FNC1
// separator needs to follow it: (00), (02), (11) and (3103) are of fixed length;
// (37) is variable in GS1, but its quantity is always zero-filled to its eight places.
bool ends_without_separator(std::string_view ai);

}  // namespace zelvor
