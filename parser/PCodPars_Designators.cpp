// Designators: a name with its selectors (Unit.Name, A.B.C, P^, Items[I],
// TFoo(X), F(), List<Integer>), resolved name by name against the scopes in
// force, one reference registered for every name resolved.

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PModelServices.h"
#include "model/PObjPool.h"
#include "model/PRefList.h"
#include "model/PUtilCla.h"
#include "parser/PCodPars.h"
#include "parser/PMemberSteering.h"
#include "parser/PTargetSets.h"
#include "parser/PTokenReading.h"
#include "parser/PParserServices.h"
#include "parser/POutsideCollectionTypes.h"
#include "predefined/POutsideTypes.h"
#include "predefined/PTypes.h"
#include "source/PKeyword.h"

#include "parser/PCodPars_Designator.h"

namespace orl {

using namespace designator;

TAbsElement* TCodeParser::FindInferredGenericMethod(bool& IsSelf, TModIndex UnitIndex) {
    const std::string& text = FContext->CurrSymbol();
    for (int arity = 1; arity <= 4; ++arity) {
        const std::int32_t key = ExistingKey(FRun.StringTable(), text + "<" + std::to_string(arity) + ">");
        if (key == -1) continue;
        TAbsElement* found = FSymbolFinder->FindSymbol(key, IsSelf, &FWithStack, UnitIndex, false, false);
        if (found != nullptr && found->IsSubprog()) return found;
    }
    return nullptr;
}

TAbsElement* TCodeParser::ResolveIdentifier(TDesignatorState& St, bool IsAssignTarget, int GenericArity) {
    TParserContext& ctx = *FContext;
    if (ctx.CurrSymbol().empty()) return nullptr;
    ctx.BeforeIdentifierResolved();
    const bool firstName = St.FirstName;
    TAbsElement* found = nullptr;
    bool isSelf = false;
    St.OutsideElement = nullptr;
    TPascalType* const selectedFrom = ctx.PrevToken() == toDot ? ctx.CurrSteerType() : nullptr;
    if (St.AfterDot && !ctx.AnySteerType() && !St.DotJustSeen)
        St.AfterDot = false;
    else
        found = FindIdentifier(St, GenericArity, isSelf);
    TAbsBaseElement* instanceMember = AncestorInstanceMember(found, isSelf, firstName, selectedFrom);

    TAbsBaseElement* element = AsBase(found);
    const std::string& written = ctx.CurrSymbol();
    NoteConstructed(St, element, selectedFrom);
    if (element != nullptr)
        RegisterIdentifierRef(St, *element, written, isSelf, IsAssignTarget);
    else
        NoteUnresolvedIdentifier(St, firstName, selectedFrom, written);

    if (St.Kinds.IsTypeOnly() && found == nullptr && (!firstName || ctx.CurrModuleIndex() == -1)) {
        found = UnknownTypeNamed(written, GenericArity);
        St.Resolving = false;
    }

    if (SameTextAscii(written, "FreeAndNil") && AtLeast(TCompilerVersion::D5))
        ctx.PushMinorCodeType(mtInFreeAndNil);

    // A name in a with header opens its members to the with statement.
    if (element != nullptr && element->IsTyped()) {
        bool typecasted = false;
        TAbsTypedElement* withType = St.TypecastType;
        if (ctx.UpdateWithStackNeeded(element, typecasted, withType))
            PushWithItem(static_cast<TAbsTypedElement*>(element), withType, typecasted);
    }
    if (found != nullptr && found->IsProceduralTypeVar() && ctx.MajorCodeType() == ctCode)
        found = AssignedRoutineCalled(*static_cast<TAbsPascalVariable*>(found));
    TPascalType* made = ConstructedInWithHeader(element);
    // The last name of a for-in loop's collection: what the loop's
    // variable is taken from.
    if (FForIn.InHeader) {
        const bool atName = ctx.CurrToken() == toSymbol && ctx.CurrKeyword() != sDo;
        if (atName ? ctx.NextKeyword() == sDo : ctx.CurrKeyword() == sDo) {
            FForIn.Found = found;
            FForIn.From = St.AfterDot ? selectedFrom : nullptr;
            FForIn.Name = written;
        }
    }
    ctx.AfterIdentifierResolved(AsBase(found), instanceMember);
    if (made != nullptr) ctx.PushSteer(made, puNone);
    // First.Name: the element's member; an index (Items[I]) steers by it
    // once it is read.
    if (St.OutsideElement != nullptr && (ctx.CurrToken() == toSymbol ? ctx.NextToken() : ctx.CurrToken()) == toDot)
        ctx.PushSteer(St.OutsideElement, puNone);
    St.FirstName = false;
    // What is selected from the value, read or called is the copy's; an
    // assignment's target stays the member.
    if (instanceMember != nullptr && !IsAssignTarget && ctx.CurrToken() != toAssignment &&
        (ctx.CurrToken() != toSymbol || ctx.NextToken() != toAssignment))
        return instanceMember;
    return found;
}

// What the name at hand denotes, by the symbol finder, as the nearest
// overload of the method's class, as a generic method whose type arguments
// its call infers, or as the unit a unit qualifier names.
TAbsElement* TCodeParser::FindIdentifier(const TDesignatorState& St, int GenericArity, bool& IsSelf) {
    TParserContext& ctx = *FContext;
    const bool firstName = St.FirstName;
    // The symbol's key was found as its token was read, unless the
    // symbol was set otherwise or the table tells letter case apart.
    std::int32_t key = ctx.CurrSymbolKey();
    if (GenericArity > 0 || key == -1 || FRun.StringTable().CaseSensitive()) {
        std::string text = ctx.CurrSymbol();
        if (GenericArity > 0) text += "<" + std::to_string(GenericArity) + ">";
        key = KeyOf(FRun, text);
    }
    // A unit qualifier names the module of the first name only; the
    // names after it are members of what that one denotes.
    const TModIndex unitIndex = firstName ? St.UnitModIndex : -1;
    TAbsElement* found = FSymbolFinder->FindSymbol(key, IsSelf, &FWithStack, unitIndex, false, St.Kinds.IsTypeOnly());
    if (!St.AfterDot && firstName && unitIndex == -1 && FWithStack.Count() == 0 &&
        !ctx.InMinorCodeType(mtInInherited) && ctx.CurrSubProg() != nullptr)
        found = NearestOverloadOfName(ctx.CurrSubProg()->Owner(), found);
    // Bag.SetAsRecord('foo', P): a generic method called with arguments
    // and no type arguments has them inferred from the arguments, where
    // no routine of the name takes none.
    if (found == nullptr && GenericArity == 0 && !St.Kinds.IsTypeOnly() &&
        (ctx.CurrToken() == toSymbol ? ctx.NextToken() : ctx.CurrToken()) == toLeftPar)
        found = FindInferredGenericMethod(IsSelf, unitIndex);
    if (found == nullptr && unitIndex != -1 && unitIndex != 1) {
        IParserServices* services = ParserServices(FRun);
        std::string unitName = services != nullptr ? services->GetModuleNameByIndex(unitIndex) : "";
        if (unitName.find('.') != std::string::npos) unitName = AfterLastChar('.', unitName);
        if (!unitName.empty()) {
            ctx.SetCurrSymbol(unitName);
            found = FSymbolFinder->FindSymbol(KeyOf(FRun, GenericArity > 0 ? unitName + "<>" : unitName), IsSelf,
                                              &FWithStack, -1, false, false);
        }
    }
    ctx.SetLastFoundWasSelf(IsSelf);
    return found;
}

// A member a class inherits from a generic ancestor its ancestor list gives
// arguments (Item: T of TBox<T> in TRecBox = class(TBox<TRec>)) is of the
// argument's type there: the copy in that ancestor's instance steers what
// follows, and stands for the value the name gives. The references stay the
// member's own, as the name denotes it. So is it where the name is a
// variable's instance of such a member (RB.Item, the member of RB's class).
// That copy, nil where there is none.
TAbsBaseElement* TCodeParser::AncestorInstanceMember(TAbsElement* Found, bool IsSelf, bool FirstName,
                                                     TPascalType* SelectedFrom) {
    TAbsElement* declared = Found;
    if (auto* field = ElemCast<TPascalFieldInstance>(Found); field != nullptr && field->StrucField() != nullptr)
        declared = field->StrucField();
    else if (auto* prop = ElemCast<TPascalPropertyInstance>(Found); prop != nullptr && prop->Prop() != nullptr)
        declared = prop->Prop();
    const TAbsBaseElement* member = AsBase(declared);
    if (member == nullptr || IsSelf || !member->IsMember() || member->Owner() == nullptr ||
        member->Owner()->GenericParams() == nullptr || member->IsOverloaded())
        return nullptr;
    TPascalType* through = FContext->PrevToken() == toDot ? SelectedFrom
                           : FirstName                    ? UnqualifiedMemberScope(member->Owner())
                                                          : nullptr;
    TAbsBaseElement* instanceMember = AsBase(MemberOfAncestorInstance(declared, through));
    return instanceMember == declared ? nullptr : instanceMember;
}

// The class a constructor named makes (of the type it is selected from
// where that descends from the constructor's own), and the element an
// index selected a member from.
void TCodeParser::NoteConstructed(TDesignatorState& St, TAbsBaseElement* Element, TPascalType* SelectedFrom) {
    TParserContext& ctx = *FContext;
    St.Constructed = nullptr;
    if (Element != nullptr && Element->IsExactlyConstructor() && !Element->IsClassMethod() &&
        Element->Owner() != nullptr && Element->Owner()->IsExactlyType()) {
        St.Constructed = static_cast<TPascalType*>(Element->Owner());
        if (SelectedFrom != nullptr && IsAncestorOf(St.Constructed, SelectedFrom)) St.Constructed = SelectedFrom;
    }
    if (Element != nullptr && Element->IsExactlyConstructor()) FConstructedClass = St.Constructed;
    if (St.Indexed != nullptr && St.AfterDot && Element != nullptr && Element->IsStrucMember())
        ctx.SetLastFound(St.Indexed);
    St.Indexed = nullptr;
}

// The reference the name makes to what it denotes: a value set, one read,
// an argument of a call, a property's writer, a routine called.
void TCodeParser::RegisterIdentifierRef(TDesignatorState& St, TAbsBaseElement& Element, const std::string& Written,
                                        bool IsSelf, bool IsAssignTarget) {
    TParserContext& ctx = *FContext;
    TAbsBaseElement* element = &Element;
    const TLoc loc = Location();
    // An argument of a call on the left of an assignment (F(S)^ := 0)
    // is passed to the call, not assigned.
    if (IsAssignTarget || (ctx.InAssignmentLeft() && St.CallTarget == nullptr)) {
        // A field named in a record constant ((X: 1; Y: 2)) is written by
        // the constant; no ":=" follows it.
        const bool constantField = IsAssignTarget && St.Kinds.IsRecordConstField();
        if (constantField ||
            (FStatementBuf->LastSymbolIsAssigned() && !(element->IsClass() && ctx.CurrToken() == toLeftBrack)))
            FRefRegistrator->AddSetRef(loc, element, Written, TKindSet{});
        else
            FRefRegistrator->AddReadRef(loc, element, Written, ctx.LastFound(), TKindSet{});
        if (ctx.CurrToken() != toDot) ctx.SetLastAssigned(element);
    } else if (St.CallTarget != nullptr || St.ParamIndex != -1) {
        RegisterArgumentRef(St, Element, Written, IsSelf, loc);
    } else if (ctx.InMinorDeclType(dtPropWrite) && !element->IsSubprog()) {
        FRefRegistrator->AddSetRef(loc, element, Written, TKindSet{});
    } else {
        FRefRegistrator->AddReadRef(loc, element, Written, ctx.LastFound(), TKindSet{});
        if (ctx.MajorCodeType() == ctCode && element->IsSubprog()) RegisterFreeCall(static_cast<TAbsSubprog*>(element));
    }
    if (FCompoundTarget >= 0 && FStatementBuf->LastSymbolIndexIs(FCompoundTarget)) {
        FRefRegistrator->AddSetRef(loc, element, Written, TKindSet{});
        FCompoundTarget = -1;
    }
    ctx.SetCurrModuleIndex(-1);
}

// A name in a call's arguments: an argument of an overloaded call weighed
// later, a call of an overloaded routine of its own, the reference to the
// parameter it is passed to.
void TCodeParser::RegisterArgumentRef(TDesignatorState& St, TAbsBaseElement& Element, const std::string& Written,
                                      bool IsSelf, const TLoc& Loc) {
    TParserContext& ctx = *FContext;
    TAbsBaseElement* element = &Element;
    if (St.CallTarget != nullptr && St.CallTarget->IsOverloaded()) {
        TAbsSubprog* caller = ctx.CurrSubProg();
        if (!FOverloadCalls.ExistsCall(St.CallTarget, caller)) {
            const TNamePlace place = ctx.NamePlace(St.CallTarget->NameKey(), Loc);
            FOverloadCalls.PushCall(St.CallTarget, caller, place.Loc, place.Column);
        }
        // Self, passed as it is, is an instance of its class (in a
        // class method it is the class itself).
        const bool self = IsSelf && element->IsExactlyType() && ctx.CurrToken() != toDot && caller != nullptr &&
                          !caller->IsClassMethod();
        TPascalType* value = self ? static_cast<TPascalType*>(element) : nullptr;
        // X.Create makes an X, also with a constructor X inherits.
        if (element->IsExactlyConstructor() && ctx.PrevToken() == toDot && element->Owner() != nullptr &&
            element->Owner()->IsExactlyType())
            if (TPascalType* from = ctx.CurrSteerType(); from != nullptr && IsAncestorOf(element->Owner(), from))
                value = from;
        AddIdentifierOverloadParam(element, St.ParamIndex, value);
        // A property passes through its accessor: the reading one,
        // or the writing one when it has none. Its reference takes
        // the parameter mode of the chosen overload as well; the
        // argument's type stays the property's.
        if (TAbsBaseElement* accessor = PropertyAccessor(element))
            AddIdentifierOverloadParam(accessor, St.ParamIndex, element->PasType());
    }
    // An overloaded routine called inside the argument collects
    // arguments of its own.
    // The routine's own name inside its argument list (Hash(Hash(B)
    // + S)) is another call: only one pushed for this very name is
    // the same.
    if (element->IsSubprog() && element->HasDirective(pdOverload)) {
        auto* sub = static_cast<TAbsSubprog*>(element);
        TAbsSubprog* caller = ctx.CurrSubProg();
        const TNamePlace place = ctx.NamePlace(sub->NameKey(), Loc);
        if (!FOverloadCalls.ExistsCallAt(sub, caller, place.Loc, place.Column))
            FOverloadCalls.PushCall(sub, caller, place.Loc, place.Column);
    }
    TPascalParameter* param = nullptr;
    if (St.CallTarget != nullptr && !St.CallTarget->IsOverloaded() && St.ParamIndex >= 0 &&
        St.ParamIndex < St.CallTarget->NumParameters())
        param = St.CallTarget->GetParam(St.ParamIndex);
    if (param != nullptr) {
        FRefRegistrator->AddParamRef(Loc, element, param, Written, St.ParamIndex);
        if (param->AnyVarOrOut() && ctx.CurrToken() != toDot) ctx.SetLastAssigned(element);
    } else {
        FRefRegistrator->AddParamRef(Loc, element, nullptr, Written, -1);
    }
}

// A name nothing known declares: an argument of an overloaded call of the
// type a helper outside the run gives it, an object of a with header whose
// members may be what the tables of outside types tell, an element of a
// generic collection outside the run.
void TCodeParser::NoteUnresolvedIdentifier(TDesignatorState& St, bool FirstName, TPascalType* SelectedFrom,
                                           const std::string& Written) {
    TParserContext& ctx = *FContext;
    // A member of a helper of a predefined type (S.Trim, I.ToString)
    // is of the type the helper gives it.
    // So is one of an outside generic's instance that gives an instance of
    // another (TComparer<TItem>.Default an IComparer<TItem>).
    if (St.CallTarget != nullptr && St.CallTarget->HasDirective(pdOverload) && !FOverloadCalls.Empty()) {
        TPascalType* typed = HelperMemberType(St, FirstName, SelectedFrom);
        if (typed == nullptr && !FirstName && St.AfterDot)
            typed = OutsideGenericMemberValue(SelectedFrom, ctx.CurrSymbol());
        AddIdentifierOverloadParam(nullptr, St.ParamIndex, typed);
    }
    ctx.CheckUnresolvedIdentifier(FWithStack);
    if (FirstName && ctx.CurrModuleIndex() == -1) St.AfterDot = false;
    // with Canvas do, Canvas a member of an ancestor outside the run:
    // its names may be that object's.
    // So may those of what a cast to a type not in the run, or a call of
    // a routine not in it, gives (with PPropInfo(@Self)^ do).
    // A cast to a class or record of the table of outside types (with
    // WordRec(W) do), or a call of a function that table gives such a
    // result (with ScreenToClient(P) do, a TPoint), opens the members
    // that table gives it; so does a member of that ancestor the table
    // gives such a type (Canvas a TCanvas), whose members the tables
    // then tell from the class's own.
    const TToken after = ctx.CurrToken() == toSymbol ? ctx.NextToken() : ctx.CurrToken();
    if (FirstName && ctx.InMinorCodeType(mtWithHeader) && FWithArgumentDepth == 0 &&
        FWithStack.Exists(ctx.NumPendingWith(), FWithObjectNo) < 0) {
        const bool inherited = after != toLeftPar && FSymbolFinder->IsOutsideAncestorsMember(KeyOf(FRun, Written));
        TPascalType* cast = inherited                 ? OutsideAncestorsMemberType(Written)
                            : after != toLeftPar      ? nullptr
                            : OutsideStructureNamed(Written)
                                ? OutsideTypeNamed(Written)
                                : OutsideValueType(Written, nullptr);
        if (cast != nullptr && !cast->Declared() && !cast->PreDefined() &&
            OutsideStructure(cast->Name()) != TOutsideStructure::None)
            FWithStack.SetOpened(ctx.NumPendingWith(), FWithObjectNo, cast, Location());
        else if (after == toLeftPar || inherited)
            FWithStack.PushUnknown(ctx.NumPendingWith(), FWithObjectNo, Location());
    }
    St.OutsideElement = OutsideMemberElement(St, FirstName, SelectedFrom);
}

// A type named that nothing declares where only a type is meant: the
// scope's type of the name found again, else a placeholder of its own.
TAbsElement* TCodeParser::UnknownTypeNamed(const std::string& Written, int GenericArity) {
    bool dummy = false;
    TAbsElement* again = FSymbolFinder->FindSymbol(KeyOf(FRun, Written), dummy, nullptr, -1, false, false);
    // Type arguments name a generic: a declared type of the name that
    // takes other ones (TEnumerator = class(Generics.Collections.
    // TEnumerator<T>)) is not it, nor is a class of the name declared
    // later; the generic is one of a unit not read, whose placeholder
    // leaves the declared name to the scope.
    const bool otherGeneric = GenericArity > 0 && again != nullptr && again->IsExactlyType() && again->HasSource() &&
                              static_cast<TPascalType*>(again)->NumGenericParams() != GenericArity;
    if (!otherGeneric) FUnknownTypeRef->AddLocation(Written, Location());
    if (otherGeneric) return NewUnknownType(Written, false);
    if (again != nullptr && again->IsExactlyType()) {
        auto* typ = static_cast<TPascalType*>(again);
        if (typ->PasTypeKind() == ktUnknown) typ->SetPasTypeKind(ktUnknown);
        return typ;
    }
    if (again == nullptr) return NewUnknownType(Written);
    return nullptr;
}

// A call through a procedural variable that was assigned a routine earlier
// in the same routine is a call of that routine: that routine, else the
// variable.
TAbsElement* TCodeParser::AssignedRoutineCalled(TAbsPascalVariable& Var) {
    TParserContext& ctx = *FContext;
    auto* var = &Var;
    TAbsBaseElement* assigned = var->LastSetAs();
    const TAbsSubprog* signature = var->ProcTypeSub();
    if (signature == nullptr && var->PasType() != nullptr) signature = var->PasType()->ProcTypeSub();
    if (assigned == nullptr || !assigned->IsSubprog() || signature == nullptr ||
        !SameParameters(static_cast<TAbsSubprog*>(assigned), signature, false))
        return var;
    const TRefList* refs = var->RefsOrNull();
    for (int i = refs != nullptr ? refs->Count() - 1 : -1; i >= 0; --i) {
        const TRef& ref = refs->GetLocation(i);
        if (!ref.IsSet() || ref.Tag4() != assigned) continue;
        if (LocInSubprogCode(ref.Loc, ctx.CurrSubProg())) {
            assigned->AddRef(Location(), TKindSet{kfRead}, FContext.get());
            return assigned;
        }
        break;
    }
    return var;
}

// A constructor in a with header (with TWriter.Create do) gives the object
// of the class it was called on, which the header then opens: that class,
// nil for any other name.
TPascalType* TCodeParser::ConstructedInWithHeader(TAbsBaseElement* Element) {
    TParserContext& ctx = *FContext;
    if (Element == nullptr || !Element->IsExactlyConstructor() || !ctx.InMinorCodeType(mtWithHeader) ||
        FWithArgumentDepth != 0 || Element->Owner() == nullptr || !Element->Owner()->IsExactlyType())
        return nullptr;
    auto* made = static_cast<TPascalType*>(Element->Owner());
    if (TPascalType* from = ctx.CurrSteerType(); ctx.PrevToken() == toDot && from != nullptr && IsAncestorOf(made, from))
        made = from;
    return made;
}

TPascalType* TCodeParser::OutsideMemberElement(const TDesignatorState& St, bool FirstName,
                                               TPascalType* SelectedFrom) {
    TParserContext& ctx = *FContext;
    // Resolved as its name is read after a dot, else at the token after it.
    const TToken next = ctx.CurrToken() == toSymbol ? ctx.NextToken() : ctx.CurrToken();
    FHelperCallResult = nullptr;
    if (next != toLeftBrack && next != toDot && next != toLeftPar) return nullptr;
    // Called with arguments (List.Extract(Item)): what follows the call is
    // what the member gives.
    const auto given = [this, next](TPascalType* Type) -> TPascalType* {
        if (next != toLeftPar) return Type;
        FHelperCallResult = Type;
        return nullptr;
    };
    TPascalType* scope = nullptr;
    if (!FirstName)
        scope = St.AfterDot ? SelectedFrom : nullptr;
    else if (St.UnitModIndex == -1)
        scope = FSymbolFinder->OutsideScopeType(&FWithStack);
    if (scope != nullptr)
        if (TPascalType* element = OutsideCollectionMemberElement(scope, ctx.CurrSymbol(), next == toLeftBrack))
            return given(element);
    // A member of an outside generic's instance that gives an instance of
    // another (TComparer<TItem>.Default, .Construct(F)): what follows is
    // read among that one's members.
    if (!FirstName && St.AfterDot && St.UnitModIndex == -1)
        if (TPascalType* made = OutsideGenericMemberValue(SelectedFrom, ctx.CurrSymbol())) return given(made);
    // A class of the table of outside types named before a dot
    // (TEncoding.UTF8.GetString), and a member of it that the table gives a
    // class or record (UTF8): what follows is read among their members.
    if (next == toDot && St.UnitModIndex == -1) {
        if (FirstName && OutsideClassNamed(ctx.CurrSymbol()))
            return OutsideTypeNamed(ctx.CurrSymbol());
        // A variable of a unit of that table of such a type (Application,
        // FormatSettings): so is what follows it (Application.ExeName).
        if (FirstName)
            if (TPascalType* value = OutsideValueType(ctx.CurrSymbol(), nullptr);
                value != nullptr && !value->Declared() && !value->PreDefined() &&
                OutsideStructure(value->Name()) != TOutsideStructure::None)
                return value;
        if (!FirstName && St.AfterDot && SelectedFrom != nullptr && !SelectedFrom->Declared() &&
            !SelectedFrom->PreDefined() && OutsideStructure(SelectedFrom->Name()) != TOutsideStructure::None)
            if (TPascalType* member = OutsideValueType(ctx.CurrSymbol(), SelectedFrom);
                member != nullptr && !member->Declared() && OutsideStructure(member->Name()) != TOutsideStructure::None)
                return member;
    }
    // A method of such a class or record called (Ctx.GetType(H)) whose result
    // the table gives a class or record: what follows the call is one of its
    // members, or of the helpers the run declares for it.
    if (next == toLeftPar && !FirstName && St.UnitModIndex == -1 && St.AfterDot && SelectedFrom != nullptr &&
        !SelectedFrom->Declared() && !SelectedFrom->PreDefined() &&
        OutsideStructure(SelectedFrom->Name()) != TOutsideStructure::None)
        if (TPascalType* member = OutsideValueType(ctx.CurrSymbol(), SelectedFrom);
            member != nullptr && !member->Declared() && OutsideStructure(member->Name()) != TOutsideStructure::None) {
            FHelperCallResult = member;
            return nullptr;
        }
    // A call of a routine of a unit not parsed whose result is known (Now,
    // a TDateTime): what follows it is a member of that type, one of the
    // helpers the run declares for it (Now.ToUniversalTime).
    if (FirstName && St.UnitModIndex == -1 && (next == toDot || next == toLeftPar))
        if (TPascalType* routineResult = OutsideResultType(ctx.CurrSymbol()); routineResult != nullptr) {
            if (next == toDot) return routineResult;
            FHelperCallResult = routineResult;
            return nullptr;
        }
    // A member of a helper of a predefined type: its arguments come first
    // where it has some.
    TPascalType* result = HelperMemberType(St, FirstName, SelectedFrom);
    if (next == toLeftPar) {
        FHelperCallResult = result;
        return nullptr;
    }
    return result;
}

TPascalType* TCodeParser::HelperMemberType(const TDesignatorState& St, bool FirstName, TPascalType* SelectedFrom) {
    TParserContext& ctx = *FContext;
    // After a dot, also where a call or index before it ended the name's
    // designator (S.Substring(1).Trim): what stands before the dot steers.
    TPascalType* scope = !FirstName && St.AfterDot ? SelectedFrom
                         : FirstName && (ctx.PrevToken() == toDot || ctx.Prev2Token() == toDot) ? ctx.CurrSteerType()
                                                                                                 : nullptr;
    if (scope == nullptr || !scope->PreDefined() || scope->Declared() || scope->IsClassRef()) return nullptr;
    return OutsideTypeNamed(OutsideHelperMemberType(scope->Name(), ctx.CurrSymbol()));
}

void TCodeParser::ParseUnitQualifier(TDesignatorState& St) {
    TParserContext& ctx = *FContext;
    std::string text = ctx.CurrSymbol();
    int ahead = -1;
    int skip = 0;
    TModIndex found = -1;
    TToken last = toDot;
    for (;;) {
        if (last == toDot) {
            const std::int32_t key = ExistingKey(FRun.StringTable(), text);
            if (key != -1 && FSymbolFinder->InSymbolTable(key)) return;
            if (ahead == -1 && FSymbolFinder->IsMemberInScope(key, &FWithStack)) return;
            const TModIndex index = GetUnitModIndex(text);
            if (index != -1) {
                found = index;
                skip = ahead + 2;
            } else if (ahead == 1 && text.size() > 7 && SameTextAscii(text.substr(0, 7), "System.")) {
                ctx.PushMinorCodeType(mtInUnitRef);
                GetNextToken();
                return;
            }
            text += ".";
        }
        TToken next = toNone;
        const std::string word = ctx.PeekNextTokenNoFill(next, ++ahead);
        if (next == toSymbol && last == toDot) {
            text += word;
            last = toSymbol;
        } else if (next == toDot && last == toSymbol) {
            last = toDot;
        } else {
            break;
        }
    }
    if (found == -1) return;
    St.UnitModIndex = found;
    ctx.PushMinorCodeType(mtInUnitRef);
    for (int i = 0; i < skip; ++i) GetNextToken();
}

}  // namespace orl
