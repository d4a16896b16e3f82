/*
 * Tells a shortage of descriptors or memory from a file's own fault, words it for the user, and
 * puts that wording in place of a caught file error.
 */
#include "project/OutOfDescriptors.h"

#include <sys/resource.h>

#include <cerrno>
#include <system_error>

#include "foundation/Exceptions.h"
#include "foundation/FileErrors.h"
#include "foundation/OutOfMemory.h"
#include "foundation/StopState.h"

namespace orl {

bool IsOutOfDescriptors(int Error) { return Error == EMFILE || Error == ENFILE || Error == ENOMEM; }

std::string OutOfDescriptorsMessage(int Error, const std::string& What) {
    // The memory for a descriptor (a folder's listing buffer, the kernel's
    // own) is the run's memory running out, said as anywhere else.
    if (Error == ENOMEM) return OutOfMemoryMessage("opening " + What);
    std::string text = std::error_code(Error, std::generic_category()).message() + ": the run could not open " +
                       What + " and stops; nothing of the site was changed";
    rlimit limit{};
    // rlim_cur is the soft limit: at 1024 the text says "may have 1024 open files at most".
    // Unlimited or unreadable, no advice is added.
    if (Error == EMFILE && ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        text += " (this process may have " + std::to_string(limit.rlim_cur) +
                " open files at most: raise the limit, with ulimit -n, and run again)";
    else if (Error == ENFILE)
        text += " (the system has as many files open as it allows: run again when fewer are)";
    return text;
}

void RethrowOutOfDescriptorsSaid() {
    try {
        // Needs an exception in flight, else the program terminates; other types than EFileError
        // pass through unchanged.
        throw;
    } catch (const EFileError& e) {
        // The new message says nothing of the site was changed, which holds only before that
        // point.
        if (!IsOutOfDescriptors(e.Error()) || e.FileName().empty() || PastPointOfNoReturn()) throw;
        throw EOwnHandledError(OutOfDescriptorsMessage(e.Error(), "the file " + e.FileName()));
    }
}

}  // namespace orl
