#pragma once
// Every GS1-128 symbol found on one half of a print page, read in horizontal
// strips so that the reader sees one symbol at a time (zxing-cpp 1.4 aborts on
// two symbols that share pixel rows).

#include "support/test_support.h"

#include <QImage>
#include <QRect>

#include <set>
#include <string>

namespace zelvor::test {

// The symbols' texts with FNC1 as GS; a symbol that is not GS1-128 is left out.
inline std::set<std::string> gs1_symbols_in(const QImage& page, int left, int width, int strip = 60)
{
    std::set<std::string> found;
    for (int top = 0; top + strip <= page.height(); top += strip) {
        const DecodedSymbol symbol = decode_symbol(page, QRect(left, top, width, strip));
        if (symbol.found && symbol.symbology_identifier == "]C1")
            found.insert(symbol.text);
    }
    return found;
}

}  // namespace zelvor::test
