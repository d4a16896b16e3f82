#include "foundation/OutOfMemory.h"

#include <sys/resource.h>

#include "foundation/StopState.h"

namespace orl {

std::string OutOfMemoryMessage(const std::string& What) {
    std::string text = "Out of memory: the run ran out of memory";
    if (!What.empty()) text += " while " + What;
    text += PastPointOfNoReturn() ? " and stops" : " and stops; nothing of the site was changed";
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        text += " (this process may use " + std::to_string(limit.rlim_cur >> 20) +
                " MiB of memory at most: raise the limit, with ulimit -v, and run again)";
    return text;
}

}  // namespace orl
