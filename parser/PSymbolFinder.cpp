#include "parser/PSymbolFinder.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "foundation/AsciiCase.h"
#include "foundation/StringList.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PInterfaceCalls.h"
#include "predefined/POutsideMembers.h"
#include "predefined/POutsideTypes.h"
#include "model/PKnownNameKeys.h"
#include "model/PModelServices.h"
#include "model/PUtilCla.h"
#include "model/PUtilSub.h"
#include "parser/PAbsPars.h"
#include "parser/PContext.h"
#include "parser/PGenericAncestors.h"
#include "parser/PParserServices.h"
#include "parser/PRefRegistrator.h"
#include "parser/PStringTypes.h"
#include "parser/PWithStk.h"

namespace orl {
namespace {

// What the run's lookups of unit-qualified names (Unit.Name) have walked.
struct TQualifiedLookupCost {
    // Walks of all the searched lists after which their indexes answer.
    static constexpr std::size_t kWalksBeforeIndex = 16;
    std::size_t Walked = 0;  // the entries of the walked lists, each walk counted whole
    bool Indexed = false;
};

// The key of a text that is already interned; -1 otherwise (nothing is added).
std::int32_t ExistingKey(const TStringTable& Names, const std::string& Text) {
    return Names.GetKey(AsciiLowerCase(Text));
}

bool IsFieldOrProperty(const TAbsBaseElement* E) {
    return E->IsExactlyField() || E->IsExactlyProperty();
}

TAbsBaseElement* AsBase(TAbsElement* E) {
    return E != nullptr && E->IsAbsBaseElement() ? static_cast<TAbsBaseElement*>(E) : nullptr;
}

}  // namespace

TSymbolFinder::TSymbolFinder(TParserContext& Context, TRefRegistrator* RefRegistrator)
    : FContext(Context), FRefRegistrator(RefRegistrator), FSymbolTable(Context.Run()) {}

TAnalysisGlobals& TSymbolFinder::Run() const { return FContext.Run(); }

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

TPascalType* TSymbolFinder::FindInnerType(std::int32_t NameKey, const TPascalType* Owner) const {
    for (const TPascalType* owner = Owner; owner != nullptr; owner = owner->NestedOuter()) {
        TAbsBaseElement* member = owner->GetTypeMember(NameKey, nullptr, &FUsesList, true, -1, false);
        if (member != nullptr && member->IsExactlyType()) return static_cast<TPascalType*>(member);
    }
    return nullptr;
}

TAbsBaseElement* TSymbolFinder::FindInnerTypeOrConstant(std::int32_t NameKey, const TPascalType* Owner) const {
    for (const TPascalType* owner = Owner; owner != nullptr; owner = owner->NestedOuter()) {
        TAbsBaseElement* member = owner->GetTypeMember(NameKey, nullptr, &FUsesList, true, -1, false);
        if (member != nullptr && (member->IsExactlyType() || member->IsExactlyConstant())) return member;
    }
    return nullptr;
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

TPascalFieldInstance* TSymbolFinder::CreateFieldInstance(TPascalField* Field, TAbsPascalVariable* StrucVar) {
    TPascalFieldInstance* instance = Field->CreateFieldInstance(StrucVar);
    if (instance != nullptr && FRefRegistrator != nullptr)
        FRefRegistrator->RegDeclarationBegins(instance, FContext.Location());
    return instance;
}

TPascalPropertyInstance* TSymbolFinder::CreatePropertyInstance(TAbsBaseElement* Prop, TAbsPascalVariable* StrucVar) {
    if (Prop == nullptr || !Prop->IsExactlyProperty()) return nullptr;
    TPascalPropertyInstance* instance = static_cast<TPascalProperty*>(Prop)->CreatePropertyInstance(StrucVar);
    if (instance == nullptr) return nullptr;
    if (FRefRegistrator != nullptr) FRefRegistrator->RegDeclarationBegins(instance, FContext.Location());
    Run().AllIds().PropertyInstancesList->AddId(instance);
    return instance;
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

int TSymbolFinder::NumArgsForMember() const {
    if (FContext.CurrToken() == toAssignment) return 0;
    // The name's own empty argument list read already ((X as T).F()(A), F
    // looked up once the brackets are read): a call of no arguments,
    // whatever the result is called with.
    if (FContext.PrevToken() == toRightPar && FContext.Prev2Token() == toLeftPar) return 0;
    return FContext.ExpectedNumCallParams();
}

bool TSymbolFinder::SteerTypeIsTypecasted() const {
    return FContext.AnySteerType() && FContext.CurrSteerTypePurpose() == puTypecasted;
}

namespace {

// The type whose members a with's entry I opens to names standing alone
// (FindWithTypeMember): its type, or that of the variable of the header
// (with P^ do, with R do: the record a pointer points to); nil when that
// is none or not a type of its own.
TPascalType* WithSearchedType(const TWithStack& WithStack, int I) {
    TAbsTypedElement* type = WithStack.PeekType(I);
    if (type == nullptr)
        if (TAbsBaseElement* item = WithStack.PeekItem(I); item != nullptr && item->IsAnyVariableKind()) {
            type = item->PasType();
            if (type != nullptr && type->PasTypeKind() == ktPointer && type->BaseType() != nullptr &&
                type->BaseType()->IsStructure())
                type = type->BaseType();
        }
    return type != nullptr && type->IsExactlyType() ? static_cast<TPascalType*>(type) : nullptr;
}

}  // namespace

TAbsElement* TSymbolFinder::FindMemberThroughWith(TAbsBaseElement* Member, const TWithStack& WithStack, bool& Stop) {
    TAbsElement* result = nullptr;
    if (WithLookup(WithStack)) {
        // The entries the walk below would stop at, outermost first: the
        // first variable of the member's owner's type, and the types (few)
        // looked at one by one up to it.
        const bool fieldOrProperty = IsFieldOrProperty(Member);
        int at = WithStack.Count();
        if (fieldOrProperty && Member->Owner() != nullptr && Member->Owner()->IsExactlyType())
            if (const std::vector<int>* variables =
                    FWithLookup.VariablesOf(static_cast<const TPascalType*>(Member->Owner())))
                at = variables->front();
        for (const int i : FWithLookup.TypeElements()) {
            if (i > at) break;
            TAbsBaseElement* element = WithStack.PeekTypecasted(i) ? WithStack.PeekType(i) : WithStack.PeekItem(i);
            TAbsBaseElement* item = WithStack.PeekItem(i);
            if (item != nullptr && item->Name() == "TValueHelper" && element->Name() == "TValueData") Stop = true;
            if (Member->IsExactlyField() && Member->Owner() == element) {
                if (item != nullptr && item->IsAnyVariableKind())
                    return CreateFieldInstance(static_cast<TPascalField*>(Member), static_cast<TAbsPascalVariable*>(item));
                return Member;
            }
            if (Member->IsExactlyProperty() && Member->Owner() != nullptr &&
                (Member->Owner() == element || IsAncestorOf(Member->Owner(), static_cast<TPascalType*>(element))))
                return Member;
        }
        if (at < WithStack.Count()) {
            auto* variable = static_cast<TAbsPascalVariable*>(
                WithStack.PeekTypecasted(at) ? WithStack.PeekType(at) : WithStack.PeekItem(at));
            if (Member->IsExactlyField()) return CreateFieldInstance(static_cast<TPascalField*>(Member), variable);
            return CreatePropertyInstance(Member, variable);
        }
        return fieldOrProperty && FWithLookup.LowestVariable() >= 0 ? Member : nullptr;
    }
    for (int i = 0; i < WithStack.Count(); ++i) {
        TAbsBaseElement* element = WithStack.PeekTypecasted(i) ? WithStack.PeekType(i) : WithStack.PeekItem(i);
        if (element == nullptr) continue;
        if (element->IsAnyVariableKind()) {
            if (!IsFieldOrProperty(Member)) continue;
            auto* variable = static_cast<TAbsPascalVariable*>(element);
            if (Member->Owner() != nullptr && Member->Owner() == element->BottomType()) {
                if (Member->IsExactlyField())
                    return CreateFieldInstance(static_cast<TPascalField*>(Member), variable);
                return CreatePropertyInstance(Member, variable);
            }
            result = Member;
        } else if (element->IsExactlyType()) {
            TAbsBaseElement* item = WithStack.PeekItem(i);
            if (item != nullptr && item->Name() == "TValueHelper" && element->Name() == "TValueData") Stop = true;
            if (Member->IsExactlyField() && Member->Owner() == element) {
                if (item != nullptr && item->IsAnyVariableKind())
                    return CreateFieldInstance(static_cast<TPascalField*>(Member),
                                               static_cast<TAbsPascalVariable*>(item));
                return Member;
            }
            // A property of the class cast to or of an ancestor (Self.Delay
            // in "with Source as TTree do").
            if (Member->IsExactlyProperty() && Member->Owner() != nullptr &&
                (Member->Owner() == element || IsAncestorOf(Member->Owner(), static_cast<TPascalType*>(element))))
                return Member;
        }
    }
    return result;
}

inline TAbsElement* TSymbolFinder::OverloadForCall(TAbsBaseElement* Member) const {
    if (Member == nullptr || !Member->IsSubprog() || !Member->IsOverloaded()) return Member;
    return FirstOverloadForCall(Member);
}

TAbsElement* TSymbolFinder::FindOpenedMember(std::int32_t NameKey, const TAbsSubprog* CallingSub,
                                             const TWithStack& WithStack) {
    // Of a with of many objects, only those whose type may have the member.
    const bool indexed = WithLookup(WithStack);
    if (indexed) FWithLookup.Opened(NameKey, FWithCandidates);
    const int count = indexed ? static_cast<int>(FWithCandidates.size()) : WithStack.Count();
    for (int n = 0; n < count; ++n) {
        const int i = indexed ? FWithCandidates[static_cast<std::size_t>(n)] : WithStack.Count() - 1 - n;
        TPascalType* type = WithStack.PeekOpened(i);
        if (type == nullptr) continue;
        TAbsBaseElement* member = type->GetTypeMember(NameKey, CallingSub, &FUsesList, true, NumArgsForMember(), false);
        if (member == nullptr) continue;
        if (TAbsElement* local = FSymbolTable.GetSymbol(NameKey); local != nullptr && local->IsLocal()) {
            const TLoc at = WithStack.PeekLocation(WithStack.Count() - 1 - i);
            const TLoc declared = local->DeclarationBeginsLoc();
            if (declared.Module == at.Module && declared.Line >= at.Line) return nullptr;
        }
        // The members of a variable named as it is are its instances.
        if (TAbsBaseElement* item = WithStack.PeekItem(i);
            item != nullptr && item->IsAnyVariableKind() && item->PasType() == type) {
            auto* variable = static_cast<TAbsPascalVariable*>(item);
            if (member->IsExactlyField()) {
                if (TAbsElement* existing = variable->GetFieldInstance(NameKey)) return existing;
                return CreateFieldInstance(static_cast<TPascalField*>(member), variable);
            }
            if (member->IsExactlyProperty()) {
                if (TAbsElement* existing = variable->GetPropertyInstance(NameKey)) return existing;
                return CreatePropertyInstance(member, variable);
            }
        }
        // Among overloads the one the arguments take, else the one named.
        if (TAbsElement* chosen = OverloadForCall(member)) return chosen;
        return member;
    }
    return nullptr;
}

TAbsElement* TSymbolFinder::FirstOverloadForCall(TAbsBaseElement* Member) const {
    const int numArgs = FContext.NumCallParams();
    auto* sub = static_cast<TAbsSubprog*>(Member);
    // The first of the candidates alone: a method of thousands of overloads
    // is not searched through for each of its calls.
    if (SubAcceptsNumArgs(sub, numArgs)) return sub;
    if (TAbsSubprog* first = FirstOverloadCandidate(Run(), sub, numArgs, sub->NumGenericArgs())) return first;
    // Named without arguments where none takes that few, it may be a
    // procedural value (Handler := Clicked): the target's type decides.
    if (numArgs == 0 && FContext.NextToken() != toLeftPar) return Member;
    return nullptr;
}

TPascalType* TSymbolFinder::HelpedOutsideAncestor(const TPascalType& Typ) {
    if (Run().StringTable().CaseSensitive()) return nullptr;
    std::string name(Typ.Name());
    for (int depth = 0; depth < 16; ++depth) {
        const std::string_view ancestor = OutsideAncestor(name);
        if (ancestor.empty()) return nullptr;
        name = std::string(ancestor);
        const std::int32_t key = ExistingKey(Run().StringTable(), name);
        if (key == -1) continue;
        TAbsElement* named = FSymbolTable.GetSymbol(key);
        if (named != nullptr && named->IsExactlyType() && !named->HasSource() &&
            static_cast<TPascalType*>(named)->HasHelpers())
            return static_cast<TPascalType*>(named);
        // An ancestor this unit never names (TStream of a TMemoryStream,
        // where the unit that named it first is not used here): the type a
        // helper of the run helps by that name stands for it.
        if (named == nullptr)
            if (const auto helpers = Run().OutsideTypeHelpers.find(key);
                helpers != Run().OutsideTypeHelpers.end() && !helpers->second.empty())
                if (TPascalType* helped = helpers->second.front()->Helps(); helped != nullptr && !helped->HasSource())
                    return helped;
    }
    return nullptr;
}

TPascalType* TSymbolFinder::HelpedOutsidePointerTarget(const TPascalType& Typ) const {
    if (Run().StringTable().CaseSensitive()) return nullptr;
    const TOutsideDeclaredType declared = OutsideDeclaredType(Typ.Name());
    if (declared.Form != TOutsideTypeForm::Pointer || declared.Target.empty()) return nullptr;
    const std::int32_t key = ExistingKey(Run().StringTable(), std::string(declared.Target));
    if (key == -1) return nullptr;
    TAbsElement* named = FSymbolTable.GetSymbol(key);
    if (named != nullptr && named->IsExactlyType() && !named->HasSource() &&
        static_cast<TPascalType*>(named)->HasHelpers())
        return static_cast<TPascalType*>(named);
    return nullptr;
}

TAbsElement* TSymbolFinder::FindTypeMember(std::int32_t NameKey, const TAbsSubprog* CallingSub, TPascalType* Typ,
                                           const TWithStack* WithStack, bool& Stop) {
    Stop = false;
    // A value of a generic parameter constrained to a class of the run has
    // that class's members (Item.Name in a method of TList<T: TItem>).
    if (TPascalType* constraint = ParamConstraint(Typ, CallingSub)) Typ = constraint;
    // A type known only by name has no members of its own, only those of
    // the helpers declared for it or, for a class of a unit not parsed, for
    // one of its ancestors there (TStreamHelper for a TMemoryStream).
    // A member the class declares itself, or an ancestor below the helped
    // one (TStringStream.ReadString), comes before the helper's.
    if (Typ != nullptr && Typ->IsExactlyType() && !Typ->HasSource() && !Typ->HasHelpers() && NameKey >= 0)
        if (TPascalType* helped = HelpedOutsideAncestor(*Typ)) {
            const std::string& name = Run().StringTable().GetString(NameKey);
            if (OutsideClassMember(Typ->Name(), name) != TOutsideMember::Member ||
                OutsideClassMember(helped->Name(), name) == TOutsideMember::Member)
                Typ = helped;
        }
    // A pointer type of a unit not parsed (PTypeInfo) selects the members
    // of the record it points to, which the compiler dereferences: those of
    // the helpers the run declares for that record (TTypeInfoHelper).
    if (Typ != nullptr && Typ->IsExactlyType() && !Typ->HasSource() && !Typ->HasHelpers())
        if (TPascalType* pointed = HelpedOutsidePointerTarget(*Typ)) Typ = pointed;
    if (Typ == nullptr || (!Typ->HasSource() && !Typ->HasHelpers())) return nullptr;
    if (!Typ->IsExactlyType()) {
        Stop = FContext.CurrToken() != toRightPar;
        return nullptr;
    }
    TAbsBaseElement* member =
        Typ->GetTypeMember(NameKey, CallingSub, &FUsesList, true, NumArgsForMember(), SteerTypeIsTypecasted());
    if (member == nullptr) {
        if (FInDFM) return nullptr;
        TToken next = toNone;
        FContext.PeekNextTokenNoFill(next, 0);
        int numGenerics = 0;
        if (next == toLeftChevron && FContext.PossibleGenericsUse(numGenerics, true) && NameKey >= 0) {
            const std::int32_t genericKey = ExistingKey(
                Run().StringTable(), Run().StringTable().GetString(NameKey) + "<" + std::to_string(numGenerics) + ">");
            if (genericKey != -1) return FindTypeMember(genericKey, CallingSub, Typ, WithStack, Stop);
        }
        return nullptr;
    }

    Stop = true;
    if (member->IsNestedType() || member->IsNestedConstant() || member->IsClassVar() || member->IsSubprog() ||
        member->IsExactlyConstant())
        return member;
    if (FContext.InPropertyDeclaration()) return member;

    TAbsBaseElement* lastFound = FContext.LastFound();
    if (Typ->IsStructure() && lastFound != nullptr && lastFound->IsAnyVariableKind()) {
        const TPascalType* varType = lastFound->PasType();
        const bool ofThisType = varType == Typ || static_cast<TAbsTypedElement*>(lastFound)->BaseType() == Typ ||
                                (varType != nullptr && varType->BaseType() == Typ);
        if (ofThisType) {
            auto* variable = static_cast<TAbsPascalVariable*>(lastFound);
            if (member->IsExactlyField()) {
                if (lastFound->IsExactlyField()) return member;
                if (TAbsElement* existing = variable->GetFieldInstance(NameKey)) return existing;
                return CreateFieldInstance(static_cast<TPascalField*>(member), variable);
            }
            if (member->IsExactlyProperty()) {
                if (lastFound->IsExactlyProperty()) return member;
                if (TAbsElement* existing = variable->GetPropertyInstance(NameKey)) return existing;
                return CreatePropertyInstance(member, variable);
            }
            return nullptr;
        }
    }
    if (WithStack != nullptr && WithStack->Count() > 0) {
        TAbsElement* through = FindMemberThroughWith(member, *WithStack, Stop);
        // After a dot the member is the selected type's even where no with
        // object holds it (Schemes[I].MarkerAttri inside "with T(X) do"),
        // also when it is resolved at the token after it, as the first name
        // after a call's result is (Ensured(Tag).Value inside "with
        // DefList do").
        if (through == nullptr && (FContext.PrevToken() == toDot || FContext.Prev2Token() == toDot)) return member;
        return through;
    }
    return member;
}

TAbsElement* TSymbolFinder::FindWithTypeMember(std::int32_t NameKey, const TAbsSubprog* CallingSub,
                                               const TWithStack& WithStack, bool& Stop) {
    // In "with T(X) do" the type opens its members to the statement, not to
    // X: an entry of a type still being cast to is passed over.
    auto beingCastTo = [&](const TAbsTypedElement* Type) {
        if (!FContext.AnyTypecast() || !FContext.InMinorCodeType(mtWithHeader)) return false;
        for (const TTypecast& t : FContext.TypecastStack().Items())
            if (t.Target == Type) return true;
        return false;
    };
    // Of a with of many objects, only those whose type may have the member:
    // the others would give nothing and leave Stop false. Not where a name
    // of generic arguments follows (a member of another key may be
    // meant) or a typecast in the header may pass one over.
    const auto genericsFollow = [&] {
        TToken next = toNone;
        FContext.PeekNextTokenNoFill(next, 0);
        return next == toLeftChevron;
    };
    if (!(FContext.AnyTypecast() && FContext.InMinorCodeType(mtWithHeader)) && WithLookup(WithStack) &&
        !genericsFollow()) {
        FWithLookup.Searched(NameKey, FWithCandidates);
        const int lowest = FWithLookup.LowestSearched();
        bool lowestAsked = false;
        for (const int i : FWithCandidates) {
            lowestAsked = lowestAsked || i == lowest;
            auto* type = const_cast<TPascalType*>(WithSearchedType(WithStack, i));
            if (TAbsElement* found = FindTypeMember(NameKey, CallingSub, type, &WithStack, Stop)) return found;
        }
        if (lowest >= 0 && !lowestAsked) Stop = false;
        return nullptr;
    }
    for (int i = WithStack.Count() - 1; i >= 0; --i) {
        TAbsTypedElement* type = WithSearchedType(WithStack, i);
        if (type == nullptr) continue;
        if (WithStack.PeekItem(i) == type && beingCastTo(type)) continue;
        if (TAbsElement* found = FindTypeMember(NameKey, CallingSub, static_cast<TPascalType*>(type), &WithStack, Stop))
            return found;
    }
    return nullptr;
}

TAbsElement* TSymbolFinder::FindSymbolInModule(std::int32_t NameKey, TModIndex ModIndex) const {
    TIdentifierLists& ids = Run().AllIds();
    // The lists are walked while that costs the run less than a few walks
    // of them all; from then on their name indexes answer (made once, then
    // kept by each append), so that a large run of many qualified names is
    // not quadratic and a small one pays no index.
    TQualifiedLookupCost& cost = Run().Parts().Get<TQualifiedLookupCost>();
    // What the module declares at its top, which its name qualifies: no
    // member of a type (a nested constant or type, a method, a class
    // variable), no local of a routine, no value of a scoped enumeration.
    const auto ofModule = [ModIndex](const TAbsElement* E) {
        if (E == nullptr || E->GetModuleIndex() != ModIndex) return false;
        if (E->IsLocal() || E->IsMethod() || E->IsNestedConstant() || E->IsNestedType() || E->IsClassVar())
            return false;
        return !E->IsExactlyConstant() || !static_cast<const TPascalConstant*>(E)->ScopedEnumValue();
    };
    auto findIn = [&](const TIdList& list) -> TAbsElement* {
        if (!cost.Indexed) {
            cost.Walked += list.Items().size();
            for (TAbsElement* e : list.Items())
                if (e != nullptr && e->NameKey() == NameKey && ofModule(e)) return e;
            return nullptr;
        }
        if (const TIdPositions* places = list.PositionsWithKey(NameKey))
            for (const int place : *places)
                if (TAbsElement* e = list.Item(place); ofModule(e)) return e;
        return nullptr;
    };
    if (!cost.Indexed) {
        std::size_t all = 0;
        for (const TIdList* list : {ids.ConstsList.get(), ids.TypesList.get(), ids.VarsList.get(),
                                    ids.FuncsList.get(), ids.ProcsList.get()})
            all += list->Items().size();
        cost.Indexed = cost.Walked > TQualifiedLookupCost::kWalksBeforeIndex * std::max<std::size_t>(all, 1);
    }
    // A type denoter names a type of the unit; its bounds name values.
    if (FContext.InMinorDeclType(dtTypeDenoter) && !FContext.InBounds()) return findIn(*ids.TypesList);
    for (const TIdList* list : {ids.ConstsList.get(), ids.TypesList.get(), ids.VarsList.get(), ids.FuncsList.get(),
                                ids.ProcsList.get()})
        if (TAbsElement* found = findIn(*list)) return found;
    return nullptr;
}

namespace {

// A type of a unit that was not parsed, or an instance of a generic of one
// (TList<TItem> without the unit of TList): nothing is known of its members.
bool MembersUnknown(const TPascalType& Type) {
    return !Type.HasSource() || (Type.NumGenericArgs() > 0 && Type.BaseGenericType() == nullptr);
}

// An ancestor of a unit not parsed, or an instance of a generic the run has
// no declaration of (class(TList<TItem>)): its members are not known.
bool HasUnknownAncestor(const TPascalType* Type) {
    int depth = 0;
    for (const TAbsTypedElement* t = Type->Owner(); t != nullptr && depth < 64; t = t->Owner(), ++depth) {
        if (!t->HasSource()) return true;
        if (t->IsExactlyType() && MembersUnknown(*static_cast<const TPascalType*>(t))) return true;
    }
    return false;
}

// The type an alias renames (ThtStringList = TStringList), through any
// number of aliases; the type itself when it renames none.
TPascalType* Unaliased(TPascalType* Type) {
    for (int depth = 0; Type != nullptr && depth < 16; ++depth) {
        TPascalType* renamed = Type->PasType();
        if (renamed == nullptr || renamed == Type || !renamed->IsExactlyType()) break;
        Type = renamed;
    }
    return Type;
}

// The class outside the run whose members a type's values may have beyond
// those the run knows: the type itself when the run knows it by name only,
// else its first ancestor that is; empty when that is not one named class
// (an instance of a generic of a unit not read).
std::string OutsideClassOf(const TPascalType* Type) {
    const TAbsTypedElement* t = Type;
    for (int depth = 0; t != nullptr && depth < 64; t = t->Owner(), ++depth) {
        if (!t->HasSource()) break;
        if (t->IsExactlyType() && MembersUnknown(*static_cast<const TPascalType*>(t))) break;
    }
    // A predefined class (TObject) has its members in the run.
    if (t == nullptr || !t->IsExactlyType() || t->PreDefined() ||
        static_cast<const TPascalType*>(t)->NumGenericArgs() > 0)
        return {};
    return t->Name();
}

// A with object of the project whose type the run does not hold (a
// variable of a record or class of a unit not parsed): any name may be one
// of its members. An object the run knows nothing of (with Canvas do, Canvas
// inherited from a unit not parsed) hides nothing.
bool WithEntryUnknown(const TWithStack& WithStack, int I, TPascalType** Typ = nullptr) {
    if (WithStack.PeekUnknown(I)) return true;
    // An opened type is known but for a type the run knows by name only
    // (TStrings, opened for the helpers declared for it), or for its
    // ancestors outside the run.
    if (TPascalType* opened = WithStack.PeekOpened(I)) {
        const bool outside = MembersUnknown(*opened) || opened->PasTypeKind() == ktUnknown ||
                             (HasUnknownAncestor(opened) && !OutsideClassOf(opened).empty());
        if (outside && Typ != nullptr) *Typ = opened;
        return outside;
    }
    TAbsTypedElement* type = WithStack.PeekType(I);
    const TAbsBaseElement* item = WithStack.PeekItem(I);
    if (type == nullptr && item != nullptr) {
        if (!item->IsAnyVariableKind()) return false;
        type = item->PasType();
        if (type == nullptr) return true;
        if (type->PasTypeKind() == ktPointer && type->BaseType() != nullptr) type = type->BaseType();
    }
    if (type == nullptr || !type->IsExactlyType()) return false;
    auto* typ = Unaliased(static_cast<TPascalType*>(type));
    if (Typ != nullptr) *Typ = typ;
    return MembersUnknown(*typ) || typ->PasTypeKind() == ktUnknown || HasUnknownAncestor(typ);
}

}  // namespace

bool TSymbolFinder::AnyWithEntryUnknown(const TWithStack* WithStack) {
    if (WithStack == nullptr) return false;
    if (WithLookup(*WithStack)) return FWithLookup.AnyUnknown();
    for (int i = 0; i < WithStack->Count(); ++i)
        if (WithEntryUnknown(*WithStack, i)) return true;
    return false;
}

bool TSymbolFinder::WithLookup(const TWithStack& WithStack) {
    const int from = Run().WithLookupFrom;
    if (WithStack.Count() < from && !FWithLookup.Active()) return false;
    return FWithLookup.Sync(WithStack, from, [](const TWithStack& Stack, int I) {
        TWithLookup::TFacts facts;
        facts.Searched = WithSearchedType(Stack, I);
        facts.Opened = Stack.PeekOpened(I);
        const TAbsBaseElement* element = Stack.PeekTypecasted(I) ? Stack.PeekType(I) : Stack.PeekItem(I);
        if (element != nullptr && element->IsAnyVariableKind()) {
            facts.ElementIsVariable = true;
            facts.ElementBottom = element->BottomType();
        } else if (element != nullptr && element->IsExactlyType()) {
            facts.ElementIsType = true;
        }
        facts.Element = element;
        facts.Unknown = WithEntryUnknown(Stack, I);
        return facts;
    });
}

TSymbolFinder::TOutsideWith TSymbolFinder::NameInOutsideWith(std::int32_t NameKey, const TAbsSubprog* CallingSub,
                                                             const TWithStack& WithStack, TAbsElement*& Found,
                                                             std::string* OutsideClass) {
    Found = nullptr;
    const std::string& name = Run().StringTable().GetString(NameKey);
    for (int i = WithStack.Count() - 1; i >= 0; --i) {
        TPascalType* type = nullptr;
        const bool unknown = WithEntryUnknown(WithStack, i, &type);
        if (type == nullptr) {
            if (unknown) return TOutsideWith::Unknown;
            continue;
        }
        // The members the run knows of the object's type (its own, those of
        // its ancestors in the run, its helpers') come first.
        if ((type->HasSource() || type->HasHelpers()) &&
            type->GetTypeMember(NameKey, CallingSub, &FUsesList, true, NumArgsForMember(), false) != nullptr) {
            bool stop = false;
            Found = FindTypeMember(NameKey, CallingSub, type, &WithStack, stop);
            if (Found != nullptr && Found->IsSubprog()) Found = OverloadForCall(static_cast<TAbsBaseElement*>(Found));
            return Found != nullptr ? TOutsideWith::Found : TOutsideWith::Unknown;
        }
        if (!unknown) continue;
        const std::string outside = OutsideClassOf(type);
        if (outside.empty()) return TOutsideWith::Unknown;
        switch (OutsideClassMember(outside, name)) {
        case TOutsideMember::Member:
            if (OutsideClass != nullptr) *OutsideClass = outside;
            return TOutsideWith::Outside;
        case TOutsideMember::Unknown:
            return TOutsideWith::Unknown;
        case TOutsideMember::NotMember:
            break;
        }
    }
    return TOutsideWith::NotInAny;
}

bool TSymbolFinder::IsOutsideAncestorsMember(std::int32_t NameKey) const {
    if (NameKey == -1 || FContext.SubProgsStack().empty()) return false;
    const TAbsSubprog* callingSub = FContext.GetBottomSubprogsStack()->Sub();
    const auto* owner = callingSub != nullptr ? ElemCast<TPascalType>(callingSub->Owner()) : nullptr;
    if (owner == nullptr || !HasUnknownAncestor(owner)) return false;
    const std::string outside = OutsideClassOf(owner);
    return !outside.empty() &&
           OutsideClassMember(outside, Run().StringTable().GetString(NameKey)) == TOutsideMember::Member;
}

std::string TSymbolFinder::OutsideClassName(const TPascalType* Type) { return OutsideClassOf(Type); }

TPascalType* TSymbolFinder::OutsideScopeType(const TWithStack* WithStack) const {
    const std::vector<TPascalType*> scopes = OutsideScopeTypes(WithStack);
    return scopes.empty() ? nullptr : scopes.front();
}

std::vector<TPascalType*> TSymbolFinder::OutsideScopeTypes(const TWithStack* WithStack) const {
    std::vector<TPascalType*> scopes;
    if (WithStack != nullptr)
        for (int i = WithStack->Count() - 1; i >= 0; --i) {
            TPascalType* type = nullptr;
            if (WithEntryUnknown(*WithStack, i, &type)) {
                scopes.push_back(type);
                if (type == nullptr) return scopes;
                continue;
            }
            // A class of the run descending from an instance of a generic
            // outside it (class(TObjectList<TItem>)) is not taken for one
            // of unknown members, yet its ancestor's names are its own.
            if (type == nullptr) type = WithStack->PeekOpened(i);
            if (type != nullptr && HasUnknownAncestor(type)) scopes.push_back(type);
        }
    if (FContext.SubProgsStack().empty()) {
        if (scopes.empty()) scopes.push_back(nullptr);
        return scopes;
    }
    const TAbsSubprog* callingSub = FContext.GetBottomSubprogsStack()->Sub();
    scopes.push_back(callingSub != nullptr ? ElemCast<TPascalType>(callingSub->Owner()) : nullptr);
    return scopes;
}

TAbsElement* TSymbolFinder::HelperMemberInUnknownWith(std::int32_t NameKey, const TAbsSubprog* CallingSub,
                                                      const TWithStack* WithStack) const {
    if (WithStack == nullptr) return nullptr;
    // The innermost object whose type the run does not hold decides: its
    // helpers' members are known, any other name may be its own.
    for (int i = WithStack->Count() - 1; i >= 0; --i) {
        TPascalType* type = nullptr;
        if (!WithEntryUnknown(*WithStack, i, &type)) continue;
        // with P^ do, P of a pointer type outside the run (PTypeInfo): the
        // helpers of the record it points to.
        if (type != nullptr && !type->HasHelpers())
            if (TPascalType* pointed = HelpedOutsidePointerTarget(*type)) type = pointed;
        if (type == nullptr || !type->HasHelpers()) return nullptr;
        TAbsBaseElement* member =
            type->GetTypeMember(NameKey, CallingSub, &FUsesList, true, NumArgsForMember(), false);
        if (member == nullptr || member->Owner() == type) return nullptr;
        return OverloadForCall(member);
    }
    return nullptr;
}

bool TSymbolFinder::IsMemberInScope(std::int32_t NameKey, const TWithStack* WithStack) const {
    if (NameKey == -1) return false;
    const TAbsSubprog* callingSub = FContext.SubProgsStack().empty() ? nullptr : FContext.GetBottomSubprogsStack()->Sub();
    if (WithStack != nullptr)
        for (int i = WithStack->Count() - 1; i >= 0; --i) {
            if (const TPascalType* opened = WithStack->PeekOpened(i);
                opened != nullptr && opened->GetTypeMember(NameKey, callingSub, &FUsesList, true, -1, false) != nullptr)
                return true;
            const TAbsTypedElement* type = WithStack->PeekType(i);
            if (type != nullptr && type->IsExactlyType() &&
                static_cast<const TPascalType*>(type)->GetTypeMember(NameKey, callingSub, &FUsesList, true, -1,
                                                                     false) != nullptr)
                return true;
        }
    if (callingSub == nullptr || callingSub->Owner() == nullptr || !callingSub->Owner()->IsExactlyType()) return false;
    return static_cast<const TPascalType*>(callingSub->Owner())
               ->GetTypeMember(NameKey, callingSub, &FUsesList, true, -1, false) != nullptr;
}

// A class reference without a known class (TClass) selects the members of
// TObject: its class methods and constructors.
TAbsElement* TSymbolFinder::ClassReferenceMember(std::int32_t NameKey, const TAbsSubprog* CallingSub,
                                                 const TPascalType& Steer) {
    if (!Steer.IsClassRef() || Steer.BaseType() != nullptr) return nullptr;
    const std::int32_t objectKey = ExistingKey(Run().StringTable(), "TObject");
    TAbsElement* object = objectKey == -1 ? nullptr : FSymbolTable.GetSymbol(objectKey);
    if (object == nullptr || !object->IsExactlyType()) return nullptr;
    return OverloadForCall(static_cast<TPascalType*>(object)->GetTypeMember(NameKey, CallingSub, &FUsesList, true,
                                                                            NumArgsForMember(), false));
}

TAbsElement* TSymbolFinder::FindSymbol(std::int32_t NameKey, bool& IsSelf, const TWithStack* WithStack,
                                       TModIndex ForceModIndex, bool ForceSymbolTableUse, bool ForceIsType) {
    if (NameKey == -1) return FinalSteps(nullptr, NameKey, WithStack);
    IsSelf = false;
    if (const TFound found = FindByContext(NameKey, IsSelf, WithStack, ForceModIndex, ForceSymbolTableUse, ForceIsType))
        return FinalSteps(*found, NameKey, WithStack);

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

// What the context decides before any scope is searched: an attribute's
// name, a unit-qualified name, a name in a type declaration.
TSymbolFinder::TFound TSymbolFinder::FindByContext(std::int32_t NameKey, bool& IsSelf, const TWithStack* WithStack,
                                                   TModIndex ForceModIndex, bool ForceSymbolTableUse, bool ForceIsType) {
    // Inside an attribute, Serializable means SerializableAttribute when that is known.
    if (FContext.InAttribute()) {
        const std::string& text = Run().StringTable().GetString(NameKey);
        if (text.size() < 9 || !SameTextAscii(text.substr(text.size() - 9), "attribute")) {
            const std::int32_t attributeKey = ExistingKey(Run().StringTable(), text + "Attribute");
            if (attributeKey != -1) {
                if (TAbsElement* found =
                        FindSymbol(attributeKey, IsSelf, WithStack, ForceModIndex, ForceSymbolTableUse, ForceIsType))
                    return found;
            }
        }
    }

    // A unit-qualified name is that module's own, whatever type the operand
    // before it (Twice(1) + UnitB.Count) left to steer by.
    if (ForceModIndex != -1) return FindSymbolInModule(NameKey, ForceModIndex);

    // In a type declaration the names are the nested types and constants of
    // the type declared and of its outer types (MaxLen = MaxContents * 4,
    // FBuf: array[0..Count - 1], Fill(N: Integer = Count)); not a name after
    // a dot, which is a member of what stands before it
    // (TItems = TBase<T>.TItems).
    const bool memberOfQualifier =
        (FContext.PrevToken() == toDot || FContext.Prev2Token() == toDot) && FContext.CurrSteerType() != nullptr;
    if (FContext.InMinorDeclType(dtTypeDeclaration) && FContext.CurrClassRecordType() != nullptr && !memberOfQualifier)
        if (TAbsElement* found = FindInnerTypeOrConstant(NameKey, FContext.CurrClassRecordType())) return found;
    return std::nullopt;
}

// The name after "inherited" in a method is a member of the ancestor or
// nothing known: never a namesake of the scope (an enumeration constant
// Clear when the ancestor is of a unit not parsed). Self is the routine's
// object inside any with: an object opened around it, of a class outside
// the run too, has no member of the name.
TSymbolFinder::TFound TSymbolFinder::FindInheritedOrSelf(const TLookup& L, bool& IsSelf) {
    const TAbsSubprog* callingSub = L.CallingSub;
    if (FContext.InMinorCodeType(mtInInherited) && callingSub != nullptr && callingSub->Owner() != nullptr &&
        callingSub->Owner()->IsExactlyType()) {
        TAbsTypedElement* ancestor = callingSub->Owner()->Owner();
        if (ancestor == nullptr || !ancestor->IsExactlyType()) return nullptr;
        TAbsBaseElement* member = static_cast<TPascalType*>(ancestor)->GetTypeMember(
            L.NameKey, callingSub, &FUsesList, true, NumArgsForMember(), SteerTypeIsTypecasted());
        return OverloadForCall(member);
    }
    if (L.WithStack != nullptr && L.WithStack->Count() > 0 && L.NameKey == KnownKey(Run(), TKnownName::Self) &&
        FContext.PrevToken() != toDot && callingSub != nullptr && callingSub->Owner() != nullptr &&
        callingSub->Owner()->IsExactlyType()) {
        IsSelf = true;
        return callingSub->Owner();
    }
    return std::nullopt;
}

// Inside a with of an object of a type not in the run, a name that is no
// local may be that object's member: no member of Self or of an outer with
// object of that name is the one meant. A private or protected member of
// the method's class is taken still: the types of units not parsed are the
// run-time library's, whose public members do not bear the hidden names of
// a class of the project (with Msg do FSmooth); its public ones (Width) may
// be theirs. Found: what the scope gives.
TAbsElement* TSymbolFinder::NameInsideUnknownWith(const TLookup& L, TAbsElement* Found) {
    const TAbsSubprog* callingSub = L.CallingSub;
    if (callingSub != nullptr && callingSub->Owner() != nullptr && callingSub->Owner()->IsExactlyType()) {
        TAbsBaseElement* own = static_cast<TPascalType*>(callingSub->Owner())
                                   ->GetTypeMember(L.NameKey, callingSub, &FUsesList, true, NumArgsForMember(),
                                                   SteerTypeIsTypecasted());
        const TElementFlags scope = own != nullptr ? own->ClassScope() : efNone;
        if (scope == efPrivate_Member || scope == efStrictPrivate_Member || scope == efProtected_Member ||
            scope == efStrictProtected_Member)
            return OverloadForCall(own);
    }
    return Found == nullptr || Found->IsMember() ? nullptr : Found;
}

// Inside a with of an object whose type (or an ancestor of it) the run does
// not hold, the table of the run-time library's classes tells whether a
// name standing alone, or before a dot, is that object's; where it cannot, a
// member of the scope is not taken for it. The object's member hides a
// local or parameter of its name (Name of a TComponent). True when that
// decides the name (Decided, nil for none); Alone is what the symbol table
// holds of it.
bool TSymbolFinder::NameInsideOutsideWith(const TLookup& L, TAbsElement* Alone, TAbsElement*& Decided) {
    Decided = nullptr;
    const bool outsideWith = AnyWithEntryUnknown(L.WithStack) && !FContext.InMinorCodeType(mtWithHeader);
    // A protected member of the outside class (TControl.Changed) is not
    // seen from a routine of another class: the local is meant there.
    TAbsElement* found = nullptr;
    std::string outsideClass;
    const TOutsideWith inWith = outsideWith
                                    ? NameInOutsideWith(L.NameKey, L.CallingSub, *L.WithStack, found, &outsideClass)
                                    : TOutsideWith::NotInAny;
    const bool hidesLocal = inWith == TOutsideWith::Found ||
                            (inWith == TOutsideWith::Outside &&
                             OutsidePublicMember(outsideClass, Run().StringTable().GetString(L.NameKey)));
    if (Alone != nullptr && Alone->IsLocal() && !hidesLocal) {
        Decided = Alone;
        return true;
    }
    if (!outsideWith) return false;
    switch (inWith) {
    case TOutsideWith::Found:
        Decided = found;
        return true;
    case TOutsideWith::Outside:
        return true;
    case TOutsideWith::NotInAny:  // the scope's, as outside the with
        return false;
    case TOutsideWith::Unknown:
        Decided = HelperMemberInUnknownWith(L.NameKey, L.CallingSub, L.WithStack);
        if (Decided == nullptr) Decided = NameInsideUnknownWith(L, Alone);
        return true;
    }
    return false;
}

// A name after a dot or before one, or in a property declaration: a member
// of the type that steers, of a with object, else (R) the symbol table's.
TSymbolFinder::TFound TSymbolFinder::FindDotted(const TLookup& L, TAbsElement*& R) {
    const std::int32_t NameKey = L.NameKey;
    const TWithStack* WithStack = L.WithStack;
    const TAbsSubprog* callingSub = L.CallingSub;
    TPascalType* steer = L.Steer;
    const bool afterDot = L.AfterDot;
    bool stop = false;
    R = FindTypeMember(NameKey, callingSub, steer, WithStack, stop);
    // After X. only X's type counts: a with object's member of the name
    // is never the one meant (with P do Names := TStringList.Create).
    if (R == nullptr && WithStack != nullptr && !afterDot)
        R = FindWithTypeMember(NameKey, callingSub, *WithStack, stop);
    if (stop) return R;
    // Unknown as a member of a type nothing is known of, unless the name
    // only stands before a dot and the type is one an operand before it
    // left (Other in (Layout = Other.Layout) and (Text = Other.Text)).
    if (R == nullptr && steer != nullptr && MembersUnknown(*steer) &&
        (afterDot || FContext.InPropertyDeclaration() || FContext.CurrSteerTypePurpose() == puWithBlock)) {
        // A name before a dot inside such a with (BM.bmWidth) is the
        // project's as a name standing alone is: a local, a parameter.
        if (!afterDot && !FContext.InPropertyDeclaration() && FContext.CurrSteerTypePurpose() == puWithBlock) {
            TAbsElement* alone = FSymbolTable.GetSymbol(NameKey);
            if (alone == nullptr || !alone->IsLocal()) alone = NameInsideUnknownWith(L, alone);
            return alone;
        }
        return nullptr;
    }
    // A name before a dot inside a with of an object of a class outside
    // the run (Brush.Color inside with Canvas do) is the object's where
    // the table of those classes gives the class a public member of the
    // name: no namesake of Self or of the scope is meant.
    if (R == nullptr && !afterDot && !FContext.InPropertyDeclaration() && AnyWithEntryUnknown(WithStack) &&
        !FContext.InMinorCodeType(mtWithHeader)) {
        TAbsElement* found = nullptr;
        std::string outsideClass;
        // A protected one (TFPCustomCanvas.FFont) is not seen from a
        // routine of another class: the scope's name is meant there.
        if (NameInOutsideWith(NameKey, callingSub, *WithStack, found, &outsideClass) == TOutsideWith::Outside &&
            OutsidePublicMember(outsideClass, Run().StringTable().GetString(NameKey)))
            return nullptr;
    }
    if (R == nullptr && afterDot && UnknownAfterDot(L)) return nullptr;
    if (L.ForceSymbolTableUse || FContext.PrevToken() != toDot) R = FSymbolTable.GetSymbol(NameKey);
    // A local is never the member after a dot (GetTypeData(T).Guid
    // beside a local guid, the type's unit not read).
    if (R != nullptr && R->IsLocal()) return afterDot ? nullptr : R;
    return std::nullopt;
}

// Whether a name after a dot that the type before it does not have is
// unknown rather than a namesake of the scope.
bool TSymbolFinder::UnknownAfterDot(const TLookup& L) const {
    const TPascalType* steer = L.Steer;
    // Nor is one selected from what has no known type at all
    // (LongRec(W).Hi with LongRec unknown): no namesake of the scope.
    if (steer == nullptr && !L.ForceSymbolTableUse && !FContext.InPropertyDeclaration()) return true;
    // A member selected from a type whose ancestry reaches a unit that
    // was not parsed may be that ancestor's: it is unknown, not a
    // namesake of the scope around. So is a member of a type of unknown
    // kind (an instance of a generic of such a unit: TList<string>).
    if (steer != nullptr && (HasUnknownAncestor(steer) || steer->PasTypeKind() == ktUnknown)) return true;
    // Nor one of a value of a predefined type that lacks it: it is a
    // helper's of a unit not parsed, also after a call of such a
    // helper's member (S.Substring(1).Trim), never a routine of the run.
    return steer != nullptr && !L.ForceSymbolTableUse && steer->HasFlag(efPredefined) && !steer->Declared() &&
           !steer->IsClassRef();
}

// A name standing alone: the symbol table's (R), as a with of an object
// outside the run leaves it, else a member of the type that steers or of a
// with object.
TSymbolFinder::TFound TSymbolFinder::FindAlone(const TLookup& L, TAbsElement*& R) {
    bool stop = false;
    R = FSymbolTable.GetSymbol(L.NameKey);
    if (TAbsElement* decided = nullptr; NameInsideOutsideWith(L, R, decided)) return decided;

    if (R != nullptr && L.Steer != nullptr) {
        if (TAbsElement* member = FindTypeMember(L.NameKey, L.CallingSub, L.Steer, L.WithStack, stop)) return member;
    } else if (R == nullptr) {
        R = FindTypeMember(L.NameKey, L.CallingSub, L.Steer, L.WithStack, stop);
        if (R == nullptr && L.WithStack != nullptr)
            R = FindWithTypeMember(L.NameKey, L.CallingSub, *L.WithStack, stop);
        if (stop) return R;
    }
    return std::nullopt;
}

// In a method the class's scope comes before the unit's: a type nested in
// the class, an ancestor or an outer class is meant, not a namesake of the
// unit or one nested in another class.
TAbsElement* TSymbolFinder::OwnTypeFirst(const TLookup& L, TAbsElement* R) {
    const TAbsSubprog* callingSub = L.CallingSub;
    if (!L.AfterDot && !R->IsLocal() && callingSub != nullptr && callingSub->Owner() != nullptr &&
        callingSub->Owner()->IsExactlyType())
        if (TPascalType* own = FindInnerType(L.NameKey, static_cast<TPascalType*>(callingSub->Owner()))) return own;
    return R;
}

// Inside a routine: Self, and the members of the method's class (of its
// ancestor after "inherited") and of the classes it is nested in, before
// what the scope gave (R).
TAbsElement* TSymbolFinder::FindInMethodScope(const TLookup& L, TAbsElement* R, bool& IsSelf) {
    const TAbsSubprog* callingSub = L.CallingSub;
    TPascalType* owner = callingSub->Owner() != nullptr && callingSub->Owner()->IsExactlyType()
                             ? static_cast<TPascalType*>(callingSub->Owner())
                             : nullptr;
    if (owner != nullptr && L.NameKey == KnownKey(Run(), TKnownName::Self)) {
        IsSelf = true;
        return owner;
    }
    if (FContext.InMinorCodeType(mtInInherited) && owner != nullptr)
        owner = owner->Owner() != nullptr && owner->Owner()->IsExactlyType() ? static_cast<TPascalType*>(owner->Owner())
                                                                            : nullptr;
    if (SelectedFromPartlyKnown(L)) return R != nullptr ? R : ClassReferenceMember(L.NameKey, callingSub, *L.Steer);
    return owner != nullptr ? FindAsMember(L, *owner, R) : R;
}

// A name after a dot selected from a type whose members are not all known
// is that type's or nothing known: the method's own class is no fallback
// (Items[I].Create with Items of class TClass). Nor is it for a predefined
// type, whose helpers are of units not parsed (G.ToByteArray of a TGUID,
// I.ToString of an Integer). So is one of another name of such a type
// (EAppConfig = Exception), and one of a dynamic array type named before
// the dot, whose only member is the constructor the compiler gives it
// (TIntArray.Create(3, 5, 7)).
bool TSymbolFinder::SelectedFromPartlyKnown(const TLookup& L) const {
    const TPascalType* renamed = L.AfterDot && L.Steer != nullptr ? Unaliased(L.Steer) : nullptr;
    if (renamed == nullptr) return false;
    const TAbsBaseElement* qualifier = FContext.LastFound();
    const bool typeNamed = qualifier != nullptr && qualifier->IsExactlyType();
    const auto partlyKnown = [typeNamed](const TPascalType* T) {
        return T->IsClassRef() || MembersUnknown(*T) || HasUnknownAncestor(T) || T->PasTypeKind() == ktUnknown ||
               (typeNamed && T->PasTypeKind() == ktArrayDyn) || (T->HasFlag(efPredefined) && !T->Declared());
    };
    return partlyKnown(L.Steer) || partlyKnown(renamed);
}

// A member of the method's class Owner, else what the scope gave (R), else
// one of the classes Owner is nested in.
TAbsElement* TSymbolFinder::FindAsMember(const TLookup& L, TPascalType& Owner, TAbsElement* R) {
    const std::int32_t NameKey = L.NameKey;
    const TAbsSubprog* callingSub = L.CallingSub;
    TAbsBaseElement* member =
        Owner.GetTypeMember(NameKey, callingSub, &FUsesList, true, NumArgsForMember(), SteerTypeIsTypecasted());
    if (TAbsElement* chosen = OverloadForCall(member))
        R = chosen;
    // A method's own name set in its body (Write := Size) is its result,
    // whatever parameters the method takes.
    else if (FContext.CurrToken() == toAssignment && !L.AfterDot && callingSub->NameKey() == NameKey &&
             callingSub->IsAnyFunction())
        R = FContext.GetBottomSubprogsStack()->Sub();
    // A name of the scope around the class is not meant where an ancestor
    // outside the run has a member of the name (HelpFile in a method of a
    // form).
    if (member == nullptr && R != nullptr && R != callingSub && !R->IsLocal() && !L.AfterDot &&
        HasUnknownAncestor(&Owner))
        if (const std::string outside = OutsideClassOf(&Owner);
            !outside.empty() &&
            OutsideClassMember(outside, Run().StringTable().GetString(NameKey)) == TOutsideMember::Member)
            R = nullptr;
    // A method of a nested class sees the members of the classes it is
    // nested in (TSerializer.TVarInfo calling a class method of
    // TSerializer), where neither its own class nor a name of the scope is
    // one.
    int depth = 0;
    for (TPascalType* outer = Owner.NestedOuter(); R == nullptr && !L.AfterDot && outer != nullptr && depth < 16;
         outer = outer->NestedOuter(), ++depth)
        R = OverloadForCall(
            outer->GetTypeMember(NameKey, callingSub, &FUsesList, true, NumArgsForMember(), SteerTypeIsTypecasted()));
    return R;
}

TAbsElement* TSymbolFinder::FinalSteps(TAbsElement* R, std::int32_t NameKey, const TWithStack* WithStack) {
    // A method of an interface that one class read so far implements is that
    // class's; whether the whole run has only that one is known after the
    // last unit (MoveInterfaceCallsToImplementers then settles it).
    if (R != nullptr && R->IsMethod() && R->IsAbsBaseElement()) {
        const TAbsTypedElement* owner = static_cast<TAbsBaseElement*>(R)->Owner();
        TAbsSubprog* implementing = nullptr;
        if (owner != nullptr && owner->IsInterface() && R->IsSubprog() && FindSoleImplementingMethod(R, implementing) &&
            implementing != nullptr) {
            // Noted where its reference will stand: at the name, also when
            // the token after it (else, end) is on a later line.
            NoteInterfaceCallGiven(Run(), static_cast<TAbsSubprog*>(R), implementing,
                                   FContext.NamePlace(R->NameKey(), FContext.Location()).Loc,
                                   FContext.PrevToken() == toDot ? FContext.LastFound() : nullptr);
            R = implementing;
        }
    }
    // The word string names the target's string type (a short string
    // before Delphi 2, which has no AnsiString).
    if (R == nullptr && SameTextAscii(FContext.CurrSymbol(), "string")) R = TargetStringType(Run());
    if (R != nullptr && R->IsMember() && WithStack != nullptr && FSymbolTable.GetSymbol(NameKey) != nullptr &&
        FContext.Reported()) {
        const TAbsTypedElement* owner = static_cast<TAbsBaseElement*>(R)->Owner();
        if (owner != nullptr && (WithLookup(*WithStack) ? FWithLookup.HasItem(owner) : WithStack->HasItem(owner)))
            if (IParserServices* services = ParserServices(Run()))
                if (IParserSourceModule* module = services->GetSrcModuleByIndex(FContext.MyModIndex()))
                    module->AddAmbiguousWith(static_cast<TAbsBaseElement*>(R), FContext.Location());
    }
    return R;
}

}  // namespace orl
