/*
 * Holds the overloaded calls being read as a stack, innermost last, each owning its parameters.
 * Pop hands ownership to the caller, or null when empty. Qualifier notes go to the innermost call
 * and are dropped when none is open.
 */
#include "parser/POverloa.h"

#include <cstdint>

namespace orl {

void TOverloadCallParam::AddObj(TAbsBaseElement* Obj, int RefIndex) {
    FSingleChar = false;
    FObjs.push_back(Obj);
    FObjsRefIndex.push_back(RefIndex);
}

// Values are kept as 64 bits plus a flag for decimals above Int64. Decimal 18446744073709551615 is
// stored as -1 with the flag set; the same bits in hexadecimal give -1 without it. Negative
// 9223372036854775808 is exactly Int64's minimum and is accepted.
void TOverloadCallParam::SetIntegerValue(const TIntegerLiteral& Literal, bool Negative) {
    const std::uint64_t magnitude = Literal.Magnitude;
    const bool beyondInt64 = Literal.Base == 10 && magnitude > static_cast<std::uint64_t>(INT64_MAX) &&
                             !(Negative && magnitude == std::uint64_t{1} << 63);
    if (beyondInt64 && Negative) return;  // below Int64's range: no value the compiler takes
    // Negating in unsigned arithmetic wraps instead of overflowing, which the minimum value needs.
    FIntValue = static_cast<std::int64_t>(Negative ? 0 - magnitude : magnitude);
    FUnsignedValue = beyondInt64;
}

TOverloadCallParam* TOverloadCall::AddParam(const TLoc& Location) {
    FParams.push_back(std::make_unique<TOverloadCallParam>(Location));
    return FParams.back().get();
}

std::unique_ptr<TOverloadCall> TOverloadCallsStack::Pop() {
    if (FCalls.empty()) return nullptr;
    std::unique_ptr<TOverloadCall> call = std::move(FCalls.back());
    FCalls.pop_back();
    return call;
}

bool TOverloadCallsStack::ExistsCall(const TAbsSubprog* Sub, const TAbsSubprog* Caller) const {
    for (auto it = FCalls.rbegin(); it != FCalls.rend(); ++it)
        if ((*it)->CalledSub() == Sub && (*it)->CalledBySub() == Caller) return true;
    return false;
}

// Stricter than ExistsCall: the same caller may call the same routine twice, and location and
// column tell these calls apart.
bool TOverloadCallsStack::ExistsCallAt(const TAbsSubprog* Sub, const TAbsSubprog* Caller, const TLoc& Loc,
                                       std::uint16_t Column) const {
    for (auto it = FCalls.rbegin(); it != FCalls.rend(); ++it)
        if ((*it)->CalledSub() == Sub && (*it)->CalledBySub() == Caller && (*it)->Location() == Loc &&
            (*it)->Column() == Column)
            return true;
    return false;
}

void TOverloadCallsStack::PushCall(TAbsSubprog* Sub, TAbsSubprog* Caller, const TLoc& Loc, std::uint16_t Column) {
    Push(std::make_unique<TOverloadCall>(Sub, Caller, Loc, Column));
}

void TOverloadCallsStack::NoteQualifier(TAbsBaseElement* Qualifier, int RefIndex) {
    if (!FCalls.empty()) FCalls.back()->SetQualifier(Qualifier, RefIndex);
}

void TOverloadCallsStack::NoteUnitQualified() {
    if (!FCalls.empty()) FCalls.back()->SetUnitQualified();
}

}  // namespace orl
