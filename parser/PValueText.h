#pragma once
// Value texts of constants are kept as written ('abc', 'a' + #13, (1 + 2) * 3):
// written here token by token as a value is read, and decoded here by
// readers that need the string a constant stands for.

#include <string>
#include <string_view>

#include "source/PGlobals.h"

namespace orl {

// A value's text, written from the tokens its reading takes, in source
// order: tokens between two operands take one blank on each side; a sign,
// "not" or "^" right after an operator or an opening bracket, and the
// brackets themselves, take none. The text so reads as the source does with
// its spacing normalised: "(1 + 2) * 3", "X - 1", "-5", "[A, B]", "F(1).Kind",
// "A <= B", "^M".
class TValueText {
public:
    // One token taken, as the parser's context held it (an escaped name's
    // text without its "&"); its spacing follows from it and the token
    // before it.
    void AddToken(TToken Token, TCodeKind Keyword, const std::string& Text, bool Escaped);
    const std::string& Text() const { return FText; }

private:
    void AddOperand(const std::string& Text) {
        Separate();
        FText += Text;
        FLastWasOperand = true;
    }
    // A bracket right after an operand is a call, typecast or index and is
    // glued to it.
    void AddOpen(const std::string& Text) {
        if (FLastWasOperand)
            FAfterOpen = false;
        else
            Separate();
        FText += Text;
        FLastWasOperand = false;
        FAfterOpen = true;
    }
    void AddClose(const std::string& Text) {
        FText += Text;
        FLastWasOperand = true;
    }
    void AddOperator(const std::string& Text);
    // Of a separator: after it a new part begins.
    void AddJoint(const char* Text) {
        FText += Text;
        FLastWasOperand = false;
        FAfterOpen = true;
    }
    void AddGlued(const std::string& Text) {
        FText += Text;
        FLastWasOperand = true;
    }
    void Separate() {
        if (FText.empty() || FAfterOpen) {
            FAfterOpen = false;
            return;
        }
        if (FLastWasOperand) FText += ' ';
    }

    std::string FText;
    TToken FPrevToken = toNone;
    bool FEndsWithDot = false;
    // A "^" where an operand begins: a control character's (^M, ^[).
    bool FAfterCaret = false;
    bool FLastWasOperand = false;
    bool FAfterOpen = false;
};

// A string literal as source text: printable runs quoted (quotes doubled),
// control characters as #n.
std::string LiteralText(TToken Token, const std::string& Text);

// The string of a value text made only of string literals, control
// characters (#13, #$0D) and "+" between them: 'it''s' + #13 gives it's and
// a carriage return. False (Text untouched) for any other value text.
bool DecodeStringValueText(std::string_view Value, std::string& Text);

}  // namespace orl
