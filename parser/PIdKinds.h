#pragma once
// What a caller expects a designator's first name to be: a set of
// identifier kinds. Only two sets change how a name is resolved: a type
// alone (a type is expected; an unknown name becomes a placeholder type) and
// a constant with a record field (the field name of a record constant).

#include <cstdint>
#include <initializer_list>

#include "model/PGlobals_Model.h"

namespace orl {

class TIdKinds {
public:
    constexpr TIdKinds() = default;
    constexpr TIdKinds(std::initializer_list<TPascalIdKind> Kinds) {
        for (TPascalIdKind k : Kinds) FBits |= std::uint64_t{1} << k;
    }
    constexpr bool Has(TPascalIdKind k) const { return (FBits >> k) & 1u; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr bool IsTypeOnly() const { return FBits == (std::uint64_t{1} << ikType); }
    constexpr bool IsRecordConstField() const {
        return FBits == ((std::uint64_t{1} << ikConst) | (std::uint64_t{1} << ikRecordField));
    }
    friend constexpr bool operator==(TIdKinds a, TIdKinds b) { return a.FBits == b.FBits; }

private:
    std::uint64_t FBits = 0;
};

}  // namespace orl
