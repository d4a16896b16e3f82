/*
 * Reads a condition's text into tokens and computes its value in one pass from left to right.
 * Tokenize closes the list with an End or an Invalid token, and Parser relies on that mark to stay
 * in range. ClimbExpression drives the pass: it asks Parser for operator levels and operands, and
 * parentheses and call arguments lead back into it. A SyntaxError thrown at whatever depth ends
 * the pass in Evaluate, which turns it, like an undecided result, into false. The evaluator keeps
 * tokens between calls but no values.
 */
#include "source/IfExpression.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "source/AsciiText.h"
#include "source/PExpressionClimb.h"

namespace orl {

namespace {

using Token = TIfExpressionEvaluator::Token;
using Kind = Token::Kind;

// Token::op values.
enum Op : std::uint8_t {
    // opNone comes first and so is 0, the value a Token's op has until OpOf sets it.
    opNone, opEq, opNe, opLt, opLe, opGt, opGe, opPlus, opMinus, opStar, opSlash, opLParen, opRParen,
    opComma, opDot, opOr, opXor, opAnd, opDiv, opMod, opNot, opTrue, opFalse, opVersion, opDefined,
    opDeclared, opSizeOf, opShl, opShr,
};

std::uint8_t OpOf(Kind kind, std::string_view text) {
    struct Entry {
        std::string_view Text;
        Op Code;
    };
    static constexpr Entry kSymbols[] = {
        {"=", opEq}, {"<>", opNe}, {"<", opLt}, {"<=", opLe}, {">", opGt}, {">=", opGe}, {"+", opPlus},
        {"-", opMinus}, {"*", opStar}, {"/", opSlash}, {"(", opLParen}, {")", opRParen}, {",", opComma},
        {".", opDot},
    };
    // Names stand in upper case because Tokenize stores them so. COMPILERVERSION and RTLVERSION
    // share a code, as both give the target's version, yet their texts still differ for
    // SameTokens.
    static constexpr Entry kNames[] = {
        {"OR", opOr}, {"XOR", opXor}, {"AND", opAnd}, {"DIV", opDiv}, {"MOD", opMod}, {"NOT", opNot},
        {"TRUE", opTrue}, {"FALSE", opFalse}, {"COMPILERVERSION", opVersion}, {"RTLVERSION", opVersion},
        {"DEFINED", opDefined}, {"DECLARED", opDeclared}, {"SIZEOF", opSizeOf}, {"SHL", opShl},
        {"SHR", opShr},
    };
    if (kind == Kind::Symbol)
        for (const Entry& e : kSymbols)
            if (e.Text == text) return e.Code;
    if (kind == Kind::Name)
        for (const Entry& e : kNames)
            if (e.Text == text) return e.Code;
    // Numbers, strings, the end mark and unknown names get opNone, which BinaryLevel reads as no
    // operator.
    return opNone;
}

// ASCII only: outside a string, an accented letter starts no token and makes the whole text
// invalid.
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Numbers always use "." as decimal separator, whatever the locale.
std::optional<double> ParseNumber(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both checks are needed: a value too large for a double, such as 1e999, shows in ec, and text
    // left over after the number shows in end.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Names and hexadecimal digits are stored in upper case so that later comparisons can be exact.
// The result is never empty: its last token is End, or Invalid where reading stopped.
std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    // Tokens read so far stay in the list with op still 0, so a caller must look at the last token
    // before using the others.
    auto invalid = [&] {
        tokens.push_back({Kind::Invalid, "", 0});
        return tokens;
    };
    while (i < s.size()) {
        const char c = s[i];
        if (ascii::IsBlank(c)) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        if (IsNameStart(c)) {
            while (i < s.size() && (IsNameStart(s[i]) || IsDigit(s[i]))) ++i;
            tokens.push_back({Kind::Name, ascii::Upper(s.substr(start, i - start)), 0});
            continue;
        }
        if (IsDigit(c)) {
            while (i < s.size() && IsDigit(s[i])) ++i;
            // The point belongs to the number only when a digit follows: "1.5" is one token, while
            // "1." gives the number 1 and a "." symbol.
            if (i + 1 < s.size() && s[i] == '.' && IsDigit(s[i + 1])) {
                ++i;
                while (i < s.size() && IsDigit(s[i])) ++i;
            }
            // Looks ahead with j and moves i only once a digit is found: "2e+3" is 2000, while
            // "2e" gives the number 2 and then the name E.
            if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
                std::size_t j = i + 1;
                if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < s.size() && IsDigit(s[j])) {
                    i = j;
                    while (i < s.size() && IsDigit(s[i])) ++i;
                }
            }
            const std::string text(s.substr(start, i - start));
            const std::optional<double> value = ParseNumber(text);
            if (!value) return invalid();
            // The text is kept as written because SameTokens compares texts: a listed 1.0 does not
            // match 1.
            tokens.push_back({Kind::Number, text, *value});
            continue;
        }
        if (c == '$') {
            ++i;
            while (i < s.size() && IsHexDigit(s[i])) ++i;
            if (i == start + 1) return invalid();
            // Leading zeros add nothing; sixteen digits after them are 64 bits.
            std::size_t first = start + 1;
            while (first + 1 < i && s[first] == '0') ++first;
            // For "$00FF" first ends at the first F, leaving two digits to count. The limit also
            // means the conversion below cannot overflow, so its result needs no check.
            if (i - first > 16) return invalid();
            unsigned long long value = 0;
            std::from_chars(s.data() + first, s.data() + i, value, 16);
            // A double holds every integer up to 2 to the power 53; a larger value may be rounded
            // here.
            tokens.push_back({Kind::Number, ascii::Upper(s.substr(start, i - start)), static_cast<double>(value)});
            continue;
        }
        if (c == '\'') {
            ++i;
            for (;;) {
                if (i >= s.size()) return invalid();
                if (s[i] == '\'') {
                    // A doubled quote is a quote inside the string, so 'it''s' is one token; a
                    // single one closes it.
                    if (i + 1 < s.size() && s[i + 1] == '\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            tokens.push_back({Kind::String, std::string(s.substr(start, i - start)), 0});
            continue;
        }
        // Tried before the single characters, or "<=" would come out as "<" and "=".
        static constexpr std::string_view kTwoCharSymbols[] = {"<>", "<=", ">="};
        bool matched = false;
        for (std::string_view two : kTwoCharSymbols) {
            if (s.substr(i, 2) == two) {
                tokens.push_back({Kind::Symbol, std::string(two), 0});
                i += 2;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        if (std::string_view("()=<>+-*/,.").find(c) == std::string_view::npos) return invalid();
        tokens.push_back({Kind::Symbol, std::string(1, c), 0});
        ++i;
    }
    tokens.push_back({Kind::End, "", 0});
    // Done once for the whole list, so the parser can compare codes instead of texts.
    for (Token& t : tokens) t.op = OpOf(t.kind, t.text);
    return tokens;
}

// Compares the tokens from begin up to but not including end with the whole pattern. The lengths
// are compared first, which keeps the index below within that range.
bool SameTokens(const std::vector<Token>& tokens, std::size_t begin, std::size_t end,
                const std::vector<Token>& pattern) {
    if (end - begin != pattern.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const Token& a = tokens[begin + i];
        if (a.kind != pattern[i].kind || a.text != pattern[i].text) return false;
    }
    return true;
}

// The value of a (part of an) expression: a Boolean, a number, or undecided.
struct Value {
    // The fields boolean and number mean something only under the matching type; a default Value
    // is undecided.
    enum class Type { Unknown, Boolean, Number } type = Type::Unknown;
    bool boolean = false;
    double number = 0;

    static Value Bool(bool b) { return {Type::Boolean, b, 0}; }
    static Value Num(double n) { return {Type::Number, false, n}; }
    bool IsBool() const { return type == Type::Boolean; }
    bool IsNum() const { return type == Type::Number; }
};

struct SyntaxError {};

// Nesting deeper than this is no real condition; it fails rather than
// exhausting the stack.
constexpr int kMaxDepth = 200;

// The condition's reading: an operand is a number, a Boolean name, a
// function the evaluator knows or an unknown name; every value is computed,
// and a part the project lists as true is true.
class Parser {
public:
    // Tokens, list and name tests are held by reference, so they must outlive the parser.
    Parser(const std::vector<Token>& tokens, TCompilerVersion compiler,
           const std::vector<std::vector<Token>>& trueExpressions, const TIfExpressionEvaluator::NameTest& isDefined,
           const TIfExpressionEvaluator::NameTest& isDeclared)
        : tokens_(tokens), compiler_(compiler), trueExpressions_(trueExpressions), isDefined_(isDefined),
          isDeclared_(isDeclared) {}

    // Tokens left after a complete expression, as in "1 2", are a syntax error.
    Value ParseWhole() {
        Value v = ClimbExpression(*this);
        if (Peek().kind != Kind::End) throw SyntaxError();
        return v;
    }

    // The climb's context.
    using TValue = Value;
    using TMark = std::size_t;
    // The index of a part's first token, handed back later as begin so that Listed can compare the
    // whole part.
    TMark Mark() const { return pos_; }
    TOperatorLevel BinaryLevel() const {
        switch (Peek().op) {
            case opEq: case opNe: case opLt: case opLe: case opGt: case opGe: return TOperatorLevel::Relational;
            case opPlus: case opMinus: case opOr: case opXor: return TOperatorLevel::Additive;
            case opStar: case opSlash: case opAnd: case opDiv: case opMod: case opShl: case opShr:
                return TOperatorLevel::Multiplicative;
            default: return TOperatorLevel::None;
        }
    }
    // Steps on without a check, so the current token must be one that BinaryLevel gave a level.
    std::uint8_t TakeBinary() { return tokens_[pos_++].op; }
    bool TakePrefix(std::uint8_t& op) {
        if (!PeekOp(opNot) && !PeekOp(opMinus) && !PeekOp(opPlus)) return false;
        op = tokens_[pos_++].op;
        return true;
    }
    // "not" takes only a Boolean and a sign only a number; otherwise the value is undecided,
    // though the list can still make the part true.
    Value Prefixed(std::uint8_t op, const Value& v, TMark begin) const {
        if (op == opNot) return Listed(begin, v.IsBool() ? Value::Bool(!v.boolean) : Value());
        if (!v.IsNum()) return Listed(begin, Value());
        return Listed(begin, Value::Num(op == opMinus ? -v.number : v.number));
    }
    // ParsePrimary runs before the body of Listed, so pos_ is already past the operand when the
    // part is compared.
    Value Operand(TMark begin) { return Listed(begin, ParsePrimary()); }
    // With "Foo > 1" listed, Foo alone is undecided and so is the comparison, but its three tokens
    // match and the result is true.
    Value Combine(std::uint8_t op, const Value& a, const Value& b, TMark begin) const {
        return Listed(begin, Apply(op, a, b));
    }
    // Pascal relations do not chain: a = b = c is no expression.
    [[noreturn]] void ChainedRelation() const { throw SyntaxError(); }
    // The 201st open level throws. The depth is not lowered then, which does no harm as the parser
    // is dropped.
    void Nest() {
        if (++depth_ > kMaxDepth) throw SyntaxError();
    }
    void Unnest() { --depth_; }

private:
    const Token& Peek() const { return tokens_[pos_]; }
    // Symbols and the names the evaluator knows each have an op of their own.
    bool PeekOp(Op op) const { return Peek().op == op; }
    void Expect(Op symbol) {
        if (!PeekOp(symbol)) throw SyntaxError();
        ++pos_;
    }

    // A part of the expression that the project lists as true is true.
    Value Listed(std::size_t begin, Value v) const {
        // Compares the tokens from begin to pos_, so it must run right after the part is read. A
        // match replaces even a computed False or a number.
        for (const std::vector<Token>& pattern : trueExpressions_)
            if (SameTokens(tokens_, begin, pos_, pattern)) return Value::Bool(true);
        return v;
    }

    Value ParsePrimary() {
        const Token& t = Peek();
        if (t.kind == Kind::Number) {
            ++pos_;
            return Value::Num(t.number);
        }
        // A string is accepted as syntax but has no value, so 'a' = 'a' is undecided unless
        // listed.
        if (t.kind == Kind::String) {
            ++pos_;
            return Value();
        }
        if (PeekOp(opLParen)) {
            ++pos_;
            // The inner expression is compared with the list without its parentheses, and Operand
            // then compares it again with them.
            const Value v = ClimbExpression(*this);
            Expect(opRParen);
            return v;
        }
        // The end mark lands here too, so an empty condition is a syntax error and counts as
        // false.
        if (t.kind != Kind::Name) throw SyntaxError();
        ++pos_;
        switch (t.op) {
            case opTrue: return Value::Bool(true);
            case opFalse: return Value::Bool(false);
            case opVersion: return Value::Num(CompilerVersionNumber(compiler_));
            case opDefined: return Value::Bool(TestName(isDefined_));
            case opDeclared: return Value::Bool(TestName(isDeclared_));
            case opSizeOf: return SizeOf();
            default: break;
        }
        // An unknown name, possibly qualified or called: parse it to check the
        // syntax, but its value cannot be known.
        while (PeekOp(opDot)) {
            ++pos_;
            if (Peek().kind != Kind::Name) throw SyntaxError();
            ++pos_;
        }
        if (PeekOp(opLParen)) {
            ++pos_;
            if (!PeekOp(opRParen)) {
                // The argument is read only to move past it; its value is dropped.
                ClimbExpression(*this);
                while (PeekOp(opComma)) {
                    ++pos_;
                    ClimbExpression(*this);
                }
            }
            Expect(opRParen);
        }
        return Value();
    }

    // Defined(Name) and Declared(Name): the name may be qualified (System.RTLVersion);
    // empty parentheses name nothing, which is neither defined nor declared.
    bool TestName(const TIfExpressionEvaluator::NameTest& test) {
        Expect(opLParen);
        if (PeekOp(opRParen)) {
            ++pos_;
            return false;
        }
        if (Peek().kind != Kind::Name) throw SyntaxError();
        // Mostly one name: asked as it stands, without a copy.
        const Token& first = Peek();
        ++pos_;
        if (!PeekOp(opDot)) {
            Expect(opRParen);
            // The name is passed in upper case. An empty test is not called, as that would throw;
            // it answers false.
            return test && test(first.text);
        }
        // Joined from the tokens, so blanks around the points vanish: "System . RTLVersion" is
        // asked as "SYSTEM.RTLVERSION".
        std::string name = first.text;
        while (PeekOp(opDot)) {
            name += '.';
            ++pos_;
            if (Peek().kind != Kind::Name) throw SyntaxError();
            name += Peek().text;
            ++pos_;
        }
        Expect(opRParen);
        return test && test(name);
    }

    Value SizeOf() {
        Expect(opLParen);
        if (Peek().kind != Kind::Name) throw SyntaxError();
        const std::string& type = Peek().text;
        ++pos_;
        Expect(opRParen);
        const double pointerSize = Is64BitTarget(compiler_) ? 8 : 4;
        if (type == "POINTER" || type == "NATIVEINT") return Value::Num(pointerSize);
        if (type == "INTEGER" || type == "LONGINT") return Value::Num(4);
        if (type == "INT64") return Value::Num(8);
        // The size of another type is not known here, so a comparison with it is undecided.
        return Value();
    }

    static Value Apply(std::uint8_t op, const Value& a, const Value& b) {
        // There is no short cut: "True or Foo" is undecided when Foo is, and so is "True = 1" with
        // its mixed types.
        if (a.type == Value::Type::Unknown || b.type == Value::Type::Unknown || a.type != b.type) return Value();
        if (a.IsBool()) {
            const bool x = a.boolean, y = b.boolean;
            if (op == opAnd) return Value::Bool(x && y);
            if (op == opOr) return Value::Bool(x || y);
            if (op == opXor) return Value::Bool(x != y);
            // False orders before True; an operator without a Boolean meaning, such as "+", comes
            // out undecided.
            return Compare(op, x, y);
        }
        const double x = a.number, y = b.number;
        if (op == opPlus) return Value::Num(x + y);
        if (op == opMinus) return Value::Num(x - y);
        if (op == opStar) return Value::Num(x * y);
        if (op == opSlash) return y == 0 ? Value() : Value::Num(x / y);
        if (op == opShl || op == opShr) {
            // An integer shifted by 0 to 63 places; what else would be
            // shifted cannot be decided here.
            if (x != std::trunc(x) || y != std::trunc(y) || x < 0 || x > 9007199254740992.0 || y < 0 || y > 63)
                return Value();
            // The range check has to come first: converting a negative or too large double, or
            // shifting by 64 or more, is undefined. 1 shl 4 gives 16, and 20 shr 2 gives 5.
            const auto bits = static_cast<std::uint64_t>(x);
            const auto places = static_cast<unsigned>(y);
            return Value::Num(static_cast<double>(op == opShl ? bits << places : bits >> places));
        }
        if (op == opDiv || op == opMod) {
            // Both operations round toward zero: -7 div 2 is -3 and -7 mod 2 is -1.
            if (y == 0 || x != std::trunc(x) || y != std::trunc(y)) return Value();
            return Value::Num(op == opDiv ? std::trunc(x / y) : std::fmod(x, y));
        }
        // "and", "or" and "xor" of two numbers also end up here and are undecided.
        return Compare(op, x, y);
    }

    template <typename T>
    static Value Compare(std::uint8_t op, T x, T y) {
        switch (op) {
            case opEq: return Value::Bool(x == y);
            case opNe: return Value::Bool(x != y);
            case opLt: return Value::Bool(x < y);
            case opLe: return Value::Bool(x <= y);
            case opGt: return Value::Bool(x > y);
            case opGe: return Value::Bool(x >= y);
            default: return Value();
        }
    }

    const std::vector<Token>& tokens_;
    TCompilerVersion compiler_;
    const std::vector<std::vector<Token>>& trueExpressions_;
    const TIfExpressionEvaluator::NameTest& isDefined_;
    const TIfExpressionEvaluator::NameTest& isDeclared_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

TIfExpressionEvaluator::TIfExpressionEvaluator(TCompilerVersion compiler,
                                               const std::vector<std::string>& trueExpressions,
                                               NameTest isDeclared)
    : compiler_(compiler), isDeclared_(std::move(isDeclared)) {
    for (const std::string& expression : trueExpressions) {
        std::vector<Token> tokens = Tokenize(expression);
        if (tokens.back().kind == Kind::Invalid) continue;
        // With the end mark left on, a pattern could not match a part inside a longer expression.
        tokens.pop_back();  // the end token
        if (tokens.empty()) continue;
        trueExpressions_.push_back(std::move(tokens));
    }
}

std::shared_ptr<const TIfExpressionEvaluator::TTokens> TIfExpressionEvaluator::TokensOf(
    std::string_view expression) const {
    if (const auto it = tokenCache_.find(expression); it != tokenCache_.end()) return it->second;
    auto tokens = std::make_shared<const TTokens>(Tokenize(expression));
    // Once the cache is full nothing is evicted; further new texts are read again on each call.
    if (tokenCache_.size() < kTokenCacheLimit) tokenCache_.emplace(std::string(expression), tokens);
    return tokens;
}

bool TIfExpressionEvaluator::Evaluate(std::string_view expression, const NameTest& isDefined) const {
    // The temporary shared pointer lives until the call returns, so the tokens stay valid even
    // when the cache did not take them.
    return Evaluate(*TokensOf(expression), isDefined);
}

bool TIfExpressionEvaluator::Evaluate(const TTokens& tokens, const NameTest& isDefined) const {
    // Needs a list that is not empty, which Tokenize guarantees.
    if (tokens.back().kind == Kind::Invalid) return false;
    try {
        Parser parser(tokens, compiler_, trueExpressions_, isDefined, isDeclared_);
        const Value v = parser.ParseWhole();
        // A number is not a truth value: the condition "1" is false.
        return v.IsBool() && v.boolean;
    } catch (const SyntaxError&) {
        return false;
    }
}

}  // namespace orl
