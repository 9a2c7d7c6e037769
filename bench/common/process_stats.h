#pragma once
// What benchmarks report beside wall time: the process's own CPU time (the machine may be
// shared) and its resident memory.
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace bench {

inline double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A "/proc/self/status" field in kB ("VmRSS:", "VmHWM:"); -1 when absent.
inline long statusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::strlen(field)));
    return -1;
}

} // namespace bench
