/*
 * Turns the text of an arithmetic expression into a double by recursive descent. The setter first
 * rewrites the word operators to single characters, then a scanner delivers one token at a time,
 * and the parse methods call each other from loosest to tightest binding. They hand values on
 * through a shared stack: an operator pops its operands and pushes its result. Errors do not stop
 * the parse. A code is noted, a later one overwrites it, and the work goes on to the end, where
 * one value and no unread token must remain. The last functions keep the function names' string
 * table keys for each run.
 */
#include "model/Virelan.NumEvaluator.h"

#include "foundation/GString.h"

#include "foundation/Virelan.StringTable.h"
#include "model/PAnalysisGlobals.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace orl {

namespace {

using TToken = TNumEvaluator::TToken;

// Raised inside the evaluator by an operation that has no result (integer
// division by zero, a value without 64-bit integer form); turned into the
// error code at the operator or function that failed.
struct EEvalFailure {};

// Counted in ParseFactor calls. A number inside 255 pairs of parentheses reaches depth 256 and
// still passes; one pair more gives 257 and is refused.
constexpr int kMaxNesting = 256;

// A NaN, an infinity or a value beyond the 64-bit range has no integer of its
// own: it becomes the smallest one, as the processor's conversion gives it.
std::int64_t ToInt64(double R) {
    // The condition is written negated so that a NaN, for which every comparison is false, also
    // lands here. The upper bound is exclusive because 2^63 is exact as a double but one above
    // INT64_MAX, and casting a value outside the range is undefined in C++.
    if (!(R >= -9223372036854775808.0 && R < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<std::int64_t>(R);
}

// Relies on the default rounding mode of the floating-point environment: 2.5 gives 2 and 3.5 gives
// 4.
std::int64_t RoundToInt64(double V) { return ToInt64(std::nearbyint(V)); }  // halves to even

std::int64_t TruncToInt64(double V) { return ToInt64(std::trunc(V)); }

// The stack holds doubles only, so integer results above 2^53 in magnitude may lose their low bits
// here.
double AsDouble(std::int64_t V) { return static_cast<double>(V); }

// NumParams decides which of the two pointers is set and called; the other one is null.
struct TFuncRec {
    std::string_view Name;  // lower case
    int NumParams;
    double (*Func0Addr)();
    double (*Func1Addr)(double);
};

const std::vector<TFuncRec>& FunctionTable() {
    // Names must be lower case, since the scanner lowers identifiers before the lookup. They must
    // also contain none of the operator words, because SetExpression would rewrite them: a "floor"
    // would arrive as "flo]". The bit functions round their argument first, so hi(4660) gives 18
    // and lo(4660) gives 52 (hex 12 and 34), and not(5) gives -6.
    static const std::vector<TFuncRec> Table = {
        {"arctan", 1, nullptr, [](double X) { return std::atan(X); }},
        {"cos", 1, nullptr, [](double X) { return std::cos(X); }},
        {"exp", 1, nullptr, [](double X) { return std::exp(X); }},
        {"frac", 1, nullptr, [](double X) { return X - std::trunc(X); }},
        {"hi", 1, nullptr, [](double X) { return AsDouble((RoundToInt64(X) >> 8) & 0xFF); }},
        {"int", 1, nullptr, [](double X) { return std::trunc(X); }},
        {"trunc", 1, nullptr, [](double X) { return AsDouble(TruncToInt64(X)); }},
        {"ln", 1, nullptr, [](double X) { return std::log(X); }},
        {"lo", 1, nullptr, [](double X) { return AsDouble(RoundToInt64(X) & 0xFF); }},
        {"not", 1, nullptr, [](double X) { return AsDouble(~RoundToInt64(X)); }},
        {"pi", 0, [] { return 3.141592653589793; }, nullptr},
        {"round", 1, nullptr, [](double X) { return AsDouble(RoundToInt64(X)); }},
        {"sin", 1, nullptr, [](double X) { return std::sin(X); }},
        {"sqr", 1, nullptr, [](double X) { return X * X; }},
        {"sqrt", 1, nullptr, [](double X) { return std::sqrt(X); }},
    };
    return Table;
}

// The returned pointer stays valid for the whole program, as the table is a static that does not
// change after its first use.
const TFuncRec* FindFunction(std::string_view Name) {
    for (const TFuncRec& F : FunctionTable())
        if (F.Name == Name) return &F;
    return nullptr;
}

// A list of its own, not derived from FunctionTable. Its length must equal that of
// TEvaluatorKeys::Keys, which is filled index by index from it.
constexpr std::array<std::string_view, 16> kEvaluatorNames = {
    "abs", "arctan", "cos", "exp", "frac", "hi", "int", "ln",
    "lo", "not", "pi", "round", "sin", "sqr", "sqrt", "trunc"};

// The keys of those names in the run's table (NoKey until registered).
struct TEvaluatorKeys {
    std::array<std::int32_t, 16> Keys;
    TEvaluatorKeys() { Keys.fill(TStringTable::NoKey); }
};

bool IsLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
char Lower(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

// Replaces every occurrence of Word (lower case) in S, ignoring letter case.
void ReplaceWord(std::string& S, std::string_view Word, char By) {
    std::string Out;
    Out.reserve(S.size());
    std::size_t I = 0;
    while (I < S.size()) {
        // Tests the remaining length first, so that the comparison below cannot read past the end
        // of S.
        bool Match = I + Word.size() <= S.size();
        for (std::size_t K = 0; Match && K < Word.size(); ++K)
            Match = Lower(S[I + K]) == Word[K];
        if (Match) {
            Out += By;
            // Skips the whole word, so replaced text is not scanned again: "7 DIV 2" becomes "7 &
            // 2".
            I += Word.size();
        } else {
            Out += S[I++];
        }
    }
    S.swap(Out);
}

// Checks the syntax of a number token (blanks, sign, digits, fraction,
// exponent, blanks) and converts it. False for a malformed text.
bool TextToFloat(std::string_view Text, double& Value) {
    // The state names the last part read. A "continue" takes the next character and a "return
    // false" rejects the text, so no branch falls out of the switch.
    enum State { Start, Sign, Int, Dot, Frac, ExpLetter, ExpSign, ExpDigits, Trail };
    State St = Start;
    std::string Clean;  // the text without blanks and a leading "+"
    int IntDigits = 0;  // significant integer digits, for out-of-range results
    long Exponent = 0;
    bool ExpNegative = false;
    for (char C : Text) {
        const bool Blank = C == ' ' || C == '\t';
        switch (St) {
        case Start:
            if (Blank) continue;
            if (C == '+' || C == '-') { St = Sign; if (C == '-') Clean += C; continue; }
            [[fallthrough]];
        case Sign:
        case Int:
            if (IsDigit(C)) {
                // Leading zeros do not count: "007" has one significant digit.
                if (IntDigits > 0 || C != '0') ++IntDigits;
                Clean += C; St = Int; continue;
            }
            if (C == '.') { Clean += C; St = Dot; continue; }
            // Demands that a digit was read before, so "e5" and "-e5" are refused here.
            if (St == Int && (C == 'e' || C == 'E')) { Clean += 'e'; St = ExpLetter; continue; }
            if (St == Int && Blank) { St = Trail; continue; }
            return false;
        case Dot:
        case Frac:
            if (IsDigit(C)) { Clean += C; St = Frac; continue; }
            if (C == 'e' || C == 'E') { Clean += 'e'; St = ExpLetter; continue; }
            if (Blank) { St = Trail; continue; }
            return false;
        case ExpLetter:
            if (C == '+' || C == '-') { ExpNegative = C == '-'; Clean += C; St = ExpSign; continue; }
            [[fallthrough]];
        case ExpSign:
        case ExpDigits:
            if (IsDigit(C)) {
                // Stops growing once it reaches 100000, so it stays below a million however many
                // digits follow and cannot overflow. The digits themselves still go into Clean.
                if (Exponent < 100000) Exponent = Exponent * 10 + (C - '0');
                Clean += C; St = ExpDigits; continue;
            }
            if (St == ExpDigits && Blank) { St = Trail; continue; }
            return false;
        case Trail:
            if (Blank) continue;
            return false;
        }
    }
    // Refuses text that ended too early: nothing but blanks, a lone sign, or an exponent without
    // digits such as "1e+".
    if (St != Int && St != Dot && St != Frac && St != ExpDigits && St != Trail) return false;

    const char* First = Clean.data();
    const char* Last = First + Clean.size();
    const bool Negative = !Clean.empty() && Clean[0] == '-';
    // from_chars ignores the locale, so "." is the decimal point everywhere. It accepts no leading
    // "+", which is why the loop leaves that sign out of Clean.
    const auto Res = std::from_chars(First, Last, Value, std::chars_format::general);
    if (Res.ec == std::errc::result_out_of_range) {
        // from_chars leaves Value untouched when out of range and does not tell overflow from
        // underflow, so the decimal magnitude decides. "1e400" gives 1 + 400 = 401 and becomes
        // infinity; "0.5e-400" gives 0 - 400 and becomes zero.
        const long Magnitude = IntDigits + (ExpNegative ? -Exponent : Exponent);
        Value = Magnitude > 0 ? HUGE_VAL : 0.0;
        if (Negative) Value = -Value;
        return true;
    }
    return Res.ec == std::errc() && Res.ptr == Last;
}

// Keeps the recursion of one evaluation bounded.
class TDepthGuard {
public:
    // Counting in the constructor and destructor keeps the depth right on every way out of
    // ParseFactor, early returns and exceptions included.
    explicit TDepthGuard(int& Depth) : FDepth(Depth) { ++FDepth; }
    ~TDepthGuard() { --FDepth; }
    bool TooDeep() const { return FDepth > kMaxNesting; }
private:
    int& FDepth;
};

}  // namespace

void TNumEvaluator::SetExpression(std::string_view Value) {
    FExpression.assign(Value);
    ReplaceWord(FExpression, "div", '&');
    ReplaceWord(FExpression, "shl", '{');
    ReplaceWord(FExpression, "shr", '}');
    ReplaceWord(FExpression, "and", '[');
    // Must run before "or" is replaced; otherwise "5 xor 3" would turn into "5 x] 3" and the
    // operator would be lost.
    ReplaceWord(FExpression, "xor", '@');
    ReplaceWord(FExpression, "or", ']');
    ReplaceWord(FExpression, "mod", '#');
}

// An empty stack yields 0 along with the error code, so the operators can pop without checking
// first.
double TNumEvaluator::Pop() {
    if (FStack.empty()) {
        SetError(ErrMalformed);
        return 0.0;
    }
    const double V = FStack.back();
    FStack.pop_back();
    return V;
}

// Past the end it delivers '\0' however often it is called, and the scanner takes that as the end
// of the text.
void TNumEvaluator::NextChar() {
    ++FExprPos;
    FCurrChar = FExprPos <= FExpression.size() ? FExpression[FExprPos - 1] : '\0';
}

// On entry FCurrChar is the first unread character; on return it is the one just after the token.
// FToken doubles as the scanner's state while reading and as the token kind once done, and
// FTokenStr holds the text in lower case.
void TNumEvaluator::NextToken() {
    // The position of a character here selects its token in kSingleTokens, so both lists must keep
    // the same order and length.
    static constexpr std::string_view kSingles = "(),+-*/&{}[]#@=^";
    static constexpr TToken kSingleTokens[] = {
        TToken::ssLPar, TToken::ssRPar, TToken::ssComma, TToken::ssPlus, TToken::ssMinus,
        TToken::ssTimes, TToken::ssDivide, TToken::ssDIV, TToken::ssSHL, TToken::ssSHR,
        TToken::ssAND, TToken::ssOR, TToken::ssMOD, TToken::ssXOR, TToken::ssEqual, TToken::ssPower};

    FToken = TToken::ssStart;
    FTokenStr.clear();
    for (;;) {
        const char C = FCurrChar;
        switch (FToken) {
        case TToken::ssStart:
            if (C == '\0') {
                FToken = TToken::ssEol;
                return;
            }
            // This break leaves only the switch; the NextChar at the foot of the loop then moves
            // on.
            if (C == ' ' || C == '\t') break;
            if (IsLetter(C) || C == '_') {
                FTokenStr += Lower(C);
                FToken = TToken::ssInIdent;
                break;
            }
            if (IsDigit(C) || C == '.') {
                FTokenStr += C;
                FToken = TToken::ssInNum;
                break;
            }
            FTokenStr += C;
            if (const auto I = kSingles.find(C); I != std::string_view::npos) {
                FToken = kSingleTokens[I];
                NextChar();
                return;
            }
            SetError(ErrBadChar);
            NextChar();  // the character after a stray one is dropped with it
            break;
        case TToken::ssInIdent:
            if (!(IsLetter(C) || IsDigit(C) || C == '_')) {
                // Returns without advancing, because C already belongs to the next token.
                FToken = TToken::ssIdent;
                return;
            }
            FTokenStr += Lower(C);
            break;
        case TToken::ssInNum:
            // Takes any number of dots; a text like "1.2.3" becomes one token that TextToFloat
            // later refuses.
            if (IsDigit(C) || C == '.') {
                FTokenStr += C;
            } else if (C == 'e' || C == 'E') {
                FTokenStr += 'e';
                FToken = TToken::ssInSign;
            } else {
                FToken = TToken::ssNum;
                return;
            }
            break;
        case TToken::ssInSign:
            // The text ending right after the exponent letter ends the number
            // as a malformed one; waiting for a sign there would never end.
            if (C == '\0') {
                SetError(ErrBadNumber);
                FToken = TToken::ssNum;
                return;
            }
            if (C == '+' || C == '-' || IsDigit(C) || C == '.') {
                FTokenStr += C;
                FToken = TToken::ssInExp;
            } else {
                SetError(ErrBadNumber);
            }
            break;
        case TToken::ssInExp:
            // A sign is accepted only directly after the exponent letter, so "1e5+2" splits into
            // "1e5", "+" and "2".
            if (!(IsDigit(C) || C == '.')) {
                FToken = TToken::ssNum;
                return;
            }
            FTokenStr += C;
            break;
        default:
            return;
        }
        NextChar();
    }
}

// Handles the loosest operators, left to right and with equal rank: "7-2-1" gives 4, and "6 or
// 1+2" gives (6 or 1)+2 = 9.
void TNumEvaluator::ParseExpression() {
    ParseTerm();
    while (FToken == TToken::ssPlus || FToken == TToken::ssMinus || FToken == TToken::ssOR ||
           FToken == TToken::ssXOR) {
        // Kept aside because NextToken overwrites FToken.
        const TToken Op = FToken;
        NextToken();
        ParseTerm();
        // The right operand was pushed last, so it comes off first; the order matters for minus
        // and for the division and shift operators in ParseTerm.
        const double Right = Pop();
        const double Left = Pop();
        try {
            switch (Op) {
            case TToken::ssPlus: Push(Left + Right); break;
            case TToken::ssMinus: Push(Left - Right); break;
            case TToken::ssOR: Push(AsDouble(RoundToInt64(Left) | RoundToInt64(Right))); break;
            default: Push(AsDouble(RoundToInt64(Left) ^ RoundToInt64(Right))); break;
            }
        } catch (const EEvalFailure&) {
            SetError(ErrFailure);
        }
    }
}

void TNumEvaluator::ParseTerm() {
    ParseFactor();
    while (FToken == TToken::ssTimes || FToken == TToken::ssDivide || FToken == TToken::ssDIV ||
           FToken == TToken::ssSHL || FToken == TToken::ssSHR || FToken == TToken::ssAND ||
           FToken == TToken::ssMOD) {
        const TToken Op = FToken;
        NextToken();
        ParseFactor();
        const double Right = Pop();
        const double Left = Pop();
        try {
            switch (Op) {
            case TToken::ssTimes: Push(Left * Right); break;
            // Floating-point division does not throw: a zero divisor gives an infinity or a NaN.
            case TToken::ssDivide: Push(Left / Right); break;
            case TToken::ssDIV:
            case TToken::ssMOD: {
                // Operands are rounded before dividing, so "7.5 div 2" is 8 div 2 = 4. The
                // quotient is cut toward zero and the remainder takes the sign of the left side:
                // -7 div 2 gives -3 and -7 mod 2 gives -1.
                const std::int64_t L = RoundToInt64(Left);
                const std::int64_t R = RoundToInt64(Right);
                // INT64_MIN divided by -1 would be 2^63, which no int64 holds, and C++ leaves both
                // / and % undefined for that pair. The throw comes after both pops, so the stack
                // is left one value short.
                if (R == 0 || (L == INT64_MIN && R == -1)) throw EEvalFailure{};
                Push(AsDouble(Op == TToken::ssDIV ? L / R : L % R));
                break;
            }
            case TToken::ssSHL: {
                const auto L = static_cast<std::uint64_t>(RoundToInt64(Left));
                // The mask keeps the count within 0 to 63, as shifting by the full width or more
                // is undefined. "1 shl 64" therefore shifts by 0 and gives 1.
                const auto N = static_cast<unsigned>(RoundToInt64(Right) & 63);
                Push(AsDouble(static_cast<std::int64_t>(L << N)));
                break;
            }
            case TToken::ssSHR: {
                // The unsigned form makes the shift fill with zeros instead of copies of the sign:
                // "-1 shr 60" gives 15.
                const auto L = static_cast<std::uint64_t>(RoundToInt64(Left));
                const auto N = static_cast<unsigned>(RoundToInt64(Right) & 63);
                Push(AsDouble(static_cast<std::int64_t>(L >> N)));
                break;
            }
            default: Push(AsDouble(RoundToInt64(Left) & RoundToInt64(Right))); break;
            }
        } catch (const EEvalFailure&) {
            SetError(ErrFailure);
        }
    }
}

void TNumEvaluator::ParseFactor() {
    // Every cycle of the descent, whether through parentheses, arguments, signs or powers, passes
    // through this method, so one guard here bounds them all.
    TDepthGuard Guard(FDepth);
    if (Guard.TooDeep()) {
        SetError(ErrMalformed);
        return;
    }
    ParsePrimary();
    if (FToken != TToken::ssPower) return;
    NextToken();
    // Recursing for the exponent makes 2^3^2 equal 2^9 = 512, and lets it carry a sign, as in
    // 2^-1.
    ParseFactor();  // right associative
    const double Exponent = Pop();
    const double Base = Pop();
    Push(std::pow(Base, Exponent));
}

void TNumEvaluator::ParsePrimary() {
    switch (FToken) {
    case TToken::ssNum: {
        // A copy, since NextToken clears FTokenStr.
        std::string Text = FTokenStr;
        if (Text[0] == '.') Text.insert(Text.begin(), '0');
        double V = 0.0;
        if (!TextToFloat(Text, V)) {
            SetError(ErrBadNumber);
            V = 0.0;
        }
        Push(V);
        NextToken();
        break;
    }
    case TToken::ssIdent:
        ParseFunctionCall();
        break;
    case TToken::ssLPar:
        NextToken();
        ParseExpression();
        if (FToken != TToken::ssRPar) {
            SetError(ErrMalformed);
        }
        // Advances even when the parenthesis is missing; at the end of the text NextToken simply
        // gives ssEol again.
        NextToken();
        break;
    case TToken::ssPlus:
    case TToken::ssMinus: {
        const bool Negate = FToken == TToken::ssMinus;
        NextToken();
        // Reads a whole factor, powers included, before negating, so -2^2 gives -4.
        ParseFactor();
        if (Negate) Push(-Pop());
        break;
    }
    default:
        SetError(ErrOperandExpected);
        break;
    }
}

void TNumEvaluator::ParseFunctionCall() {
    const std::string Name = FTokenStr;
    NextToken();
    const TFuncRec* F = FindFunction(Name);
    if (!F) {
        // A name the table lacks has no value: nothing is pushed, and the
        // stack checks end the evaluation as malformed.
        return;
    }
    // Returns at once for a function without parameters, so "pi" is written without parentheses.
    ParseArguments(F->NumParams);
    try {
        switch (F->NumParams) {
        case 0: Push(F->Func0Addr()); break;
        case 1: {
            const double Arg = Pop();
            Push(F->Func1Addr(Arg));
            break;
        }
        default: SetError(ErrFailure); break;
        }
    } catch (const EEvalFailure&) {
        SetError(ErrFailure);
    }
}

void TNumEvaluator::ParseArguments(int NumParams) {
    if (NumParams <= 0) return;
    if (FToken != TToken::ssLPar) SetError(ErrNoLeftParen);
    for (int I = 0; I < NumParams; ++I) {
        // Steps over "(" in the first round and over the separator in later ones.
        NextToken();
        ParseExpression();
        if (I < NumParams - 1 && FToken != TToken::ssComma) SetError(ErrNoComma);
    }
    if (FToken != TToken::ssRPar) SetError(ErrNoRightParen);
    NextToken();
}

double TNumEvaluator::Evaluate() {
    FLastError = 0;
    FStack.clear();  // every read starts afresh: no value of an earlier read may leak in
    FDepth = 0;
    if (FExpression.empty()) {
        SetError(ErrEmpty);
        return 0.0;
    }
    FExprPos = 1;
    FCurrChar = FExpression[0];
    NextToken();
    ParseExpression();
    // Catches leftover text, as in "1 2", and a stack that did not come down to a single value.
    if (FToken != TToken::ssEol || FStack.size() != 1) SetError(ErrMalformed);
    double Result = FStack.empty() ? 0.0 : Pop();
    // Hides rounding noise, so sin(pi) gives exactly 0, but a genuine result as small as 1e-13
    // reads as 0 too.
    if (std::fabs(Result) <= 1e-12) Result = 0.0;
    return Result;
}

double TNumEvaluator::AsFloat() { return Evaluate(); }

std::int64_t TNumEvaluator::AsInt64() { return RoundToInt64(Evaluate()); }

std::string TNumEvaluator::AsString() { return FloatToStrDot(Evaluate()); }

// A value may come back together with an error: "1 2" returns 1 with Error set, so callers must
// test Error before using the result.
std::int64_t EvalIntExpression(std::string_view S, bool& Error) {
    Error = false;
    if (S.empty()) return 0;
    try {
        TNumEvaluator Evaluator;
        Evaluator.SetExpression(S);
        const std::int64_t V = Evaluator.AsInt64();
        Error = Evaluator.LastError() != 0;
        return V;
    } catch (...) {
        // Turns an exception, such as a failed allocation, into the error flag, so none reaches
        // the caller.
        Error = true;
        return 0;
    }
}

// An infinity or a NaN is returned as it stands, and Error stays false if no code was set on the
// way.
double EvalFloatExpression(std::string_view S, bool& Error) {
    Error = false;
    if (S.empty()) return 0.0;
    try {
        TNumEvaluator Evaluator;
        Evaluator.SetExpression(S);
        const double V = Evaluator.AsFloat();
        Error = Evaluator.LastError() != 0;
        return V;
    } catch (...) {
        Error = true;
        return 0.0;
    }
}

void RegisterEvaluatorNames(TSourceRun& Run, TStringTable& Table) {
    // AddString, not an append: a name already in the table must keep its one
    // key, or the classifier would miss it under the key that lookups give.
    std::array<std::int32_t, 16>& Keys = Run.Parts().Get<TEvaluatorKeys>().Keys;
    for (std::size_t I = 0; I < kEvaluatorNames.size(); ++I)
        Keys[I] = Table.AddString(kEvaluatorNames[I]);
}

// Scans the stored keys one by one, so their order does not matter, and relies on
// RegisterEvaluatorNames having been called for the same run.
bool IsEvaluatorFunctionKey(TSourceRun& Run, std::int32_t Key) {
    if (Key < 0) return false;  // unregistered slots hold NoKey
    for (std::int32_t K : Run.Parts().Get<TEvaluatorKeys>().Keys)
        if (K == Key) return true;
    return false;
}

}  // namespace orl
