/*
 * Splits Pascal source text into tokens, one per NextToken call. The text is held in one buffer
 * that ends in a zero byte, and a single scanner, compiled once per mode, reads it through raw
 * pointers. A call copies the position and line fields of the tokenizer into locals, passes
 * blanks, branches on the first byte and stores the new position at the end. Initialize must set
 * the buffer, the keyword set and the language flags before scanning, and the pointers are valid
 * only while that buffer stays unchanged.
 */
#include "source/PCodTok.h"

#include <array>
#include <cstring>
#include <iterator>

#include "source/PKeyword.h"
#include "foundation/TextEncoding.h"

namespace orl {
namespace {

// Ansi reads bytes of 128 or more as Windows-1252 and does not let them into names. Utf8 lets them
// into names and gives strings and comments without their delimiters. Display keeps quotes and
// comment marks in the text and returns blanks as tokens of their own.
enum class Mode { Ansi, Utf8, Display };

// Byte classes of the hot loops.
constexpr std::uint8_t kIdentAscii = 1;  // letters, digits, '_', '&'
// Tested only in the UTF-8 modes, where any such byte continues a name.
constexpr std::uint8_t kIdentHigh = 2;   // bytes of 128 or more
// Leaving out zero matters: the string loop has no bounds check and stops at the buffer's end only
// because the zero byte lacks this bit.
constexpr std::uint8_t kStrPlain = 4;    // no quote, CR, LF or zero
constexpr std::uint8_t kHexDigit = 8;

// Built at compile time, one byte of flags per character, so a loop tests a class with one lookup.
// Classes overlap: 'A' is a name letter, plain string text and a hex digit, so its entry is 1 + 4
// + 8 = 13. The entry for zero must stay 0, since every loop driven by this table relies on it to
// end at the terminator.
constexpr std::array<std::uint8_t, 256> MakeClasses() {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (letter || digit || c == '_' || c == '&') t[c] |= kIdentAscii;
        if (c >= 128) t[c] |= kIdentHigh;
        if (c != '\'' && c != '\r' && c != '\n' && c != 0) t[c] |= kStrPlain;
        if (digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) t[c] |= kHexDigit;
    }
    return t;
}
constexpr auto kClass = MakeClasses();

// The cast is needed where char is signed: a byte such as 0xC3 would otherwise give a negative
// index.
inline std::uint8_t Cls(const char* p) { return kClass[static_cast<unsigned char>(*p)]; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// After "%": a binary digit, behind any digit separators.
inline bool BinaryDigitsFollow(const char* p) {
    while (*p == '_') ++p;
    // Accepts "%1" and "%__1" but not "%_" or "%x". The zero terminator ends the search, so it
    // needs no end pointer.
    return *p == '0' || *p == '1';
}
inline bool IsLetterOrUnderscore(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Appends source bytes as token text: UTF-8 modes check the bytes (when any
// is non-ASCII), the ANSI mode reads them as Windows-1252.
template <Mode M>
inline void AppendText(std::string& s, const char* from, const char* to, bool high) {
    // Pure ASCII reads the same in all modes, so it is copied without conversion or checking. The
    // caller must pass high correctly: a false value lets non-ASCII bytes through unconverted.
    if (!high) {
        s.append(from, to - from);
    } else if constexpr (M == Mode::Ansi) {
        AppendCp1252Text(s, std::string_view(from, to - from));
    } else {
        AppendUtf8Checked(s, std::string_view(from, to - from));
    }
}

// The range excludes its end, and an empty range gives false.
inline bool HasHighByte(const char* from, const char* to) {
    for (; from < to; ++from)
        if (static_cast<unsigned char>(*from) >= 0x80) return true;
    return false;
}

// A character code of a '#' literal part: up to 255 the Windows-1252
// character, above it the Unicode character.
inline void AppendCharCode(std::string& s, std::uint32_t code) {
    if (code < 0x80)
        s.push_back(static_cast<char>(code));
    else if (code <= 0xFF)
        AppendCp1252(s, static_cast<unsigned char>(code));
    else
        AppendCodePoint(s, static_cast<char32_t>(code));
}

}  // namespace

// The scanner: one function for the three tokenizers, specialised per mode.
struct TokenScanner {
    template <Mode M>
    static void Scan(TAnsiTokenizer& t, bool& isUnicode, TToken& token, TCodeKind& keyword,
                     std::string& s);

    // The scan position while a token is being read. linePtr is the first character of the current
    // line and line counts from 0; the two must change together whenever a line break is passed.
    struct State {
        const char* p;
        const char* linePtr;
        int line;
    };

    // Adds the line breaks of a stretch that was skipped in one go, such as a comment. Only LF
    // counts, so CR LF is one line. For "a", LF, "b", LF the line rises by 2 and linePtr ends
    // behind the second LF; without a break both stay as they were.
    static void CountLines(State& st, const char* from, const char* to) {
        for (const char* q = from; q < to; ++q) {
            q = static_cast<const char*>(std::memchr(q, '\n', to - q));
            if (q == nullptr) break;
            ++st.line;
            st.linePtr = q + 1;
        }
    }

    template <Mode M>
    static TToken ScanString(TAnsiTokenizer& t, State& st, bool& isUnicode, std::string& s);
    template <Mode M>
    static bool TryMultiLineString(TAnsiTokenizer& t, State& st, bool& isUnicode, std::string& s);
};

// Tries to read a string that spans lines. On false neither st nor s has been touched, so
// ScanString can go on with the same quotes as an ordinary literal. On true st stands behind the
// literal, and s and isUnicode are set.
template <Mode M>
bool TokenScanner::TryMultiLineString(TAnsiTokenizer& t, State& st, bool& isUnicode,
                                      std::string& s) {
    const char* start = st.p;
    int run = 0;
    while (start[run] == '\'') ++run;
    const char* after = start + run;
    const char* nl = after;
    if (*nl == '\r') ++nl;
    // An opening needs an odd run of at least three quotes with the line break right behind it.
    // Four quotes are an ordinary literal holding one quote, and three quotes followed by text on
    // the same line are ordinary too. Looking one byte past a CR is fine because the terminator
    // follows at the latest.
    if (run < 3 || run % 2 == 0 || *nl != '\n') return false;

    const char* p = nl + 1;
    ++st.line;
    st.linePtr = p;
    bool high = false;
    if constexpr (M != Mode::Display) s.clear();
    for (;;) {
        // At the start of a line the same run of quotes closes the string;
        // blanks may come before it, as the closing quotes are usually
        // indented like the text.
        const char* q = p;
        while (*q == ' ' || *q == '\t') ++q;
        if (q + run <= t.FEnd && std::strncmp(q, start, run) == 0) {
            if constexpr (M != Mode::Display) {
                // The break before the closing quotes is not part of the value: lines "a" and "b"
                // are collected as "a", LF, "b", LF and end up without the last LF.
                if (!s.empty() && s.back() == '\n') s.pop_back();
            }
            p = q + run;
            break;
        }
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', t.FEnd - p));
        const char* lineEnd = lf ? lf : t.FEnd;
        high = high || HasHighByte(p, lineEnd);
        if constexpr (M != Mode::Display) {
            // A CR before the LF is dropped, so the value has plain LF breaks whichever line ends
            // the source uses.
            const char* textEnd = lineEnd;
            if (textEnd > p && textEnd[-1] == '\r') --textEnd;
            AppendText<M>(s, p, textEnd, HasHighByte(p, textEnd));
            if (lf) s.push_back('\n');
        }
        // Without closing quotes the literal takes the rest of the text, and the next call finds
        // the terminator.
        if (!lf) {
            p = t.FEnd;
            break;
        }
        p = lf + 1;
        ++st.line;
        st.linePtr = p;
    }
    if constexpr (M == Mode::Display) {
        s.clear();
        AppendText<M>(s, start, p, HasHighByte(start, p));
    }
    isUnicode = high;
    st.p = p;
    return true;
}

// Reads a whole literal: quoted parts and '#' codes that touch each other form one token. Outside
// Display mode s receives the value, so 'it''s'#33 gives it's! (the doubled quote becomes one,
// code 33 is the exclamation mark). Any other character after a part ends the loop.
template <Mode M>
TToken TokenScanner::ScanString(TAnsiTokenizer& t, State& st, bool& isUnicode, std::string& s) {
    const char* start = st.p;
    const char* p = st.p;
    if constexpr (M != Mode::Ansi) {
        if (*p == '\'' && t.FMultiLineStrings && p[1] == '\'' && p[2] == '\'' &&
            TryMultiLineString<M>(t, st, isUnicode, s))
            return isUnicode ? toUnicodeString : toAnsiString;
    }
    bool high = false;
    for (;;) {
        if (*p == '\'') {
            ++p;
            bool closedPart = false;
            for (;;) {
                const char* q = p;
                while (Cls(q) & kStrPlain) ++q;
                // Checked part by part, so an ASCII part is still copied directly when another
                // part of the same literal is not ASCII.
                const bool partHigh = HasHighByte(p, q);
                high = high || partHigh;
                if constexpr (M != Mode::Display) AppendText<M>(s, p, q, partHigh);
                p = q;
                if (*p == '\'') {
                    if (p[1] == '\'') {  // two quotes stand for one
                        if constexpr (M != Mode::Display) s.push_back('\'');
                        p += 2;
                        continue;
                    }
                    ++p;
                    closedPart = true;
                }
                break;
            }
            if (!closedPart) {
                // The closing quote is missing: the literal ends with its line.
                if (*p == '\n') {
                    // Only a bare LF is taken into the literal. With CR LF the part stops at the
                    // CR, which is left for the next call to pass as a blank and count the line
                    // there.
                    ++p;
                    ++st.line;
                    st.linePtr = p;
                }
                break;
            }
        } else if (*p == '#') {
            ++p;
            std::uint32_t code = 0;
            if (*p == '$') {
                ++p;
                for (; Cls(p) & kHexDigit; ++p) {
                    const char c = *p;
                    const std::uint32_t d = IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
                    // Once the code reaches 0x110000, one past the last Unicode character, it
                    // stops growing while the remaining digits are still consumed. The largest
                    // value possible is 0x10FFFF * 16 + 15, so 32 bits cannot overflow. For "#$41"
                    // the steps are 4, then 4 * 16 + 1 = 65.
                    code = code < 0x110000 ? code * 16 + d : code;
                }
            } else {
                for (; IsDigit(*p); ++p) code = code < 0x110000 ? code * 10 + (*p - '0') : code;
            }
            if constexpr (M != Mode::Display) AppendCharCode(s, code);
        } else {
            break;
        }
    }
    if constexpr (M == Mode::Display) AppendText<M>(s, start, p, HasHighByte(start, p));
    st.p = p;
    // Ansi mode has one string kind and leaves isUnicode at the false that Scan set.
    if constexpr (M == Mode::Ansi) return toAnsiString;
    isUnicode = high;
    return high ? toUnicodeString : toAnsiString;
}

// Reads one token from the stored position. All outputs are reset first, so nothing of the
// previous token remains. At the end of the text the position does not move, and further calls
// return toEndOfFile again.
template <Mode M>
void TokenScanner::Scan(TAnsiTokenizer& t, bool& isUnicode, TToken& token, TCodeKind& keyword,
                        std::string& s) {
    s.clear();
    keyword = sNone;
    isUnicode = false;
    State st{t.FSourcePtr, t.FLinePtr, t.FSourceLine};
    const char* p = st.p;

    // Blanks and line breaks (bytes 1 to 32). Excluded code leaves runs of
    // empty lines: after a line break, each CR LF is passed in one step.
    const char* blankStart = p;
    // Subtracting 1 before the cast turns zero into 255, so one comparison accepts 1 to 32 and
    // still stops at the terminator.
    while (static_cast<unsigned char>(*p - 1) < 32) {
        if (*p == '\n') {
            ++p;
            ++st.line;
            while (p[0] == '\r' && p[1] == '\n') {  // a CR is never the text's last byte
                p += 2;
                ++st.line;
            }
            // Set once behind the whole run, as only the start of the last line matters.
            st.linePtr = p;
            continue;
        }
        ++p;
    }
    // Blanks are a token here, and the call returns without reaching the common exit, so it has to
    // store the position fields itself.
    if constexpr (M == Mode::Display) {
        if (p != blankStart) {
            token = toWhitespace;
            s.assign(blankStart, p - blankStart);
            t.FTokenPtr = blankStart;
            t.FSourcePtr = p;
            t.FLinePtr = st.linePtr;
            t.FSourceLine = st.line;
            return;
        }
    }

    const char* textStart = p;
    t.FTokenPtr = p;
    st.p = p;
    const char c = *p;
    const auto uc = static_cast<unsigned char>(c);
    // A token of fixed text at the token's start; gives the position after it.
    // The scan position is not captured: taken by reference it would live in
    // memory, and every loop of the scan would store it.
    // Its text (of one or two characters) is put in place once, at the end.
    const char* fixedText = nullptr;
    // In the modes other than Display the text given may differ from the source: "(." yields "["
    // and ".)" yields "]", so callers see one spelling for both forms.
    auto single = [&token, &s, &fixedText, textStart](TToken kind, int len, const char* text) {
        token = kind;
        if constexpr (M == Mode::Display)
            s.assign(textStart, len);
        else
            fixedText = text;
        return textStart + len;
    };

    // In the UTF-8 modes a byte of 128 or more starts a name. In Ansi mode it goes on to the
    // default case and becomes a toNone token.
    if (uc >= 0x80 && M != Mode::Ansi) goto symbol;
    switch (c) {
        case 0:
            token = toEndOfFile;
            break;
        case '\'':
        case '#':
            token = ScanString<M>(t, st, isUnicode, s);
            p = st.p;
            break;
        case '$':
            // The text keeps the "$" and any "_" as written; no value is computed here.
            ++p;
            while ((Cls(p) & kHexDigit) || (*p == '_' && t.FBinaryLiterals)) ++p;
            token = toInteger;
            s.assign(textStart, p - textStart);
            break;
        case '%':
            // A binary literal, its digits optionally grouped by "_".
            if (t.FBinaryLiterals && BinaryDigitsFollow(p + 1)) {
                // Passes the "%" and the character behind it, which the test above has shown to be
                // a digit or "_".
                p += 2;
                while (*p == '0' || *p == '1' || *p == '_') ++p;
                token = toInteger;
                s.assign(textStart, p - textStart);
            } else {
                p = single(toNone, 1, "%");
            }
            break;
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9': {
            token = toInteger;
            ++p;
            for (;;) {
                const char d = *p;
                if (d == '.') {
                    // Two dots are a range, not a fraction: "1..5" gives the integer 1, then "..",
                    // then 5.
                    if (p[1] == '.') break;
                    token = toFloat;
                    ++p;
                } else if (d == 'E' || d == 'e') {
                    token = toFloat;
                    ++p;
                } else if (d == '+' || d == '-') {
                    // A sign belongs to the number only directly after the exponent letter, so
                    // "1E-5" is one token while "1-5" stops at the minus. Looking back one byte is
                    // valid because the first digit has already been passed.
                    if (p[-1] != 'E' && p[-1] != 'e') break;
                    ++p;
                } else if (IsDigit(d) || (d == '_' && t.FBinaryLiterals)) {
                    ++p;
                } else {
                    // Anything else ends the number; a name glued to it (as in
                    // "for I := 0 to N - 1do") is the next token.
                    break;
                }
            }
            s.assign(textStart, p - textStart);
            break;
        }
        case '&': case '_':
        case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G': case 'H':
        case 'I': case 'J': case 'K': case 'L': case 'M': case 'N': case 'O': case 'P':
        case 'Q': case 'R': case 'S': case 'T': case 'U': case 'V': case 'W': case 'X':
        case 'Y': case 'Z':
        case 'a': case 'b': case 'c': case 'd': case 'e': case 'f': case 'g': case 'h':
        case 'i': case 'j': case 'k': case 'l': case 'm': case 'n': case 'o': case 'p':
        case 'q': case 'r': case 's': case 't': case 'u': case 'v': case 'w': case 'x':
        case 'y': case 'z':
            goto symbol;
        case '(':
            if (p[1] == '*') {
                const char* from = p + 2;
                const char* close = nullptr;
                for (const char* q = from; q < t.FEnd;) {
                    q = static_cast<const char*>(std::memchr(q, ')', t.FEnd - q));
                    if (q == nullptr) break;
                    // The star must lie behind the opening pair. In "(*)" the ")" is the first
                    // byte after it, so the opening star is not used twice and the comment stays
                    // open.
                    if (q > from && q[-1] == '*') {
                        close = q - 1;
                        break;
                    }
                    ++q;
                }
                // An unclosed comment runs to the end of the text.
                const char* textEnd = close ? close : t.FEnd;
                CountLines(st, from, textEnd);
                token = toComment;
                p = close ? close + 2 : t.FEnd;
                if constexpr (M == Mode::Display)
                    AppendText<M>(s, textStart, p, HasHighByte(textStart, p));
                else
                    AppendText<M>(s, from, textEnd, HasHighByte(from, textEnd));
            } else if (p[1] == '.') {
                p = single(toLeftBrack, 2, "[");
                if constexpr (M == Mode::Display) s.assign("[");
            } else {
                p = single(toLeftPar, 1, "(");
            }
            break;
        case ')': p = single(toRightPar, 1, ")"); break;
        case '*': p = single(toMultiply, 1, "*"); break;
        case '+': p = single(toPlus, 1, "+"); break;
        case ',': p = single(toComma, 1, ","); break;
        case '-': p = single(toMinus, 1, "-"); break;
        case '.':
            if (p[1] == '.')
                p = single(toDoubleDot, 2, "..");
            else if (p[1] == ')')
                p = single(toRightBrack, 2, "]");
            else
                p = single(toDot, 1, ".");
            break;
        case '/':
            if (p[1] == '/') {
                const char* from = p + 2;
                const char* lf = static_cast<const char*>(std::memchr(from, '\n', t.FEnd - from));
                const char* lineEnd = lf ? lf : t.FEnd;
                const char* textEnd = lineEnd;
                if (textEnd > from && textEnd[-1] == '\r') --textEnd;
                token = toSlashComment;
                // The line break is consumed with the comment, so the next token starts on the
                // following line and the line must be counted here. Outside Display mode the
                // comment's text leaves out the slashes and the break.
                p = lf ? lf + 1 : t.FEnd;
                if (lf) {
                    ++st.line;
                    st.linePtr = p;
                }
                if constexpr (M == Mode::Display)
                    AppendText<M>(s, textStart, p, HasHighByte(textStart, p));
                else
                    AppendText<M>(s, from, textEnd, HasHighByte(from, textEnd));
            } else {
                p = single(toDiv, 1, "/");
            }
            break;
        case ':':
            if (p[1] == '=')
                p = single(toAssignment, 2, ":=");
            else
                p = single(toColon, 1, ":");
            break;
        case ';': p = single(toSemicolon, 1, ";"); break;
        // Comparison signs are not joined: "<=" and "<>" each reach the caller as two tokens,
        // unlike ":=" and "..".
        case '<': p = single(toLeftChevron, 1, "<"); break;
        case '=': p = single(toEquals, 1, "="); break;
        case '>': p = single(toRightChevron, 1, ">"); break;
        case '@': p = single(toAt, 1, "@"); break;
        case '[': p = single(toLeftBrack, 1, "["); break;
        case '\\': p = single(toBackslash, 1, "\\"); break;
        case ']': p = single(toRightBrack, 1, "]"); break;
        case '^': p = single(toCaret, 1, "^"); break;
        case '{': {
            const char* from = p + 1;
            const char* close = static_cast<const char*>(std::memchr(from, '}', t.FEnd - from));
            const char* textEnd = close ? close : t.FEnd;
            CountLines(st, from, textEnd);
            token = toComment;
            p = close ? close + 1 : t.FEnd;
            if constexpr (M == Mode::Display)
                AppendText<M>(s, textStart, p, HasHighByte(textStart, p));
            else
                AppendText<M>(s, from, textEnd, HasHighByte(from, textEnd));
            break;
        }
        default:
            // A byte that starts no token stands for itself.
            token = toNone;
            // Here a byte of 128 or more can only occur in Ansi mode, the others having jumped to
            // symbol.
            AppendText<M>(s, p, p + 1, uc >= 0x80);
            ++p;
            break;
    }
    goto done;

// The first byte was accepted by the branch that jumped here, so it is passed unchecked. UTF-8
// sequences are not decoded: their bytes are all 128 or more and simply continue the name, and
// AppendText checks them afterwards.
symbol : {
    bool high = false;
    ++p;
    if constexpr (M == Mode::Ansi) {
        while (Cls(p) & kIdentAscii) ++p;
    } else {
        high = uc >= 0x80;
        for (;;) {
            const std::uint8_t k = Cls(p);
            if (k & kIdentAscii) {
                ++p;
            } else if (k & kIdentHigh) {
                high = true;
                ++p;
            } else {
                break;
            }
        }
        isUnicode = high;
    }
    token = toSymbol;
    AppendText<M>(s, textStart, p, high);
    // The lookup needs s to be filled already. A name with non-ASCII bytes is not looked up and
    // keeps sNone.
    if (!high && textStart == t.FTokenPtr) keyword = t.FKeywords->GetReservedWordKind(s);
}

done:
    if constexpr (M != Mode::Display) {
        // Into the cleared text in place: the general assign costs several
        // times more.
        if (fixedText != nullptr) {
            // Works only because s was cleared on entry and nothing else was appended for such a
            // token. A zero as second character marks a text of length one.
            s.push_back(fixedText[0]);
            if (fixedText[1] != 0) s.push_back(fixedText[1]);
        }
    }
    t.FSourcePtr = p;
    t.FLinePtr = st.linePtr;
    t.FSourceLine = st.line;
}

// Puts the scan back to the start. FText must already hold its terminator: for "ab" the size is 3
// and FEnd is FBegin + 2, the zero byte itself. It has to run after every change of FText, because
// all these pointers point into it.
void TAnsiTokenizer::Reset() {
    FBegin = FText.data();
    FEnd = FBegin + FText.size() - 1;
    FSourcePtr = FLinePtr = FTokenPtr = FBegin;
    FSourceLine = 0;
}

// Starting with an empty text and a real keyword set means NextToken works at once, giving
// toEndOfFile, and the overloads that dereference FKeywords never meet an unset pointer.
TAnsiTokenizer::TAnsiTokenizer() { Initialize(std::string(), kNoKeywordSet); }

// Changes the text but keeps the present keyword set and the language flags that follow from its
// target.
void TAnsiTokenizer::Initialize(std::string Text) { Initialize(std::move(Text), *FKeywords); }

// Returns true if the held text was reused and false if it was copied; either way the scan starts
// from the beginning. The size test allows for the terminator. A source with zero bytes differs
// from its blanked copy, so it is copied again unless the view points at the held buffer itself.
bool TAnsiTokenizer::InitializeCopy(std::string_view Text, const TKeywordSet& Keywords) {
    // A parser goes over its module's text several times: the text already
    // held (zero bytes blanked) is kept, and so is its buffer.
    if (FKeywords == &Keywords && FText.size() == Text.size() + 1 &&
        (FText.data() == Text.data() || std::memcmp(FText.data(), Text.data(), Text.size()) == 0)) {
        FMultiLineStrings = Keywords.Target() >= kFirstMultiLineStringTargetOrdinal;
        FBinaryLiterals = Keywords.Target() >= kFirstBinaryLiteralTargetOrdinal;
        Reset();
        return true;
    }
    // Room for the terminator is reserved up front, so adding it does not reallocate. The buffer
    // is then moved through Initialize and back, which lets its capacity serve again.
    FText.reserve(Text.size() + 1);
    FText.assign(Text);
    Initialize(std::move(FText), Keywords);
    return false;
}

// Frees the text but leaves the tokenizer usable, with its keyword set and an empty text.
void TAnsiTokenizer::ReleaseText() {
    // A move would keep the buffer of a long text for the empty one.
    std::string().swap(FText);
    Initialize(std::string(), *FKeywords);
}

// The other overloads end up here. Only the address of Keywords is stored, so the set must outlive
// its use by the tokenizer.
void TAnsiTokenizer::Initialize(std::string Text, const TKeywordSet& Keywords) {
    // A zero byte marks the end; zero bytes inside the text count as blanks.
    for (char* z = static_cast<char*>(std::memchr(Text.data(), 0, Text.size())); z != nullptr;
         z = static_cast<char*>(std::memchr(z, 0, Text.data() + Text.size() - z)))
        *z = ' ';
    // The terminator is added only after the blanking above, which would otherwise overwrite it.
    // Reset comes last because the pointers depend on the final buffer.
    FText = std::move(Text);
    FText.push_back('\0');
    FKeywords = &Keywords;
    FMultiLineStrings = Keywords.Target() >= kFirstMultiLineStringTargetOrdinal;
    FBinaryLiterals = Keywords.Target() >= kFirstBinaryLiteralTargetOrdinal;
    Reset();
}

// Reads the stream to its end in one go, blanks and line breaks included, since stream buffer
// iterators skip nothing.
void TAnsiTokenizer::Initialize(std::istream& St) {
    Initialize(std::string(std::istreambuf_iterator<char>(St), std::istreambuf_iterator<char>()));
}

// The Unicode flag stays false throughout Ansi mode, so it is dropped.
void TAnsiTokenizer::NextToken(TToken& Token, TCodeKind& Keyword, std::string& S) {
    bool unused = false;
    TokenScanner::Scan<Mode::Ansi>(*this, unused, Token, Keyword, S);
}

// FIsUnicode describes the latest token only, as each call overwrites it.
void TUTF8Tokenizer::NextToken(TToken& Token, TCodeKind& Keyword, std::string& S) {
    TokenScanner::Scan<Mode::Utf8>(*this, FIsUnicode, Token, Keyword, S);
}

void TUTF8DisplayTokenizer::NextToken(TToken& Token, TCodeKind& Keyword, std::string& S) {
    TokenScanner::Scan<Mode::Display>(*this, FIsUnicode, Token, Keyword, S);
}

// The target decides whether the source is read as UTF-8 or ANSI. The empty Initialize stores the
// keyword set, so the caller can later pass just a text.
std::unique_ptr<TAnsiTokenizer> CreateTokenizer(const TKeywordSet& Keywords) {
    std::unique_ptr<TAnsiTokenizer> tokenizer;
    if (Keywords.Target() >= kFirstUtf8TargetOrdinal)
        tokenizer = std::make_unique<TUTF8Tokenizer>();
    else
        tokenizer = std::make_unique<TAnsiTokenizer>();
    tokenizer->Initialize(std::string(), Keywords);
    return tokenizer;
}

std::unique_ptr<TAnsiTokenizer> CreateDisplayTokenizer() {
    return std::make_unique<TUTF8DisplayTokenizer>();
}

bool IsOperatorToken(TToken Token) {
    return Token == toEquals || IsOperatorTokenExceptEquals(Token);
}

// Judges single tokens of punctuation. Word operators such as "div" or "and" arrive as toSymbol
// and give false here, as do ":=", "@" and "^".
bool IsOperatorTokenExceptEquals(TToken Token) {
    switch (Token) {
        case toDiv: case toMultiply: case toPlus: case toMinus: case toLeftChevron:
        case toRightChevron:
            return true;
        default: return false;
    }
}

}  // namespace orl
