/*
 * Collects the locals of a routine being parsed, and gives its result symbol a type through the
 * symbol finder.
 */
#include "parser/PCodSub.h"

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PKnownNameKeys.h"
#include "parser/PSymbolFinder.h"

namespace orl {

void TCurrentSubProg::AddPendingLocalSymbol(void* Obj) {
    FPendingLocals->Add(Obj);
    // TParserContext::PopLocals passes this count to the symbol finder, so it must rise with each
    // symbol added.
    ++FNumLocalsAdded;
}

void TCurrentSubProg::SetTypeForResult(TPascalType* Typ, TSymbolFinder& SymbolFinder) {
    bool isSelf = false;
    const std::int32_t resultKey = KnownKey(SymbolFinder.Run(), TKnownName::Result);
    TAbsElement* found = SymbolFinder.FindSymbol(resultKey, isSelf, nullptr, -1, false, false);
    if (found != nullptr && found->IsAbsBaseElement()) static_cast<TAbsBaseElement*>(found)->SetPasType(Typ);
}

}  // namespace orl
