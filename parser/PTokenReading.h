#pragma once
// The part of an expression climb's context that the parser's readers share:
// they read tokens for what the tokens do (bindings, a value's text), not to
// compute a value, so a part's value is only whether anything was read, and
// joining parts adds nothing.

#include <utility>

#include "parser/PContext.h"

namespace orl {

class TTokenReading {
public:
    using TValue = bool;  // whether anything was read
    using TMark = int;

    TMark Mark() const { return 0; }
    bool Prefixed(int, bool, TMark) { return true; }
    bool Combine(int, bool, bool, TMark) { return true; }
    void ChainedRelation() {}
    void Nest() {}
    void Unnest() {}
};

// The range operator's rule of every context that reads ranges: a range
// whose lower bound ends in a name has its upper bound named in the scope
// the lower one was, not as a member of the type the lower one left
// (xwAdd..xwRemove with constants of this unit named as values of another
// unit's enumeration, Limits(0).Lo..K2 with K2 a field of the record too).
class TRangeSteering {
public:
    // After a name of an operand that began where the steering stood at
    // SteersBefore: whether the name ends a range's lower bound.
    void NameRead(const TParserContext& Ctx, int SteersBefore) {
        FLowerSteers = Ctx.CurrToken() == toDoubleDot ? SteersBefore : -1;
    }
    // At "..": the steering back where it stood before the lower bound;
    // whether that ended in a name.
    bool TakeRange(TParserContext& Ctx) {
        if (FLowerSteers < 0) return false;
        Ctx.PopSteersTo(std::exchange(FLowerSteers, -1));
        return true;
    }

private:
    // Where the steering stood before a name that ended at "..".
    int FLowerSteers = -1;
};

}  // namespace orl
