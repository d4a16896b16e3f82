#pragma once
// Figures of a process the benchmark programs read: the time now, the
// memory figures of /proc/<pid>/status and the processor time of
// /proc/<pid>/stat.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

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

// The proportional set size of the process Pid (its pages, those it shares
// counted as a share), in KB, from /proc/<pid>/smaps_rollup; 0 for a process
// gone. Summed over the processes of a run it is the run's own memory, pages
// a worker still shares with the process it was forked from counted once.
inline long PssKB(pid_t Pid) {
    std::ifstream in("/proc/" + std::to_string(Pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 4, "Pss:") == 0) return std::atol(line.c_str() + 4);
    return 0;
}

// The processes Pid started, and theirs, as far as they are alive now: the
// children of each of a process's threads, as any thread may fork.
inline std::vector<pid_t> Descendants(pid_t Pid) {
    std::vector<pid_t> all;
    std::vector<pid_t> next{Pid};
    while (!next.empty()) {
        const pid_t p = next.back();
        next.pop_back();
        std::error_code ec;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(p) + "/task", ec)) {
            std::ifstream in(task.path() / "children");
            for (long child = 0; in >> child;) {
                all.push_back(static_cast<pid_t>(child));
                next.push_back(static_cast<pid_t>(child));
            }
        }
    }
    return all;
}

// The processor time of the process Pid and its threads so far, in
// seconds, as its own children are not counted until they are waited for;
// 0 for a process gone.
inline double ProcessCpuSeconds(pid_t Pid) {
    if (Pid <= 0) return 0;
    std::ifstream in("/proc/" + std::to_string(Pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // utime and stime: the 12th and 13th fields after the command's name,
    // which may hold blanks and parentheses.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i == 12) utime = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 13) stime = std::strtoull(field.c_str(), nullptr, 10);
    }
    const long ticks = ::sysconf(_SC_CLK_TCK);
    return ticks > 0 ? double(utime + stime) / double(ticks) : 0;
}

}  // namespace orl::bench
