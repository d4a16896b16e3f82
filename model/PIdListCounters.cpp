/*
 * Counts the elements of an identifier list that satisfy a rule chosen by a counter. The rules and
 * the names are expanded from the same macro list as the TIdCounter enum, so a counter's value
 * indexes both tables. A count walks the list and tests each element for declaration, scope,
 * attribute, parameter mode, type kind and usage, and one failed test rejects it.
 */
#include "model/PIdListCounters.h"

#include "model/PCodElem.h"
#include "model/PIdList.h"

namespace orl {

namespace {

// Row order must follow TIdCounter. NumUnused, for example, is the fifth row, so its value 4
// selects {Any, Unused, None, efNone, 0}.
constexpr TCounterRule kRules[] = {
#define ORL_COUNTER_RULE(Name, S, U, A, P, K) \
    TCounterRule{TCountScope::S, TCountUse::U, TCountAttr::A, P, static_cast<uint64_t>(K)},
    ORL_ID_COUNTERS(ORL_COUNTER_RULE)
#undef ORL_COUNTER_RULE
};

constexpr const char* kNames[] = {
#define ORL_COUNTER_NAME(Name, S, U, A, P, K) #Name,
    ORL_ID_COUNTERS(ORL_COUNTER_NAME)
#undef ORL_COUNTER_NAME
};

struct TUsage {
    int Reads = 0;
    int Sets = 0;
    int UnkParams = 0;
    bool VariableLike = false;
};

// An element that is not variable-like keeps zero Sets and UnkParams, and one outside
// TAbsBaseElement zero Reads as well, so such an element passes every usage test.
TUsage UsageOf(const TAbsElement* Elem) {
    TUsage U;
    if (const auto* Base = ElemCast<TAbsBaseElement>(Elem)) U.Reads = Base->NumReads();
    if (const auto* Var = ElemCast<TAbsPascalVariable>(Elem)) {
        U.VariableLike = true;
        U.Sets = Var->NumSet();
        U.UnkParams = Var->NumUnkParam();
    }
    return U;
}

// Global covers interfaced and module-global elements together, so an interfaced element counts in
// both the Global and the Interfaced rows.
bool ScopeMatches(const TAbsElement* Elem, TCountScope Scope) {
    const TElementFlags S = Elem->Flags().GetGroup(ScopeGroup);
    switch (Scope) {
    case TCountScope::Any: return true;
    case TCountScope::Global: return S == efInterfaced_Scope || S == efModuleGlobal_Scope;
    case TCountScope::Interfaced: return S == efInterfaced_Scope;
    case TCountScope::Local: return S == efLocal_Scope;
    case TCountScope::ModuleGlobal: return S == efModuleGlobal_Scope;
    }
    return false;
}

// A variable with 0 reads, 2 sets and 0 untyped passes meets NoReads and NoReadsNoUnkParam, but
// not Unused, Unreferenced or NoReadsNoSet.
bool UseMatches(const TAbsElement* Elem, TCountUse Use) {
    if (Use == TCountUse::Any) return true;
    const TUsage U = UsageOf(Elem);
    switch (Use) {
    case TCountUse::Unused: return U.Reads == 0 && (!U.VariableLike || (U.Sets == 0 && U.UnkParams == 0));
    case TCountUse::Unreferenced: return U.Reads == 0 && U.Sets == 0 && U.UnkParams == 0;
    case TCountUse::NoReads: return U.Reads == 0;
    case TCountUse::NoReadsNoSet: return U.Reads == 0 && U.Sets == 0;
    case TCountUse::NoReadsNoUnkParam: return U.Reads == 0 && U.UnkParams == 0;
    default: return true;
    }
}

// Takes the kind test as a member pointer, so the owner attributes share the null checks. An
// element without an owner matches none of them.
bool OwnerMatches(const TAbsElement* Elem, bool (TAbsElement::*Test)() const) {
    const auto* Base = ElemCast<TAbsBaseElement>(Elem);
    return Base != nullptr && Base->Owner() != nullptr && (Base->Owner()->*Test)();
}

bool AttrMatches(const TAbsElement* Elem, TCountAttr Attr) {
    switch (Attr) {
    case TCountAttr::None: return true;
    case TCountAttr::TypedConst: return Elem->HasFlag(efTypedConstant);
    case TCountAttr::ResourceString: return Elem->HasFlag(efIsResourceString);
    case TCountAttr::ThreadVar: return Elem->HasFlag(efIsThreadVar);
    case TCountAttr::Absolute: return Elem->HasDirective(pdAbsolute);
    case TCountAttr::OwnerIsClass: return OwnerMatches(Elem, &TAbsElement::IsClass);
    case TCountAttr::OwnerIsDIntf: return OwnerMatches(Elem, &TAbsElement::IsDispInterface);
    case TCountAttr::OwnerIsIntf: return OwnerMatches(Elem, &TAbsElement::IsInterface);
    case TCountAttr::OwnerIsRecord: return OwnerMatches(Elem, &TAbsElement::IsRecord);
    case TCountAttr::OwnerIsObject: return OwnerMatches(Elem, &TAbsElement::IsOldObject);
    }
    return false;
}

}  // namespace

// The value is not range-checked: it must be one of the enumerators.
const TCounterRule& IdCounterRule(TIdCounter Counter) { return kRules[static_cast<size_t>(Counter)]; }
const char* IdCounterName(TIdCounter Counter) { return kNames[static_cast<size_t>(Counter)]; }

bool IdCounterMatches(const TAbsElement* Elem, const TCounterRule& Rule) {
    if (Elem == nullptr || !Elem->Declared()) return false;
    if (!ScopeMatches(Elem, Rule.Scope) || !AttrMatches(Elem, Rule.Attr)) return false;
    // The mode must be equal, so a const parameter does not count as an untyped const one.
    if (Rule.ParamMode != efNone) {
        const auto* Param = ElemCast<TPascalParameter>(Elem);
        if (Param == nullptr || Param->ParamType() != Rule.ParamMode) return false;
    }
    // The mask may allow several kinds: the Pointer rows accept ktPAnsiChar, ktPointer and
    // ktPWideChar. Masks of different rows may overlap, as ktInterface is in both Simple and
    // Interface, so the rows do not add up to a total.
    if (Rule.Kinds != 0 && (Rule.Kinds & KindBit(Elem->TypeKind())) == 0) return false;
    return UseMatches(Elem, Rule.Use);
}

int CountIdList(const TIdList& List, TIdCounter Counter) {
    const TCounterRule& Rule = IdCounterRule(Counter);
    const int N = List.NumItems();
    int Count = 0;
    for (int I = 0; I < N; ++I)
        if (IdCounterMatches(List.Item(I), Rule)) ++Count;
    return Count;
}

// Defined here because the header only forward-declares TIdList.
int TIdListCounters::NumItems() const { return FList.NumItems(); }

}  // namespace orl
