// The symbol finder's entry points: what one name denotes, the local
// symbols of a scope, forward and implemented routines, generic instances.
// Its steps of one name and the lookups they make are files of their own.

#include "parser/PSymbolFinder.h"
#include "parser/PSymbolFinder_Types.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "foundation/StringList.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PUtilSub.h"
#include "parser/PAbsPars.h"
#include "parser/PContext.h"
#include "parser/PNameKeys.h"
#include "parser/PWithStk.h"

namespace orl {
namespace {

using namespace symbol_finder;

TAbsBaseElement* AsBase(TAbsElement* E) {
    return E != nullptr && E->IsAbsBaseElement() ? static_cast<TAbsBaseElement*>(E) : nullptr;
}

}  // namespace

TSymbolFinder::TSymbolFinder(TParserContext& Context, TRefRegistrator* RefRegistrator)
    : FContext(Context), FRefRegistrator(RefRegistrator), FSymbolTable(Context.Run()) {}

void TSymbolFinder::AddSymbolsFromUsesList(const TStringList& UsesList) {
    FSymbolTable.AddFromUsesList(UsesList);
    for (int i = 0; i < UsesList.Count(); ++i) {
        FUsesList.push_back(static_cast<TModIndex>(reinterpret_cast<std::intptr_t>(UsesList.GetObject(i))));
        FUsesPlaces.Add(FUsesList.back());
    }
}

void TSymbolFinder::PushPendingLocalSymbols() {
    if (FContext.CurrScope() != efLocal_Scope) return;
    TCurrentSubProg* top = FContext.TopSubProg();
    if (top == nullptr || !top->PendingLocals()->AnyItems()) return;
    const IVirList& pending = top->PendingLocals();
    for (std::int64_t i = 0; i < pending->Count(); ++i)
        FSymbolTable.AddLocalSymbol(static_cast<TAbsElement*>(pending->GetListValue(i)));
    pending->Clear();
}

void TSymbolFinder::PopLocalSymbols(int NumToPop) {
    PushPendingLocalSymbols();
    FSymbolTable.PopLocalSymbols(NumToPop);
}

TPascalType* TSymbolFinder::FindStrucTuredType(std::int32_t NameKey) const {
    TAbsElement* e = FSymbolTable.GetSymbol(NameKey);
    // Another element of that name is no type: "not found", not a failure.
    return e != nullptr && e->IsExactlyType() ? static_cast<TPascalType*>(e) : nullptr;
}



TAbsBaseElement* TSymbolFinder::ExistsGenericInstance(const TAbsBaseElement& Template,
                                                      const std::vector<TAbsBaseElement*>& TypeArgs) const {
    const std::int32_t key =
        ExistingKey(Run().StringTable(), TAbsBaseElement::GetGenericInstanceFullName(Template, TypeArgs));
    if (key == -1) return nullptr;
    TAbsBaseElement* named = AsBase(FSymbolTable.GetSymbol(key));
    // The instance of another generic of the name (Map<TObject> of two
    // classes) is not this one's: this one's is looked for among those made.
    const TAbsBaseElement* origin = Template.GenericParams() != nullptr ? &Template : Template.BaseGenericType();
    if (named == nullptr || origin == nullptr || !Template.HasSource() || named->BaseGenericType() == origin)
        return named;
    TIdentifierLists& ids = Run().AllIds();
    TIdList* list = Template.IsSubprog() ? SubprogKindList(static_cast<const TAbsSubprog*>(&Template), ids)
                    : Template.IsExactlyType() ? ids.TypesList.get()
                                               : nullptr;
    const TIdPositions* sameName = list != nullptr ? list->PositionsWithKey(key) : nullptr;
    if (sameName == nullptr) return nullptr;
    for (auto it = sameName->rbegin(); it != sameName->rend(); ++it)
        if (auto* made = ElemCast<TAbsBaseElement>(list->Item(*it)); made != nullptr && made->BaseGenericType() == origin)
            return made;
    return nullptr;
}


namespace {

// The last forward routine of CurrSub named Name among the entries at the end
// of the list that belong to CurrSub's module. Only the entries of the name
// are looked at, newest first, up to the first of another module; the run of
// entries after a match is checked only when there is one, so many local
// routines cost no walk each.
template <class T>
T* FindLocalForward(TIdList& List, const TStringTable& Names, const std::string& Name, const TAbsSubprog* CurrSub) {
    if (CurrSub == nullptr) return nullptr;
    const int32_t key = Names.GetKey(Name);
    if (key == -1) return nullptr;
    const TIdPositions* sameName = List.PositionsWithKey(key);
    if (sameName == nullptr) return nullptr;
    const TModIndex module = CurrSub->GetModuleIndex();
    for (auto it = sameName->rbegin(); it != sameName->rend(); ++it) {
        auto* sub = static_cast<TAbsSubprog*>(List.Item(*it));
        if (sub->GetModuleIndex() != module) return nullptr;
        if (!sub->IsForward() || sub->SubProgOwner() != CurrSub) continue;
        for (int i = List.NumItems() - 1; i > *it; --i) {
            const TAbsElement* e = List.Item(i);
            if (e != nullptr && e->GetModuleIndex() != module) return nullptr;
        }
        return static_cast<T*>(sub);
    }
    return nullptr;
}

}  // namespace

TPascalFunction* TSymbolFinder::FindLocalForwardFunc(const std::string& Name, const TAbsSubprog* CurrSub) const {
    return FindLocalForward<TPascalFunction>(*Run().AllIds().FuncsList, Run().StringTable(), Name, CurrSub);
}

TPascalProcedure* TSymbolFinder::FindLocalForwardProc(const std::string& Name, const TAbsSubprog* CurrSub) const {
    return FindLocalForward<TPascalProcedure>(*Run().AllIds().ProcsList, Run().StringTable(), Name, CurrSub);
}

TAbsSubprog* TSymbolFinder::FindImplementedMethod(std::int32_t NameKey, TPascalIdKind Kind, const TPascalType* Owner,
                                                  int NumGenParameters, bool ForceIsClassMethod) const {
    if (NumGenParameters != 0 && NameKey >= 0)
        NameKey = ExistingKey(Run().StringTable(),
                              Run().StringTable().GetString(NameKey) + "<" + std::to_string(NumGenParameters) + ">");
    if (NameKey == -1 || Owner == nullptr) return nullptr;
    auto asSub = [](TAbsBaseElement* e) {
        return e != nullptr && e->IsSubprog() ? static_cast<TAbsSubprog*>(e) : nullptr;
    };
    if (TAbsSubprog* found = asSub(Owner->GetImplementedMethod(NameKey, Kind, ForceIsClassMethod))) return found;
    for (TAbsElement* e : Run().AllIds().TypesList->Items()) {
        if (e == nullptr || e == Owner || !e->IsExactlyType()) continue;
        if (!Owner->IsTypeAlias(static_cast<TAbsTypedElement*>(e))) continue;
        return asSub(static_cast<TPascalType*>(e)->GetImplementedMethod(NameKey, Kind, ForceIsClassMethod));
    }
    return nullptr;
}

TAbsSubprog* TSymbolFinder::FindImplementedSub(std::int32_t NameKey, TPascalIdKind /*Kind*/, TModIndex ModIndex) {
    bool isSelf = false;
    TAbsElement* found = FindSymbol(NameKey, isSelf, nullptr, -1, false, false);
    if (found == nullptr || !found->IsSubprog() || found->GetModuleIndex() != ModIndex) return nullptr;
    // An overload declared forward here stands for its group: the heading's
    // parameters tell which of them it implements, or that it is another.
    const auto* sub = static_cast<TAbsSubprog*>(found);
    if (found->IsImplemented() && !found->IsInterfaced() && !(sub->IsForward() && sub->IsOverloaded())) return nullptr;
    return static_cast<TAbsSubprog*>(found);
}

// What one name denotes where it stands: the steps in their order, each
// deciding or passing on to the next (PSymbolFinder_Steps.cpp).
TAbsElement* TSymbolFinder::FindSymbol(std::int32_t NameKey, bool& IsSelf, const TWithStack* WithStack,
                                       TModIndex ForceModIndex, bool ForceSymbolTableUse, bool ForceIsType) {
    if (NameKey == -1) return FinalSteps(nullptr, NameKey, WithStack);
    IsSelf = false;
    if (const std::int32_t attributeKey = AttributeKey(NameKey); attributeKey != -1)
        if (TAbsElement* found =
                FindSymbol(attributeKey, IsSelf, WithStack, ForceModIndex, ForceSymbolTableUse, ForceIsType))
            return FinalSteps(found, NameKey, WithStack);
    if (const TFound found = FindByContext(NameKey, ForceModIndex)) return FinalSteps(*found, NameKey, WithStack);

    TLookup L{NameKey, WithStack, ForceSymbolTableUse,
              FContext.SubProgsStack().empty() ? nullptr : FContext.GetBottomSubprogsStack()->Sub()};
    if (const TFound found = FindInheritedOrSelf(L, IsSelf)) return FinalSteps(*found, NameKey, WithStack);
    TAbsElement* R = nullptr;
    L.Steer = FContext.CurrSteerType();
    // A property's names are its owner's members, save the arguments of a
    // generic type it names (TList<TObject>), which are the scope's types.
    L.AfterDot = FContext.PrevToken() == toDot || FContext.Prev2Token() == toDot;
    const bool dotted = FContext.CurrToken() == toDot || L.AfterDot ||
                        (FContext.InPropertyDeclaration() && !FContext.InMinorCodeType(mtInGenericsUse));
    // After X. a with object's type left steering is none of X's: X is of a
    // type nothing is known of (TComponentClass(K).Create inside with
    // Engine do, the class reference type outside the run).
    if (L.AfterDot && L.Steer != nullptr && FContext.CurrSteerTypePurpose() == puWithBlock &&
        !FContext.InPropertyDeclaration() && !FContext.InMinorCodeType(mtWithHeader))
        L.Steer = nullptr;
    // Inside a with statement the members of its objects come first, the
    // innermost object's first: a namesake around it never wins.
    if (WithStack != nullptr && WithStack->AnyOpened() && !L.AfterDot && !FContext.InPropertyDeclaration() &&
        !FContext.InMinorCodeType(mtInInherited))
        if (TAbsElement* member = FindOpenedMember(NameKey, L.CallingSub, *WithStack))
            return FinalSteps(member, NameKey, WithStack);
    if (const TFound found = dotted ? FindDotted(L, R) : FindAlone(L, R)) return FinalSteps(*found, NameKey, WithStack);

    if (ForceIsType && R != nullptr && R->IsExactlyType()) return FinalSteps(OwnTypeFirst(L, R), NameKey, WithStack);
    if (L.CallingSub == nullptr) return FinalSteps(R, NameKey, WithStack);
    return FinalSteps(FindInMethodScope(L, R, IsSelf), NameKey, WithStack);
}

}  // namespace orl
