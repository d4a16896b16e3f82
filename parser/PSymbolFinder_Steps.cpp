// The steps of finding what one name denotes: what the context decides,
// inherited and Self, a name after a dot, one standing alone, the method's
// scope and its class's members, and what is left at the end.

#include "parser/PSymbolFinder.h"
#include "parser/PSymbolFinder_Types.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "foundation/AsciiCase.h"
#include "model/PCodElem.h"
#include "model/PInterfaceCalls.h"
#include "model/PKnownNameKeys.h"
#include "model/PUtilCla.h"
#include "parser/PAbsPars.h"
#include "parser/PContext.h"
#include "parser/PNameKeys.h"
#include "parser/PParserServices.h"
#include "parser/PStringTypes.h"
#include "parser/PWithStk.h"
#include "predefined/POutsideMembers.h"
#include "predefined/POutsideTypes.h"

namespace orl {

using namespace symbol_finder;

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

// Inside an attribute, Serializable means SerializableAttribute when that is
// known: the key of that name, -1 where none is meant.
std::int32_t TSymbolFinder::AttributeKey(std::int32_t NameKey) const {
    if (!FContext.InAttribute()) return -1;
    const std::string& text = Run().StringTable().GetString(NameKey);
    if (text.size() >= 9 && SameTextAscii(text.substr(text.size() - 9), "attribute")) return -1;
    return ExistingKey(Run().StringTable(), text + "Attribute");
}

// What the context decides before any scope is searched: a unit-qualified
// name, a name in a type declaration.
TSymbolFinder::TFound TSymbolFinder::FindByContext(std::int32_t NameKey, TModIndex ForceModIndex) {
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
    // A type or constant nested in one of those classes comes before a name
    // of the unit's scope (a used unit's namesake of TOuter.TItem, named in
    // a method of TOuter.TOther); a local does not give way.
    const bool scopeNameOnly = R != nullptr && member == nullptr && !R->IsLocal() && R != callingSub;
    int depth = 0;
    for (TPascalType* outer = Owner.NestedOuter(); (R == nullptr || scopeNameOnly) && !L.AfterDot && outer != nullptr &&
                                                   depth < 16;
         outer = outer->NestedOuter(), ++depth) {
        TAbsBaseElement* found =
            outer->GetTypeMember(NameKey, callingSub, &FUsesList, true, NumArgsForMember(), SteerTypeIsTypecasted());
        if (R == nullptr) {
            R = OverloadForCall(found);
        } else if (found != nullptr && (found->IsExactlyType() || found->IsExactlyConstant())) {
            R = found;
            break;
        }
    }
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
