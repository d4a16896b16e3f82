#pragma once
// The one update path of the golden tests: with ORTOLANE_UPDATE_GOLDEN=1 in
// the environment a golden test whose output differs rewrites its golden
// file with that output instead of failing.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace orl::testing_golden {

inline bool UpdateRequested() {
    const char* update = std::getenv("ORTOLANE_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

// A golden file that holds the expected output alone.
inline void RewriteGoldenFile(const std::string& Path, const std::string& Actual) {
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << Actual;
}

// A fixture whose expected output follows its "#### expected" line: the part
// before stays as it is.
inline void RewriteExpectedSection(const std::string& Path, const std::string& Actual) {
    std::string all;
    {
        std::ifstream in(Path, std::ios::binary);
        all.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::size_t at = all.rfind("#### expected", 0) == 0 ? 0 : all.find("\n#### expected");
    at = at == std::string::npos ? all.size() : at + (at == 0 ? 0 : 1);
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << all.substr(0, at) << "#### expected\n" << Actual;
}

}  // namespace orl::testing_golden
