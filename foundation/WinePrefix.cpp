/*
 * Each call takes the stored override if there is one, else the environment variable, and strips
 * trailing slashes but leaves a lone "/"; the mutex guards the override alone.
 */
#include "foundation/WinePrefix.h"

#include <cstdlib>
#include <mutex>

namespace orl {
namespace {

std::mutex PrefixMutex;
std::string PrefixSetting;

}  // namespace

std::string GetWinePrefix() {
    std::string prefix;
    {
        std::lock_guard lock(PrefixMutex);
        prefix = PrefixSetting;
    }
    if (prefix.empty()) {
        if (const char* env = std::getenv("WINEPREFIX")) prefix = env;
    }
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    return prefix;
}

void SetWinePrefix(const std::string& folder) {
    std::lock_guard lock(PrefixMutex);
    PrefixSetting = folder;
}

}  // namespace orl
