#pragma once
// The error of a stack operation that does not match the pushes before it
// (a pop, peek or top replacement on an empty stack). The parser keeps its
// stacks balanced; this error means a grammar routine got out of step.

#include "foundation/Exceptions.h"

namespace orl {

class EUnbalancedStack : public Exception {
public:
    EUnbalancedStack() : Exception("Unbalanced stack or queue operation") {}
};

}  // namespace orl
