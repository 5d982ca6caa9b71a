#pragma once
// The benchmarks' process figures: a field of /proc/self/status in kB (VmHWM:,
// VmRSS:), and the processor time of all the process's threads so far.

#include <sys/resource.h>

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

// User and system seconds of every thread of this process. On a machine shared
// with other work it varies far less from run to run than the elapsed time does.
inline double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace zelvor::bench
