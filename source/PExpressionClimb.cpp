/*
 * Sorts an operator token, or a symbol's keyword kind, into the precedence level that
 * TExpressionClimb compares with its lowest allowed one.
 */
#include "source/PExpressionClimb.h"

namespace orl {

TOperatorLevel BinaryLevelOf(TToken Token, TCodeKind Kind) {
    switch (Token) {
    case toEquals: case toLeftChevron: case toRightChevron:
        return TOperatorLevel::Relational;
    case toPlus: case toMinus:
        return TOperatorLevel::Additive;
    case toMultiply: case toDiv:
        return TOperatorLevel::Multiplicative;
    case toSymbol:
        switch (Kind) {
        case sIn: case sIs: return TOperatorLevel::Relational;
        case sOr: case sXor: return TOperatorLevel::Additive;
        // In "a or b and c" the right operand of "or" climbs from Multiplicative, so it takes "b
        // and c" whole.
        case sAnd: case sAs: case sDiv: case sMod: case sShl: case sShr: return TOperatorLevel::Multiplicative;
        default: return TOperatorLevel::None;
        }
    // None is the level at which Expression stops climbing.
    default:
        return TOperatorLevel::None;
    }
}

}  // namespace orl
