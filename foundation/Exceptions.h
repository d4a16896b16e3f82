#pragma once
// Exception classes shared by the whole engine. Failures are exceptions; the
// message is always a finished, user-readable UTF-8 text.

#include <memory>
#include <mutex>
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
//
// An error raised by a parser carries its number, where it was found and the
// token found there; its message is made from the error's text when it is
// shown. The text's fields are {number}, {module}, {file}, {row}, {token},
// {detail} (what the parser adds below the first line), {from file}
// (" from " and the file, or nothing when the file is unknown) and {at row}
// (" at row " and the row, or nothing when the row is unknown).
class ESyntaxError : public EOwnHandledError {
public:
    struct TDetails {
        int Number = 0;
        std::string Text;
        std::string Module;
        std::string File;
        int Row = 0;
        std::string Token;
        std::string Detail;
        // What callers added after the message (the module it was found in).
        std::string After;
    };

    // A finished message (an error passed on with more said about it).
    explicit ESyntaxError(const std::string& message);
    explicit ESyntaxError(TDetails details);

    const char* what() const noexcept override;

    // The same error with Text added to the end of its message.
    ESyntaxError Appended(const std::string& Text) const;

    // Zero for an error made from a finished message.
    int Number() const { return FState->Details.Number; }
    const std::string& File() const { return FState->Details.File; }
    int Row() const { return FState->Details.Row; }
    const std::string& Token() const { return FState->Details.Token; }

    // The error's text with its fields filled in.
    static std::string Format(const TDetails& details);

private:
    struct TState {
        TDetails Details;
        std::once_flag Made;
        std::string Message;
    };
    // Shared, so that copies of the exception (it is copied when thrown and
    // when passed between threads) make the message once.
    std::shared_ptr<TState> FState;
};

// A run stopped by the user.
class ECancelled : public Exception {
public:
    ECancelled() : Exception("Cancelled by user") {}
    // The same stop, its message extended by the step that noticed it.
    explicit ECancelled(const std::string& message) : Exception(message) {}
};

}  // namespace orl
