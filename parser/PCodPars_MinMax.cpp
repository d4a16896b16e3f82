// Math's Min and Max, whose overloads (Integer, Cardinal, Int64, UInt64,
// Single, Double, Extended) the types of their two arguments choose: what a
// call gives is the widest of them, so that Min(Size, $FFFFFFFF) of an Int64
// is one, and an enclosing overloaded call takes the Int64 overload.

#include <algorithm>
#include <string>

#include "foundation/AsciiCase.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PSymbolFinder.h"
#include "predefined/PIntegerLiteral.h"
#include "predefined/PTypes.h"
#include "source/PTokBuf.h"

namespace orl {

namespace {

// The overloads, narrowest first within each family.
enum class TNumber { None, Integer, Cardinal, Int64, UInt64, Single, Double, Extended };

bool IsReal(TNumber N) { return N == TNumber::Single || N == TNumber::Double || N == TNumber::Extended; }

TNumber NumberOfKind(TPascalKindOfType Kind) {
    switch (Kind) {
    case ktInt8: case ktUInt8: case ktInt16: case ktUInt16: case ktInt32: return TNumber::Integer;
    case ktUInt32: return TNumber::Cardinal;
    case ktInt64: return TNumber::Int64;
    case ktUInt64: return TNumber::UInt64;
    case ktFloat: return TNumber::Double;
    default: return TNumber::None;
    }
}

TNumber NumberOfType(const TPascalType* Type) {
    if (Type == nullptr) return TNumber::None;
    if (SameTextAscii(Type->Name(), "Single")) return TNumber::Single;
    if (SameTextAscii(Type->Name(), "Extended")) return TNumber::Extended;
    return NumberOfKind(Type->PasTypeKind());
}

// The overload two arguments choose: a real where either is, the widest;
// of integers the one that holds both (an Integer and a Cardinal an Int64).
TNumber Wider(TNumber A, TNumber B) {
    if (A == TNumber::None || B == TNumber::None) return TNumber::None;
    if (IsReal(A) || IsReal(B)) return std::max(IsReal(A) ? A : TNumber::Single, IsReal(B) ? B : TNumber::Single);
    if (A == B) return A;
    if (A == TNumber::UInt64 || B == TNumber::UInt64)
        return A == TNumber::Cardinal || B == TNumber::Cardinal ? TNumber::UInt64 : TNumber::Int64;
    return TNumber::Int64;
}

TBasicType BasicOf(TNumber N) {
    switch (N) {
    case TNumber::Cardinal: return btCardinal;
    case TNumber::Int64: return btInt64;
    case TNumber::UInt64: return btUInt64;
    case TNumber::Single: return btSingle;
    case TNumber::Double: return btDouble;
    case TNumber::Extended: return btExtended;
    default: return btInteger;
    }
}

}  // namespace

TPascalType* TCodeParser::MinMaxResultType(std::string_view Name) {
    if ((!SameTextAscii(Name, "Min") && !SameTextAscii(Name, "Max")) || FContext->CurrToken() != toLeftPar ||
        !UsesUnitNamed("Math"))
        return nullptr;
    // Two arguments, each a literal, a signed literal or a name, then ")".
    TNumber numbers[2] = {TNumber::None, TNumber::None};
    bool small[2] = {false, false};  // an integer constant within an Integer's range
    int ahead = 0;
    for (int i = 0; i < 2; ++i) {
        TToken token = toNone;
        std::string text = FStatementBuf->PeekNextNoFill(token, ahead++);
        bool negated = false;
        if (token == toMinus || token == toPlus) {
            negated = token == toMinus;
            text = FStatementBuf->PeekNextNoFill(token, ahead++);
        }
        if (token == toInteger) {
            const TIntegerLiteralKind kind = ClassifyIntegerLiteral(text, negated);
            small[i] = kind <= TIntegerLiteralKind::Int32;
            numbers[i] = small[i] ? TNumber::Integer
                         : kind == TIntegerLiteralKind::UInt32 ? TNumber::Cardinal
                         : kind == TIntegerLiteralKind::Int64  ? TNumber::Int64
                                                               : TNumber::UInt64;
        } else if (token == toFloat) {
            numbers[i] = TNumber::Double;
        } else if (token == toSymbol && !negated) {
            const std::int32_t key = FRun.StringTable().GetKey(text);
            bool self = false;
            TAbsElement* found =
                key == -1 ? nullptr : FSymbolFinder->FindSymbol(key, self, &FWithStack, -1, false, false);
            if (found != nullptr && found->IsAbsBaseElement() && !found->IsSubprog() && !found->IsExactlyType()) {
                auto* element = static_cast<TAbsBaseElement*>(found);
                numbers[i] = element->PasType() != nullptr ? NumberOfType(element->PasType())
                                                           : NumberOfKind(element->TypeKind());
            }
        }
        if (numbers[i] == TNumber::None) return nullptr;
        FStatementBuf->PeekNextNoFill(token, ahead++);
        if (token != (i == 0 ? toComma : toRightPar)) return nullptr;
    }
    // A constant within an Integer's range fits every overload: the other
    // argument chooses.
    const TNumber chosen = small[0] && small[1] ? TNumber::Integer
                           : small[0]          ? numbers[1]
                           : small[1]          ? numbers[0]
                                               : Wider(numbers[0], numbers[1]);
    return chosen == TNumber::None ? nullptr : BasicType(FRun, BasicOf(chosen));
}

}  // namespace orl
