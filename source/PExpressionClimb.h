#pragma once
// The one precedence climb of Pascal expressions. Whoever reads an
// expression (a $IF condition, a constant's value, a case label, a bound,
// a statement's expression) climbs these levels; what an operand is, what
// a value is, whether it is computed and where the expression stops is the
// reader's context's:
//
//   range (..), where the context has ranges: a set's element, a case
//   label, a bound
//     < relational (= <> < <= > >= in is)
//     < additive (+ - or xor)
//     < multiplicative (* / div mod and shl shr as)
//     < unary (not - + @)
//
// A context is a class with
//   using TValue = ...;                      what an expression gives
//   using TMark = ...;                       where a part of it begins
//   TMark Mark();
//   TOperatorLevel BinaryLevel();            of the operator at hand; None
//                                            where the expression ends
//                                            (Range only where the context
//                                            reads ranges)
//   TOp TakeBinary();                        reads that operator
//   bool TakePrefix(TOp& Op);                reads a sign, not or @ at hand
//   TValue Operand(TMark Begin);             a primary with its selectors;
//                                            a parenthesised one climbs anew
//   TValue Prefixed(TOp Op, TValue V, TMark Begin);
//   TValue Combine(TOp Op, TValue L, TValue R, TMark Begin);
//   void ChainedRelation();                  a = b = c met
//   void Nest(); void Unnest();              around every nested level: an
//                                            expression, an operand under a
//                                            prefix
// TOp is any type of the context's choosing, the same for both Takes.

#include <cstdint>
#include <utility>

#include "source/PGlobals.h"

namespace orl {

enum class TOperatorLevel : std::uint8_t { None, Range, Relational, Additive, Multiplicative };

// The level of a binary operator of the code's tokens: a symbol, or a
// reserved word of the kind given. "<" and ">" are relational whatever
// follows them ("<=", "<>", ">=" come as two tokens). ".." is none of
// these: a context that reads ranges says so itself. Asked at every
// operand, so inline.
inline TOperatorLevel BinaryLevelOf(TToken Token, TCodeKind Kind) {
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
        case sAnd: case sAs: case sDiv: case sMod: case sShl: case sShr: return TOperatorLevel::Multiplicative;
        default: return TOperatorLevel::None;
        }
    default:
        return TOperatorLevel::None;
    }
}

template <class TContext>
class TExpressionClimb {
public:
    using TValue = typename TContext::TValue;

    explicit TExpressionClimb(TContext& Context) : FContext(Context) {}

    // An expression whose operators all bind at least as tightly as Lowest.
    TValue Expression(TOperatorLevel Lowest = TOperatorLevel::Range) {
        FContext.Nest();
        const auto begin = FContext.Mark();
        TValue left = Unary();
        for (;;) {
            const TOperatorLevel level = FContext.BinaryLevel();
            if (level == TOperatorLevel::None || level < Lowest) break;
            auto op = FContext.TakeBinary();
            // Left-associative: the right operand holds only what binds more
            // tightly.
            TValue right = level == TOperatorLevel::Multiplicative
                               ? Unary()
                               : Expression(static_cast<TOperatorLevel>(static_cast<int>(level) + 1));
            left = FContext.Combine(op, std::move(left), std::move(right), begin);
            if (level == TOperatorLevel::Relational && FContext.BinaryLevel() == TOperatorLevel::Relational)
                FContext.ChainedRelation();
        }
        FContext.Unnest();
        return left;
    }

private:
    TValue Unary() {
        const auto begin = FContext.Mark();
        decltype(FContext.TakeBinary()) op{};
        if (!FContext.TakePrefix(op)) return FContext.Operand(begin);
        FContext.Nest();
        TValue operand = Unary();
        FContext.Unnest();
        return FContext.Prefixed(op, std::move(operand), begin);
    }

    TContext& FContext;
};

// The expression at hand, read with Context.
template <class TContext>
typename TContext::TValue ClimbExpression(TContext& Context,
                                          TOperatorLevel Lowest = TOperatorLevel::Range) {
    return TExpressionClimb<TContext>(Context).Expression(Lowest);
}

}  // namespace orl
