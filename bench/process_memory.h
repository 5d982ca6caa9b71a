#pragma once
// The benchmarks' memory figures: a field of /proc/self/status in kB (VmHWM:, VmRSS:).

#include <fstream>
#include <string>

namespace zelvor::bench {

inline long status_kb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix(key);
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

}  // namespace zelvor::bench
