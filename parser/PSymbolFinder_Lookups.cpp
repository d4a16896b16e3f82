// The lookups a step of the symbol finder makes: a member of a type, of an
// object a with statement opens, of a class outside the run, and a name of
// one module.

#include "parser/PSymbolFinder.h"
#include "parser/PSymbolFinder_Types.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PUtilCla.h"
#include "model/PUtilSub.h"
#include "parser/PAbsPars.h"
#include "parser/PContext.h"
#include "parser/PGenericAncestors.h"
#include "parser/PNameKeys.h"
#include "parser/PRefRegistrator.h"
#include "parser/PWithStk.h"
#include "predefined/POutsideMembers.h"
#include "predefined/POutsideTypes.h"

namespace orl {
namespace {

using namespace symbol_finder;

// What the run's lookups of unit-qualified names (Unit.Name) have walked.
struct TQualifiedLookupCost {
    // Walks of all the searched lists after which their indexes answer.
    static constexpr std::size_t kWalksBeforeIndex = 16;
    std::size_t Walked = 0;  // the entries of the walked lists, each walk counted whole
    bool Indexed = false;
};

bool IsFieldOrProperty(const TAbsBaseElement* E) {
    return E->IsExactlyField() || E->IsExactlyProperty();
}

}  // namespace

TAnalysisGlobals& TSymbolFinder::Run() const { return FContext.Run(); }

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

TAbsElement* TSymbolFinder::OverloadForCall(TAbsBaseElement* Member) const {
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

namespace {

// Whether a class of a unit not parsed declares or inherits a member of the
// name: by the table of classes, else by that of types (TRttiProperty's
// SetValue).
bool OutsideTypeHasMember(std::string_view Type, std::string_view Member) {
    switch (OutsideClassMember(Type, Member)) {
    case TOutsideMember::Member: return true;
    case TOutsideMember::NotMember: return false;
    case TOutsideMember::Unknown: break;
    }
    return !OutsideMemberType(Type, Member).empty();
}

}  // namespace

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
            if (!OutsideTypeHasMember(Typ->Name(), name) || OutsideTypeHasMember(helped->Name(), name))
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

}  // namespace orl
