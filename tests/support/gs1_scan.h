#pragma once
// What a GS1 parser makes of a symbol's data, for tests that compare the bars
// with the HRI printed under them.

#include "core/gs1_ai_rules.h"

#include <string>
#include <string_view>

namespace zelvor::test {

// The data as a reader reports it (FNC1 as GS) read as "(ai)data" for each
// element, the AIs and their lengths taken from the program's AI table, a
// variable-length element ending at GS or the end. "<unknown AI …>" or
// "<no GS …>" where the data breaks that reading.
inline std::string gs1_hri_from_scan(const std::string& scanned)
{
    // Built with append throughout: g++ 12 at -O3 warns falsely inside "literal" + std::string.
    std::string hri;
    std::size_t pos = 0;
    while (pos < scanned.size()) {
        const Gs1AiRule* rule = nullptr;
        std::size_t ai_length = 2;
        for (; ai_length <= 4 && rule == nullptr; ++ai_length)
            rule = find_gs1_ai_rule(std::string_view(scanned).substr(pos, ai_length));
        --ai_length;
        if (rule == nullptr)
            return hri.append("<unknown AI at ").append(std::to_string(pos)).append(">");
        pos += ai_length;
        std::size_t end = rule->fixed_length() ? pos + rule->min_length : scanned.find('\x1D', pos);
        if (end == std::string::npos)
            end = scanned.size();
        if (end > scanned.size())
            return hri.append("<data of (").append(rule->ai).append(") cut short>");
        hri.append("(").append(rule->ai).append(")").append(scanned, pos, end - pos);
        pos = end;
        if (pos < scanned.size() && scanned[pos] == '\x1D')
            ++pos;
        else if (pos < scanned.size() && !rule->fixed_length())
            return hri.append("<no GS after (").append(rule->ai).append(")>");
    }
    return hri;
}

}  // namespace zelvor::test
