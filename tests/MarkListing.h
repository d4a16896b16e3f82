#pragma once
// What a site's mark lists, read from its text as the tests see it.

#include <set>
#include <sstream>
#include <string>

namespace orl::testing {

// The paths a mark's text lists, each as written (the lines of the files'
// sizes and times, "/ <size> <time>", left out).
inline std::set<std::string> MarkListing(const std::string& Mark) {
    std::set<std::string> paths;
    std::istringstream in(Mark);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
        if (n > 2 && !line.empty() && line[0] != '/') paths.insert(line);
    return paths;
}

}  // namespace orl::testing
