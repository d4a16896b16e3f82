#pragma once
// Figures of a process the benchmark programs read: the time now and the
// memory figures of /proc/<pid>/status.

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace orl::bench {

// Seconds on the steady clock.
inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A figure of /proc/<pid>/status, in KB; 0 for a process gone.
inline long StatusKB(const char* Key, const std::string& Pid = "self") {
    std::ifstream in("/proc/" + Pid + "/status");
    std::string line;
    const size_t n = std::char_traits<char>::length(Key);
    while (std::getline(in, line))
        if (line.compare(0, n, Key) == 0) return std::atol(line.c_str() + n + 1);
    return 0;
}

}  // namespace orl::bench
