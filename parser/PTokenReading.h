#pragma once
// The part of an expression climb's context that the parser's readers share:
// they read tokens for what the tokens do (bindings, a value's text), not to
// compute a value, so a part's value is only whether anything was read, and
// joining parts adds nothing.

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

}  // namespace orl
