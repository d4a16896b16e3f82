#pragma once
// Kinds of the parts of a recorded expression, and how a raw token text or a
// resolved element is classified into one.

#include <cstdint>

#include "foundation/GString.h"
#include <string>
#include <string_view>
#include <vector>

namespace orl {

class TAbsElement;
class TAnalysisGlobals;
class TSourceRun;
class TAbsSubprog;

enum TExprToken : uint8_t {
    etNone, etUndetermined, etUnkLeftParen, etUnkRightParen, etUnkLeftChevron, etUnkRightChevron,
    etSymbol, et_Assigned, et_High, et_Length, et_Low, et_Ord, et_SizeOf, etAddressOf, etAnd, etAs,
    etCaret, etComma, etConstBoolean, etConstFloat, etConstHexInteger, etConstInteger, etConstString,
    etConstSymbol, etDiv, etDot, etEmptySet, etEqual, etLeftSubParen, etRightSubParen, etGreater,
    etGreaterOrEqual, etIn, etIntegerDiv, etIs, etKeyword, etKnownFuncLParen, etKnownFuncRParen,
    etLeftBracket, etLeftParen, etLess, etLessOrEqual, etMathFunc, etMinus, etModulus, etMultiply,
    etNil, etNot, etNotEqual, etOr, etPlus, etRightBracket, etRightParen, etSemicolon, etShl, etShr,
    etSubCall, etType, etVar, etXor, etFiller1, etFiller2, etFiller3, etFiller4
};
inline constexpr int ExprTokenCount = 64;
using TExprTokenArray = std::vector<TExprToken>;

// The intrinsic routines of the selected target that expressions single out;
// compared by identity only. The intrinsic tables fill them; each run has its
// own, empty at its start.
struct TExprIntrinsicSlots {
    const TAbsSubprog* Assigned = nullptr;
    const TAbsSubprog* High = nullptr;
    const TAbsSubprog* Length = nullptr;
    const TAbsSubprog* Low = nullptr;
    const TAbsSubprog* Ord = nullptr;
    const TAbsSubprog* SizeOf = nullptr;
};
TExprIntrinsicSlots& ExprIntrinsicSlots(TSourceRun& Run);

// The kind of one raw token text. Reads the run's name table and the keyword
// set of its target (neither for a null run).
TExprToken StrToExprToken(TAnalysisGlobals* Run, std::string_view S);
// The kind a resolved element gives its part (etSymbol for nullptr), by the
// slots of the element's run.
TExprToken ObjToExprToken(const TAbsElement* Obj);
// "etSymbol", "et_Assigned" ...; "et?" for the unresolved brackets and fillers.
std::string ExprTokenToStr(TExprToken Token);
// A blank separates the two parts when the expression is written as text.
bool NeedsBlankBetween(TExprToken A, TExprToken B);

// Number forms of recorded expressions. Pascal integers: optional sign, then
// decimal digits or "$" and hexadecimal digits, within 64 bits. Floats:
// optional sign, digits with an optional fraction and exponent, decimal
// point "." whatever the locale.
bool TryPascalStrToInt64(std::string_view S, int64_t& Value);
bool TryStrToFloatDot(std::string_view S, double& Value);

}  // namespace orl
