#pragma once
// What a site's mark lists, read from its text as the tests see it.

#include <set>
#include <sstream>
#include <string>

namespace orl::testing {

// The paths a mark's text lists, each as written (what follows a path's
// tab, its size and time, left out).
inline std::set<std::string> MarkListing(const std::string& Mark) {
    std::set<std::string> paths;
    std::istringstream in(Mark);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
        if (n > 2 && !line.empty()) paths.insert(line.substr(0, line.find('\t')));
    return paths;
}

}  // namespace orl::testing
