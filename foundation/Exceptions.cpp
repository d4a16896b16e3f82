/*
 * Builds the message of a syntax error from a text with named fields, not when the error is made
 * but when what() is first called. The constructors only store the details in a state shared by
 * all copies; what() has Format fill in the fields once and keeps the result there.
 */
#include "foundation/Exceptions.h"

#include <string_view>
#include <utility>

namespace orl {

ESyntaxError::ESyntaxError(const std::string& message)
    : EOwnHandledError(std::string()), FState(std::make_shared<TState>()) {
    // The message goes in as a field's value because Format does not scan values again, so braces
    // in it stay as written.
    FState->Details.Text = "{detail}";
    FState->Details.Detail = message;
}

ESyntaxError::ESyntaxError(TDetails details)
    : EOwnHandledError(std::string()), FState(std::make_shared<TState>()) {
    FState->Details = std::move(details);
}

const char* ESyntaxError::what() const noexcept {
    TState& state = *FState;
    try {
        // If Format throws, the flag stays unset and a later call tries again; the exception must
        // not leave this noexcept function.
        std::call_once(state.Made, [&state] { state.Message = Format(state.Details); });
    } catch (...) {
        return "Syntax error";
    }
    return state.Message.c_str();
}

ESyntaxError ESyntaxError::Appended(const std::string& Text) const {
    // Works on a copy: the shared state belongs to other copies too, and its message may already
    // be made.
    TDetails details = FState->Details;
    details.After += Text;
    return ESyntaxError(std::move(details));
}

std::string ESyntaxError::Format(const TDetails& details) {
    const std::string_view text = details.Text;
    std::string message;
    message.reserve(text.size() + details.File.size() + details.Detail.size() + 32);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('{', pos);
        // Without a closing brace the rest is copied as it stands. "Error {number}{at row}" with 5
        // and row 12 gives "Error 5 at row 12", with row 0 just "Error 5".
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            message.append(text.substr(pos));
            break;
        }
        message.append(text.substr(pos, open - pos));
        const std::string_view field = text.substr(open + 1, close - open - 1);
        if (field == "number") {
            message += std::to_string(details.Number);
        } else if (field == "module") {
            message += details.Module;
        } else if (field == "file") {
            message += details.File;
        } else if (field == "from file") {
            if (!details.File.empty()) message += " from " + details.File;
        } else if (field == "at row") {
            if (details.Row > 0) message += " at row " + std::to_string(details.Row);
        } else if (field == "row") {
            message += std::to_string(details.Row);
        } else if (field == "token") {
            message += details.Token;
        } else if (field == "detail") {
            message += details.Detail;
        } else {
            // An unknown field stays in the message, braces included.
            message.append(text.substr(open, close - open + 1));
        }
        pos = close + 1;
    }
    return message + details.After;
}

}  // namespace orl
