#pragma once
// Exception classes shared by the whole engine. Failures are exceptions; the
// message is always a finished, user-readable UTF-8 text.

#include <stdexcept>
#include <string>

namespace orl {

// Root of the engine's own exceptions (the counterpart of a plain run-time
// exception: a message and nothing else).
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A failure meant for the user: the message is complete and is shown as it is
// (the console program prints it alone and ends with exit code 99).
class EOwnHandledError : public Exception {
public:
    using Exception::Exception;
};

// A source or form text the parser cannot read: the message names the file
// and row. Handled like any report for the user, but told apart by the
// console program's exit code.
class ESyntaxError : public EOwnHandledError {
public:
    using EOwnHandledError::EOwnHandledError;
};

// A run stopped by the user.
class ECancelled : public Exception {
public:
    ECancelled() : Exception("Cancelled by user") {}
    // The same stop, its message extended by the step that noticed it.
    explicit ECancelled(const std::string& message) : Exception(message) {}
};

}  // namespace orl
