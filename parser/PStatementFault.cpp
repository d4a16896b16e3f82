#include "parser/PStatementFault.h"

#include <new>
#include <system_error>

#include "foundation/Exceptions.h"
#include "foundation/FileErrors.h"
#include "foundation/GThread.h"
#include "source/PCodDir.h"
#include "source/PGlobals.h"

namespace orl {

bool IsOwnFault(const std::exception& E) {
    // Reports for the user (syntax errors and memory running out among them)
    // and a stop.
    if (dynamic_cast<const EOwnHandledError*>(&E) != nullptr || dynamic_cast<const ECancelled*>(&E) != nullptr ||
        dynamic_cast<const EAbort*>(&E) != nullptr || dynamic_cast<const EFaultWhileReading*>(&E) != nullptr)
        return false;
    if (dynamic_cast<const std::bad_alloc*>(&E) != nullptr || dynamic_cast<const std::system_error*>(&E) != nullptr)
        return false;
    // What the source's directives and include files, or the disk, did.
    if (dynamic_cast<const EDirectiveError*>(&E) != nullptr ||
        dynamic_cast<const EEndifDirectiveMissing*>(&E) != nullptr ||
        dynamic_cast<const EIncludeBroken*>(&E) != nullptr || dynamic_cast<const EFileError*>(&E) != nullptr)
        return false;
    return true;
}

}  // namespace orl
