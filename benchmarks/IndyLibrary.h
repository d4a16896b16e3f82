#pragma once
// The Indy library the benchmarks document: a clone of the public
// IndySockets/Indy repository, named by ORTOLANE_INDY_DIR (or, as before,
// ORTOLANE_BENCH_INDY). Without it the benchmarks that need it skip.

#include <cstdlib>
#include <string>

namespace orl::bench {

inline std::string IndyDir() {
    for (const char* name : {"ORTOLANE_INDY_DIR", "ORTOLANE_BENCH_INDY"})
        if (const char* dir = std::getenv(name); dir != nullptr && *dir != '\0') return dir;
    return {};
}

inline constexpr const char* kNoIndyDir =
    "no Indy library: set ORTOLANE_INDY_DIR to a clone of the IndySockets/Indy repository";

}  // namespace orl::bench
