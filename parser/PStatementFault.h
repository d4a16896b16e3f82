#pragma once
// Which failures are faults of the program's own (a stack out of step, a list
// index out of range, a cast that does not hold ...) rather than what the
// text or the run met: a syntax or directive error of the source, a file that
// cannot be read, a stop, memory running out. Only the former are contained
// in the statement they arose in; the others end the parse as they always did.

#include <exception>

#include "foundation/Exceptions.h"

namespace orl {

bool IsOwnFault(const std::exception& E);

// A fault of the program's own outside a statement, passed on with the file
// and row being read (and not told again by a module that read that one).
class EFaultWhileReading : public Exception {
public:
    using Exception::Exception;
};

}  // namespace orl
