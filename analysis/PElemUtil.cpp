/*
 * Small lookups over the model's identifier lists and a range test for ordinal values. The lookups
 * scan linearly, skip null entries and return borrowed elements, or null when nothing matches.
 */
#include "analysis/PElemUtil.h"

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"

namespace orl {

TAbsElement* FindElementContainingLoc(const TLoc& Loc) {
    if (AnalysisGlobals == nullptr) return nullptr;
    TIdentifierLists& ids = AnalysisGlobals->AllIds();
    // The order decides when several elements contain the location: routines are tried before
    // types, and variables come last.
    for (const TIdList* list : {ids.ProcsList.get(), ids.FuncsList.get(), ids.ModuleBlocksList.get(),
                                ids.StrucProcsList.get(), ids.StrucFuncsList.get(), ids.ConstructorsList.get(),
                                ids.DestructorsList.get(), ids.TypesList.get(), ids.VarsList.get()})
        for (TAbsElement* e : list->Items())
            if (e != nullptr && e->LocWithin(Loc)) return e;
    return nullptr;
}

TAbsElement* FindSameNameInModule(const TIdList& List, const TAbsElement* E) {
    if (E == nullptr) return nullptr;
    // Equal name key and equal module are required; E itself is returned if the list reaches it
    // first.
    for (TAbsElement* x : List.Items())
        if (x != nullptr && x->NameKey() == E->NameKey() && x->ModuleIndex() == E->ModuleIndex()) return x;
    return nullptr;
}

bool FindNamesakeInModule(const TAbsElement* E, const TIdList& List, TAbsElement*& Found) {
    Found = FindSameNameInModule(List, E);
    return Found != nullptr;
}

// 200 is out of range for ktInt8 but fits ktUInt8. For ktUInt64 only negatives fail, since a
// signed 64-bit value cannot exceed its upper bound; kinds not listed are never out of range.
bool OrdinalOutOfRange(std::int64_t Value, TPascalKindOfType Kind) {
    switch (Kind) {
    case ktInt8: return Value < -128 || Value > 127;
    case ktInt16: return Value < -32768 || Value > 32767;
    case ktInt32: return Value < -2147483648LL || Value > 2147483647LL;
    case ktUInt8: return Value < 0 || Value > 255;
    case ktUInt16: return Value < 0 || Value > 65535;
    case ktUInt32: return Value < 0 || Value > 4294967295LL;
    case ktUInt64: return Value < 0;
    default: return false;
    }
}

}  // namespace orl

