/*
 * Writes a value's tokens back as source text and, in the other direction, decodes a text made of
 * string literals into the characters it stands for. The writer takes one token at a time and
 * decides spacing from what the tokens before it left in its flags, so tokens must arrive in
 * source order. The decoder keeps no state between calls and gives up on anything but quoted runs
 * and character codes, side by side or joined by "+".
 */
#include "parser/PValueText.h"

#include <cctype>
#include <string>
#include <utility>

#include "foundation/AsciiCase.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

// Blanks alone are skipped: a tab or line break between literals makes the decoding fail.
void SkipBlanks(std::string_view Value, std::size_t& Pos) {
    while (Pos < Value.size() && Value[Pos] == ' ') ++Pos;
}

// Expects Pos at the "#". For "#$41" the code goes 4, then 4 * 16 + 1 = 65, which appends "A".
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
        // Tested after each digit, so a long run of digits stops here before code can overflow.
        if (code > 255) return false;  // wide characters are left to the caller
        ++Pos;
    }
    // A "#" or "#$" with no digit after it is no character.
    if (Pos == start) return false;
    Out += static_cast<char>(code);
    return true;
}

// Expects Pos at the opening quote and leaves it past the closing one. On an unclosed literal Out
// already holds what was read, so the caller must discard it.
bool ReadQuoted(std::string_view Value, std::size_t& Pos, std::string& Out) {
    ++Pos;  // opening quote
    for (;;) {
        if (Pos >= Value.size()) return false;
        if (Value[Pos] == '\'') {
            // Two quotes in a row stand for one and do not end the literal: 'it''s' gives it's.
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

// A string literal as source text: printable runs quoted (quotes doubled),
// control characters as #n.
std::string LiteralText(TToken Token, const std::string& Text) {
    // Other tokens are written as they came.
    if (Token != toAnsiString && Token != toUnicodeString) return Text;
    std::string out;
    bool open = false;
    for (char c : Text) {
        const auto byte = static_cast<unsigned char>(c);
        // A control character can't stand inside quotes, so the open run is closed first: a'b
        // followed by a carriage return becomes 'a''b'#13.
        if (byte < 32) {
            if (open) out += '\'';
            open = false;
            out += "#" + std::to_string(byte);
            continue;
        }
        if (!open) out += '\'';
        open = true;
        out += c;
        if (c == '\'') out += '\'';
    }
    // Closes a run still open; an empty string has had nothing written and becomes a pair of
    // quotes.
    if (open || out.empty()) out += out.empty() ? "''" : "'";
    return out;
}

void TValueText::AddOperator(const std::string& Text) {
    // FLastWasOperand stays false in this branch, so a second sign straight after the first is a
    // prefix too. A word gets a blank after it, or "not X" would run together as one name.
    if (!FLastWasOperand) {  // a sign or "not": glued to its operand
        Separate();
        FText += Text;
        if (std::isalpha(static_cast<unsigned char>(Text[0]))) FText += ' ';
        FAfterOpen = true;
        return;
    }
    FText += ' ';
    FText += Text;
    FText += ' ';
    FLastWasOperand = false;
    FAfterOpen = true;
}

void TValueText::AddToken(TToken Token, TCodeKind Keyword, const std::string& Text, bool Escaped) {
    // The previous token's marks are taken and replaced before any branch, so the early return
    // below leaves them right for the next token.
    const TToken prev = std::exchange(FPrevToken, Token);
    const bool afterDot = std::exchange(FEndsWithDot, Token == toDot);
    // ^[, ^] and ^\ are characters, written as one operand.
    if (std::exchange(FAfterCaret, false) && (Token == toLeftBrack || Token == toRightBrack || Token == toBackslash)) {
        AddOperand(Text);
        return;
    }
    switch (Token) {
    case toSymbol:
        if (!Escaped && (Keyword == sNil || Keyword == sString)) {
            AddOperand(AsciiLowerCase(Text));
        } else if (!Escaped && (IsOperatorKeyword(Keyword) || Keyword == sIf || Keyword == sThen || Keyword == sElse)) {
            AddOperator(AsciiLowerCase(Text));
        } else {
            // The "&" is put back, and an escaped word has passed by the keyword cases above, so
            // &nil stays a name and keeps its letter case.
            const std::string name = Escaped ? "&" + Text : Text;
            if (afterDot)
                AddGlued(name);
            else
                AddOperand(name);
        }
        break;
    case toInteger: case toFloat:
        if (afterDot)
            AddGlued(Text);
        else
            AddOperand(Text);
        break;
    case toAnsiString: case toUnicodeString: AddOperand(LiteralText(Token, Text)); break;
    case toLeftPar: case toLeftBrack: AddOpen(Text); break;
    case toRightPar: case toRightBrack: AddClose(Text); break;
    case toComma: AddJoint(", "); break;
    // A record's field and its value: "; " and ": " carry their blank,
    // what follows begins a part (a sign stays glued to its operand).
    case toSemicolon: AddJoint("; "); break;
    case toColon: AddJoint(": "); break;
    case toDoubleDot: AddJoint(".."); break;
    case toDot: AddGlued("."); break;
    case toCaret:
        // After an operand a dereference, glued to it; else a character's.
        if (FLastWasOperand) {
            AddGlued("^");
        } else {
            Separate();
            FText += '^';
            FAfterOpen = true;
            FAfterCaret = true;
        }
        break;
    case toEquals: case toRightChevron:
        // "<=", ">=" and "<>" come as two tokens: one operator.
        if ((prev == toLeftChevron || (prev == toRightChevron && Token == toEquals)) && !FText.empty() &&
            FText.back() == ' ') {
            // The first half was written with a blank after it, which the second half overwrites:
            // "A < " and then "=" gives "A <= ".
            FText.back() = Text[0];
            FText += ' ';
            break;
        }
        AddOperator(Text);
        break;
    case toPlus: case toMinus: case toMultiply: case toDiv: case toLeftChevron: case toAt:
        AddOperator(Text);
        break;
    default:
        AddOperand(Text);
        break;
    }
}

// Text is assigned on success alone; every failure leaves the caller's string as it was. For
// example, 'a'#13 + 'b' gives a, a carriage return and b.
bool DecodeStringValueText(std::string_view Value, std::string& Text) {
    std::string out;
    std::size_t pos = 0;
    bool expectOperand = true;
    bool any = false;
    while (true) {
        SkipBlanks(Value, pos);
        if (pos >= Value.size()) break;
        const char c = Value[pos];
        // After an operand, a quote or "#" starts another literal at once; anything else there has
        // to be a "+".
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
    // Refuses a text that is empty or blank, and one that ends in "+". The literal '' is accepted
    // and gives an empty string.
    if (!any || expectOperand) return false;
    Text = std::move(out);
    return true;
}

}  // namespace orl
