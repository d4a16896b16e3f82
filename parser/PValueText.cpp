#include "parser/PValueText.h"

#include <cctype>

namespace orl {
namespace {

void SkipBlanks(std::string_view Value, std::size_t& Pos) {
    while (Pos < Value.size() && Value[Pos] == ' ') ++Pos;
}

bool ReadCharCode(std::string_view Value, std::size_t& Pos, std::string& Out) {
    ++Pos;  // '#'
    const bool hex = Pos < Value.size() && Value[Pos] == '$';
    if (hex) ++Pos;
    const std::size_t start = Pos;
    unsigned long code = 0;
    while (Pos < Value.size() && (hex ? std::isxdigit(static_cast<unsigned char>(Value[Pos]))
                                      : std::isdigit(static_cast<unsigned char>(Value[Pos])))) {
        const char c = Value[Pos];
        const unsigned digit = std::isdigit(static_cast<unsigned char>(c))
                                   ? static_cast<unsigned>(c - '0')
                                   : static_cast<unsigned>(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        code = code * (hex ? 16 : 10) + digit;
        if (code > 255) return false;  // wide characters are left to the caller
        ++Pos;
    }
    if (Pos == start) return false;
    Out += static_cast<char>(code);
    return true;
}

bool ReadQuoted(std::string_view Value, std::size_t& Pos, std::string& Out) {
    ++Pos;  // opening quote
    for (;;) {
        if (Pos >= Value.size()) return false;
        if (Value[Pos] == '\'') {
            if (Pos + 1 < Value.size() && Value[Pos + 1] == '\'') {
                Out += '\'';
                Pos += 2;
                continue;
            }
            ++Pos;
            return true;
        }
        Out += Value[Pos++];
    }
}

}  // namespace

bool DecodeStringValueText(std::string_view Value, std::string& Text) {
    std::string out;
    std::size_t pos = 0;
    bool expectOperand = true;
    bool any = false;
    while (true) {
        SkipBlanks(Value, pos);
        if (pos >= Value.size()) break;
        const char c = Value[pos];
        if (expectOperand || c == '\'' || c == '#') {
            // Literals written side by side ('a'#13'b') join without "+".
            if (c == '\'') {
                if (!ReadQuoted(Value, pos, out)) return false;
            } else if (c == '#') {
                if (!ReadCharCode(Value, pos, out)) return false;
            } else {
                return false;
            }
            expectOperand = false;
            any = true;
            continue;
        }
        if (c != '+') return false;
        ++pos;
        expectOperand = true;
    }
    if (!any || expectOperand) return false;
    Text = std::move(out);
    return true;
}

}  // namespace orl
