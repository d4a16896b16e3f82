#pragma once
// Errors of the list classes: an index outside the list, a duplicate that the
// list refuses, an operation a sorted list does not allow.

#include <string>

#include "foundation/Exceptions.h"

namespace orl {

class EListError : public Exception {
public:
    using Exception::Exception;
};

[[noreturn]] inline void ListIndexError(long long Index) {
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

}  // namespace orl
