#pragma once
// One routine being parsed: the routine (or module block) and the local
// symbols declared in it that the symbol finder has not taken over yet.

#include <cstdint>

#include "foundation/Virelan.List.h"

namespace orl {

class TAbsSubprog;
class TPascalType;
class TSymbolFinder;

class TCurrentSubProg {
public:
    explicit TCurrentSubProg(TAbsSubprog* AObj) : FSub(AObj), FPendingLocals(TVirList::Create(16)) {}

    TAbsSubprog* Sub() const { return FSub; }
    void SetSub(TAbsSubprog* Value) { FSub = Value; }
    std::int16_t NumLocalsAdded() const { return FNumLocalsAdded; }
    void SetNumLocalsAdded(std::int16_t Value) { FNumLocalsAdded = Value; }
    const IVirList& PendingLocals() const { return FPendingLocals; }
    void SetPendingLocals(IVirList Value) { FPendingLocals = std::move(Value); }

    void AddPendingLocalSymbol(void* Obj);
    // Gives the symbol "result" as it is visible now the type Typ (called when
    // a function's result type has been read).
    void SetTypeForResult(TPascalType* Typ, TSymbolFinder& SymbolFinder);

private:
    TAbsSubprog* FSub;
    std::int16_t FNumLocalsAdded = 0;
    IVirList FPendingLocals;
};

}  // namespace orl
