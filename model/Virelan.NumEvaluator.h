#pragma once
// Evaluator of small numeric expressions given as text: decimal numbers, the
// arithmetic and integer operators, a power operator, parentheses and a few
// built-in functions. No variables, no symbol lookup. Errors are reported
// through an error code, never by raising.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orl {

class TSourceRun;
class TStringTable;

class TNumEvaluator {
public:
    // Scanner states first, then the token kinds.
    enum class TToken : std::uint8_t {
        ssStart, ssInIdent, ssInNum, ssInSign, ssInExp,
        ssEol, ssNum, ssIdent, ssLPar, ssRPar, ssComma, ssPlus, ssMinus, ssTimes, ssDivide,
        ssDIV, ssSHL, ssSHR, ssAND, ssOR, ssMOD, ssXOR, ssEqual, ssPower
    };

    // Values of LastError.
    static constexpr std::int32_t ErrEmpty = 150;            // empty expression text
    static constexpr std::int32_t ErrBadNumber = 151;        // malformed number
    static constexpr std::int32_t ErrBadChar = 152;          // character that starts no token
    static constexpr std::int32_t ErrOperandExpected = 153;  // no operand where one must stand
    static constexpr std::int32_t ErrFailure = 154;          // failing operation or function
    static constexpr std::int32_t ErrMalformed = 155;        // unbalanced or trailing text
    static constexpr std::int32_t ErrNoLeftParen = 158;      // arguments do not open with "("
    static constexpr std::int32_t ErrNoRightParen = 159;     // arguments do not close with ")"
    static constexpr std::int32_t ErrNoComma = 160;          // "," missing between arguments

    TNumEvaluator() = default;

    const std::string& Expression() const noexcept { return FExpression; }
    // Stores the text with the word operators replaced by their one-character
    // forms (div &, shl {, shr }, and [, xor @, or ], mod #), case-insensitively.
    void SetExpression(std::string_view Value);

    // Each read evaluates the expression anew.
    double AsFloat();
    // Rounded to nearest, halves to even. A result that has no 64-bit integer
    // value (infinity, NaN, out of range) gives 0 and sets ErrFailure.
    std::int64_t AsInt64();
    // General format, 15 significant digits, decimal point ".".
    std::string AsString();

    std::int32_t LastError() const noexcept { return FLastError; }

private:
    double Evaluate();
    void NextChar();
    void NextToken();
    void ParseExpression();
    void ParseTerm();
    void ParseFactor();
    void ParsePrimary();
    void ParseFunctionCall();
    void ParseArguments(int NumParams);
    void Push(double Value) { FStack.push_back(Value); }
    double Pop();
    void SetError(std::int32_t Code) { FLastError = Code; }

    char FCurrChar = '\0';
    std::string FExpression;
    std::size_t FExprPos = 1;  // 1-based position of FCurrChar
    std::int32_t FLastError = 0;
    std::vector<double> FStack;
    TToken FToken = TToken::ssStart;
    std::string FTokenStr;
    int FDepth = 0;  // nesting of the recursive descent, bounded against hostile input
};

// Value of S as an integer / a float. An empty S gives 0 without error. Error
// is true when the evaluation set an error code or failed in any other way.
std::int64_t EvalIntExpression(std::string_view S, bool& Error);
double EvalFloatExpression(std::string_view S, bool& Error);

// Interns the sixteen evaluator function names ("abs", "arctan", ... "trunc")
// in Table and keeps their keys for IsEvaluatorFunctionKey. Called once per
// run with the run's case-insensitive name table; the keys are the run's.
void RegisterEvaluatorNames(TSourceRun& Run, TStringTable& Table);
// Key is the key of one of the evaluator function names of the run.
// "abs" counts although the evaluator has no such function.
bool IsEvaluatorFunctionKey(TSourceRun& Run, std::int32_t Key);

}  // namespace orl
