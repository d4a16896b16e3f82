/*
 * Funnels every recorded use through AddReference, which stores the reference on the element and
 * then its line in the listing index. AddParamRef picks the kinds for an argument and hands over
 * to AddReadRef or AddSetRef; these settle typecasts before the reference is stored and member
 * access after it, since the latter compares references already stored. The parser context
 * supplies the shared state: last found element, typecast stack, current section and current
 * tokens. A call of an overloaded routine is only queued here. SetUsedUnit marks the uses entry of
 * the element's module.
 */
#include "parser/PRefRegistrator.h"

#include "foundation/AsciiCase.h"
#include "model/PCodElem.h"
#include "model/PModelServices.h"
#include "model/PRefList.h"
#include "model/PUtilCla.h"
#include "parser/PContext.h"
#include "parser/PParserServices.h"
#include "predefined/PBufferFuncs.h"
#include "predefined/intrinsics/PFuncs.h"
#include "source/PCodTok.h"
#include "source/PKeyword.h"

namespace orl {

// The reference is writable: replacing the function pointer in it changes what later AddParamRef
// calls on the same Run ask.
TArgumentKnowledge& ArgumentKnowledge(TAnalysisGlobals& Run) { return Run.Parts().Get<TArgumentKnowledge>(); }

// Access is written only when the result is true, so a caller must not read it after false.
bool IntrinsicTableArgumentAccess(TAnalysisGlobals& Run, const TAbsSubprog* Sub, int Index, std::uint32_t& Access) {
    TRefListsUsageSet usage = 0;
    if (!GetIntrinsicArgumentAccess(Run, Sub, Index, usage)) return false;
    Access = usage;
    return true;
}

namespace {

// The record type TMethod of System: a cast of an event to it takes the event
// apart rather than typecasting it.
bool IsPredefinedMethodRecord(const TPascalType* T) {
    // A type that the source itself declares under this name does not match, because PreDefined is
    // required too.
    return T != nullptr && T->PreDefined() && SameTextAscii(T->Name(), "TMethod");
}

// The object slot of a uses entry holds the module index itself, cast to a pointer. It must never
// be dereferenced.
TModIndex ObjectModIndex(void* Obj) { return static_cast<TModIndex>(reinterpret_cast<std::intptr_t>(Obj)); }

// Returns the first position when a module is listed twice, and -1 when it is absent; the index
// built below has to give the same answers.
int ScanForModule(const IAutoStringList& Uses, TModIndex ModIndex) {
    // Over the items themselves: a reference to another module's element
    // walks the list, and an index check per item doubled the walk.
    const std::vector<TStringList::TItem>& items = Uses->SL().Items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (ObjectModIndex(items[i].Obj) == ModIndex) return static_cast<int>(i);
    return -1;
}

// Below this length a uses list is walked: most units use a few units.
constexpr int kIndexedUses = 32;

}  // namespace

// A null list answers -1, like a module that is not listed. Index stays untouched while the list
// has fewer than 32 entries.
int TRefRegistrator::FirstLineOfModule(const IAutoStringList& Uses, TUsesIndex& Index, TModIndex ModIndex) {
    if (!Uses) return -1;
    // The usual short list walked here, where the caller has it inline.
    if (Uses->Count() < kIndexedUses) return ScanForModule(Uses, ModIndex);
    return IndexedLineOfModule(Uses, Index, ModIndex);
}

int TRefRegistrator::IndexedLineOfModule(const IAutoStringList& Uses, TUsesIndex& Index, TModIndex ModIndex) {
    const int count = Uses->Count();
    const auto build = [&] {
        Index.Lines.clear();
        // Filled from the back so that the first of several equal entries wins: for a module at 3
        // and 40, 40 is stored first and then overwritten by 3.
        for (int i = count - 1; i >= 0; --i) Index.Lines[ObjectModIndex(Uses->GetObject(i))] = i;
        Index.Count = count;
    };
    // Count starts at -1, which no list length equals, so the first call builds the index.
    if (Index.Count != count) build();
    if (const auto it = Index.Lines.find(ModIndex);
        it != Index.Lines.end() && ObjectModIndex(Uses->GetObject(it->second)) == ModIndex)
        return it->second;
    // Not indexed, or its entry changed since: the walk answers, and when
    // it finds the module the index is made again from the list as it is.
    const int line = ScanForModule(Uses, ModIndex);
    // A module that is not in the list costs a walk but no rebuild; otherwise each lookup of an
    // unlisted module would make the whole index again.
    if (line >= 0) build();
    return line;
}

// The context is held by reference and the two interfaces as plain pointers, so they must outlive
// this object. Entry i of a status array belongs to entry i of the matching uses list.
TRefRegistrator::TRefRegistrator(TParserContext& Context, ISourceCodeRefs* ModuleSourceRefs,
                                 IOverloadCalls* OverloadCalls, TModIndex ModIndex, bool Reported,
                                 IAutoStringList UsesImpl, IAutoStringList UsesIntf, IDynPointerArray StatusUsesImpl,
                                 IDynPointerArray StatusUsesIntf)
    : FContext(Context),
      FModIndex(ModIndex),
      FModuleSourceRefs(ModuleSourceRefs),
      FOverloadCalls(OverloadCalls),
      FReported(Reported),
      FStatusUsesImpl(std::move(StatusUsesImpl)),
      FStatusUsesIntf(std::move(StatusUsesIntf)),
      FUsesImpl(std::move(UsesImpl)),
      FUsesIntf(std::move(UsesIntf)) {}

void TRefRegistrator::LineStep(TAbsElement* Element, const TLoc& Loc) {
    if (FModuleSourceRefs == nullptr || Element == nullptr) return;
    IParserServices* services = ParserServices(FContext.Run());
    if (services == nullptr || !services->ModuleIsReported(Element->GetModuleIndex())) return;
    FModuleSourceRefs->AddObjRef(Element, services->Loc2RealLine(Loc) - 1);
}

void TRefRegistrator::AddDeclarationBegins(const TLoc& Loc, TAbsBaseElement* Element) {
    Element->SetDeclarationBeginsLoc(Loc);
    LineStep(Element, Loc);
}

// The start of the code is set to the same place as the start of the implementation.
void TRefRegistrator::AddImplementationBegins(const TLoc& Loc, TAbsSubprog* Sub) {
    Sub->SetImplemented(true);
    Sub->SetImplementationBeginsLoc(Loc);
    Sub->SetCodeBeginsLoc(Loc);
    LineStep(Sub, Loc);
}

// Only the line index is fed here; unlike AddDeclarationBegins, the element's own declaration
// place is left as it is.
void TRefRegistrator::RegDeclarationBegins(TAbsElement* Element, const TLoc& Loc) {
    if (!Loc.IsUndefined()) LineStep(Element, Loc);
}

// Stores the reference without the line step, which AddReference adds. An empty Name switches the
// letter-case check off.
void TRefRegistrator::RecordReference(const TLoc& Loc, TAbsBaseElement* Element, TKindSet Kinds,
                                      const std::string& Name) {
    Element->AddRef(Loc, Kinds, &FContext);
    if (!Name.empty() && FReported && Element->WarnIsBadNameCase(Name))
        if (IParserServices* services = ParserServices(FContext.Run()))
            if (IParserSourceModule* module = services->GetSrcModuleByIndex(FModIndex))
                module->AddBadCaseElement(Name, Loc, Element);
    // Inside a with block a member can stand without its qualifier, so its owner gets an implicit
    // reference at the same place. The HasRefAtLoc test keeps a second member at that place from
    // adding another one.
    if (Element->IsMember() && FContext.InMinorCodeType(mtWithBlock)) {
        TAbsTypedElement* owner = Element->Owner();
        if (owner != nullptr && !(owner->AnyRefs() && owner->HasRefAtLoc(Loc))) {
            TKindSet ownerKinds = Kinds;
            // The owner is read even where the member is written: {kfSet, kfVarParam} on the
            // member becomes {kfRead, kfVarParam, kfImplicit, kfAlsoMemberAccess} on the owner.
            ownerKinds.Exclude(kfSet).Include(kfRead).Include(kfImplicit).Include(kfAlsoMemberAccess);
            owner->AddRef(Loc, ownerKinds, &FContext);
        }
    }
}

void TRefRegistrator::AddReference(const TLoc& Loc, TAbsBaseElement* Element, TKindSet Kinds,
                                   const std::string& Name) {
    RecordReference(Loc, Element, Kinds, Name);
    LineStep(Element, Loc);
}

// The short way for a read: no overload queue, typecast or member-access handling takes place, and
// the declared name is passed instead of the spelling in the source.
void TRefRegistrator::AddPlainRead(const TLoc& Loc, TAbsBaseElement* Element, bool IsAsmCode, bool IsSafeRead) {
    TKindSet kinds{kfRead};
    if (IsAsmCode) kinds.Include(kfAsmCode);
    if (IsSafeRead) kinds.Include(kfSafeRead);
    AddReference(Loc, Element, kinds, Element->Name());
    SetUsedUnit(Element->GetModuleIndex());
}

// On the right side of an assignment, marks the latest write of the assigned variable with
// kfClassRef. The IsAnyVariableKind test must come before the cast. LatestFound is excluded so
// that a variable does not mark itself.
void TRefRegistrator::ClassRefStep(TAbsBaseElement* LatestFound) {
    TAbsBaseElement* assigned = FContext.LastAssigned();
    if (assigned != nullptr && assigned != LatestFound && FContext.InAssignmentRight() &&
        assigned->IsAnyVariableKind())
        static_cast<TAbsPascalVariable*>(assigned)->AddToLatestSet(kfClassRef);
}

void TRefRegistrator::AddReadRef(const TLoc& Loc, TAbsBaseElement* Element, const std::string& Name,
                                 TAbsBaseElement* LatestFound, TKindSet ParamKind) {
    // For an overloaded routine neither a reference nor a used unit is recorded on this path; the
    // call is only pushed, and the method returns even when nothing was pushed.
    if (Element->HasDirective(pdOverload) && Element->IsSubprog()) {
        auto* sub = static_cast<TAbsSubprog*>(Element);
        TAbsSubprog* caller = FContext.CurrSubProg();
        const TNamePlace place = FContext.NamePlace(sub->NameKey(), Loc);
        // The name's place is part of the test, so handling the same name twice pushes one call,
        // while a nested call of the same routine gets its own.
        if (FOverloadCalls != nullptr && !FOverloadCalls->ExistsCallAt(sub, caller, place.Loc, place.Column)) {
            FOverloadCalls->PushCall(sub, caller, place.Loc, place.Column);
            if (FContext.InMinorCodeType(mtInUnitRef) && !sub->HasOwner()) FOverloadCalls->NoteUnitQualified();
            // The qualifier's reference is a member access as for any
            // member; the member it reaches is noted once the overload is
            // chosen (none while it is not).
            FlagMemberAccess(Element);
            TAbsBaseElement* qualifier = FContext.LastFound();
            // Tag2 equals Element only if the qualifier's last reference is linked to this
            // routine. The link is cleared because the overload may turn out to be another one,
            // and the reference's index is handed over so that it can be found again.
            if (qualifier != nullptr && qualifier->NumRefs() > 0 && qualifier->LastRef().Tag2() == Element) {
                TRef ref = qualifier->LastRef();
                ref.SetTag2(nullptr);
                qualifier->SetLastRef(ref);
                FOverloadCalls->NoteQualifier(qualifier, qualifier->NumRefs() - 1);
            }
        }
        return;
    }
    TKindSet kinds = ParamKind;
    kinds.Include(kfRead);
    const bool viaClassRef =
        LatestFound != nullptr && LatestFound->PasType() != nullptr && LatestFound->PasType()->PasTypeKind() == ktClassRef;
    if (viaClassRef) {
        kinds.Include(kfClassRef);
        ClassRefStep(LatestFound);
    }
    // Must precede AddReference: FlagTypecast can replace Element by the predefined Self as well
    // as change the kinds, and all later steps work with the replacement.
    if (FContext.PrevToken() == toSymbol && FContext.CurrToken() != toRightBrack) FlagTypecast(Element, kinds);
    // Predefined elements collect no references, with Self as the one exception.
    if (!Element->PreDefined() || Element == PredefinedSlots(FContext.Run()).Self)
        AddReference(Loc, Element, kinds, Name);
    // Has to follow AddReference, because it compares the qualifier's last reference with the one
    // just stored on Element.
    FlagMemberAccess(Element);
    if (Element->IsClassRef()) ClassRefStep(LatestFound);
    SetUsedUnit(Element->GetModuleIndex());
}

void TRefRegistrator::AddSetRef(const TLoc& Loc, TAbsBaseElement* Element, const std::string& Name,
                                TKindSet ParamKind) {
    // A function's name is its result only inside that function; elsewhere
    // (Exchange(Addr^, V) with Addr a method) it is a call.
    bool ownResult = FContext.SubProgsStack().empty();
    if (Element->IsAnyFunction())
        for (const auto& sub : FContext.SubProgsStack())
            if (sub != nullptr && sub->Sub() == Element) ownResult = true;
    if (Element->IsAnyFunction() && !ownResult && !Element->PreDefined()) {
        TKindSet kinds = ParamKind;
        // The call is a read, so kfSet goes while the parameter mode stays: {kfSet, kfVarParam}
        // arrives as {kfVarParam}, and AddReadRef adds kfRead.
        kinds.Exclude(kfSet);
        AddReadRef(Loc, Element, Name, FContext.LastFound(), kinds);
        return;
    }
    if (!Element->PreDefined()) {
        if (Element->IsAnyFunction()) {
            // The write lands on the result variable with kfSet alone; ParamKind is not carried
            // over and the function itself gets no reference.
            auto* function = static_cast<TPascalFunction*>(Element);
            if (TPascalVariable* result = function->ResultVar()) result->AddRef(Loc, TKindSet{kfSet}, &FContext);
            function->SetNameAsResult(true);
        } else {
            TKindSet kinds = ParamKind;
            FlagTypecast(Element, kinds);
            kinds.Include(kfSet);
            AddReference(Loc, Element, kinds, Name);
        }
        SetUsedUnit(Element->GetModuleIndex());
    }
    FlagMemberAccess(Element);
}

// The unit name follows from the place of the declaration alone.
const std::string& TRefRegistrator::RoutineUnitName(const TAbsSubprog* Routine) {
    // The returned reference points to the cached string, whose content changes with the next call
    // for a routine declared elsewhere.
    const TLoc& loc = Routine->DeclarationBeginsLoc();
    if (!FRoutineUnitKnown || !(loc == FRoutineUnitLoc)) {
        FRoutineUnitName = Routine->ModuleNameWithoutUnitScope();
        FRoutineUnitLoc = loc;
        FRoutineUnitKnown = true;
    }
    return FRoutineUnitName;
}

// The kinds are chosen in order of precedence: no parameter, then a known buffer argument, then
// the declared mode. A buffer argument thus counts as written whatever mode its parameter has.
void TRefRegistrator::AddParamRef(const TLoc& Loc, TAbsBaseElement* Arg, TPascalParameter* Param,
                                  const std::string& Name, int ParamNum) {
    FContext.SetCurrParam(Param);
    TKindSet kinds;
    TKindSet extraSet;
    bool winApiInfo = false;
    const TArgumentKnowledge& knowledge = ArgumentKnowledge(FContext.Run());
    const TAbsSubprog* routine = Param != nullptr ? Param->SubProgOwner() : nullptr;
    const bool buffer =
        routine != nullptr && IsBufferRoutineArgument(FContext.Run(), RoutineUnitName(routine),
                                                      routine->NameKey(), ParamNum, winApiInfo);
    const TElementFlags mode = Param != nullptr ? Param->ParamType() : efNone;
    if (Param == nullptr) {
        kinds = {kfRead, kfUnkParam};
    } else if (buffer) {
        kinds = {kfSet, kfOutParam};
    } else if (mode == efVar_Param || mode == efUntypedVar_Param) {
        kinds = {kfSet, kfVarParam};
        std::uint32_t access = 0;
        if (routine != nullptr && knowledge.GetIntrinsicArgumentAccess != nullptr &&
            knowledge.GetIntrinsicArgumentAccess(FContext.Run(), routine, ParamNum, access)) {
            // Examples: 0x840 gives a read followed by a separate write, 0x400 a read only, 0x40 a
            // write only. 0x440 fits no branch and stays an ordinary var pass without
            // kfParamHandled.
            const bool written = (access & 0x40u) != 0;
            if (written && (access & 0x800u) != 0) {
                kinds = {kfRead, kfAssignSource, kfVarParam, kfParamHandled};
                extraSet = {kfSet, kfAssignTarget, kfVarParam, kfParamHandled};
            } else if ((access & 0x400u) != 0 && !written) {
                kinds = {kfRead, kfVarParam, kfParamHandled};
            } else if (written && (access & 0x400u) == 0) {
                kinds = {kfSet, kfVarParam, kfParamHandled};
            }
        }
    } else if (mode == efOut_Param || mode == efUntypedOut_Param) {
        kinds = {kfSet, kfOutParam};
    } else if (mode == efConst_Param || mode == efUntypedConst_Param) {
        kinds = {kfRead, kfConstParam};
    } else if (mode == efValue_Param) {
        kinds = {kfRead, kfValParam};
    } else {
        kinds = {kfRead, kfUnkParam};
    }
    if (buffer && winApiInfo) kinds.Include(kfParamWinApiInfo);

    // Any read kind goes to AddReadRef, so AddSetRef is reached here only by kinds that hold kfSet
    // without a read.
    if (kinds.Has(kfValParam) || kinds.Has(kfConstParam) || kinds.Has(kfUnkParam) || kinds.Has(kfRead))
        AddReadRef(Loc, Arg, Name, FContext.LastFound(), kinds);
    else if (kinds.Has(kfSet))
        AddSetRef(Loc, Arg, Name, kinds);
    // For an argument that is read before it is written, the write becomes a second reference at
    // the same place, stored after the read to keep that order.
    if (!extraSet.Empty()) AddSetRef(Loc, Arg, Name, extraSet);
    SetUsedUnit(Arg->GetModuleIndex());
}

// Both arguments are in-out. Without an open typecast, or when Element is neither a variable nor a
// parameter and Self was not found last, they come back unchanged.
void TRefRegistrator::FlagTypecast(TAbsBaseElement*& Element, TKindSet& Kinds) {
    if (!FContext.AnyTypecast()) return;
    if (!Element->IsExactlyVariable() && !Element->IsExactlyParameter() && !FContext.LastFoundWasSelf()) return;
    if (IsPredefinedMethodRecord(Element->PasType())) {
        FContext.ClearTypecastStack();
        return;
    }
    // The last found element is replaced along with Element, so that a member following the cast
    // is linked to Self.
    if (FContext.LastFoundWasSelf() && PredefinedSlots(FContext.Run()).Self != nullptr) {
        Element = PredefinedSlots(FContext.Run()).Self;
        FContext.SetLastFound(Element);
    }
    if (Kinds.Has(kfAlsoMemberAccess)) return;
    // When the current token is already the closing parenthesis, as in T(X) + 1, the operator
    // stands outside the cast and does not count.
    const bool operatorFollows = FContext.CurrToken() != toRightPar &&
                                 (IsOperatorToken(FContext.NextToken()) || IsOperatorKeyword(FContext.NextKeyword()));
    if (FContext.TypecastStack().TopIsExpression() || operatorFollows) {
        Kinds.Include(kfInTypecast);
    } else {
        Kinds.Include(kfTypecasted);
        if (FContext.TypecastStack().TopStartingAt()) Kinds.Include(kfAfterAt);
    }
    Kinds.Exclude(kfUnkParam);
}

namespace {

// An element of the array (of arrays) Qualifier is of Owner's type: the
// member after A[I]. is reached through A.
bool ElementsOfType(const TAbsBaseElement* Qualifier, const TAbsTypedElement* Owner) {
    // For array of array of T, the first round finds the inner array and the second finds T. Eight
    // levels are the limit, which also ends the loop on a type that refers back to itself.
    const TAbsTypedElement* t = Qualifier->PasType();
    if (t == nullptr && Qualifier->IsTyped()) t = static_cast<const TAbsTypedElement*>(Qualifier);
    for (int depth = 0; t != nullptr && depth < 8; ++depth) {
        if (t->PasTypeKind() != ktArrayDyn && t->PasTypeKind() != ktArrayStat) return false;
        const TPascalType* element = t->BaseType();
        if (element == nullptr) return false;
        if (element == Owner || ClassTypesCompatible(element, Owner)) return true;
        t = element;
    }
    return false;
}

}  // namespace

// Works on the last reference of the last found element, the qualifier: it is copied, changed and
// written back with SetLastRef, so nothing is stored on an early return.
void TRefRegistrator::FlagMemberAccess(TAbsBaseElement* Element) {
    TAbsBaseElement* lastFound = FContext.LastFound();
    if (!Element->IsStrucMember() || lastFound == nullptr || lastFound->NumRefs() == 0) return;
    TAbsTypedElement* owner = Element->Owner();
    if (owner == nullptr) return;
    const bool related =
        (lastFound->IsTyped() && ClassTypesCompatible(static_cast<TAbsTypedElement*>(lastFound), owner)) || lastFound->PasType() == owner ||
                         lastFound->IsPointerVar() || ElementsOfType(lastFound, owner) ||
                         (lastFound->IsAnyFunction() && static_cast<TPascalFunction*>(lastFound)->ResultType() == owner);
    if (!related) return;
    // Element may have no reference yet, as when an overloaded call is only queued; EmptyRef then
    // stands in for the comparison.
    const TRef memberRef = Element->NumRefs() > 0 ? Element->LastRef() : EmptyRef;
    TRef ref = lastFound->LastRef();
    if (!ref.Compatible(memberRef)) return;
    if (!ref.Kind.Has(kfIs)) {
        ref.Kind.Include(kfAlsoMemberAccess);
        // In T(X).Y the parenthesis follows X and its cast kinds stay; in T(X.Y) the cast applies
        // to the member, so X loses them.
        if (!FContext.RightParAfterLastSymbol()) ref.Kind.Exclude(kfTypecasted).Exclude(kfInTypecast);
    }
    ref.SetTag2(Element);
    // If the reference that Tag4 leads to points back to the qualifier, it is moved on to the
    // member, so that it names the end of the chain X.Y.
    if (ref.Tag4() != nullptr && ref.Tag4()->NumRefs() > 0) {
        TRef tagged = ref.Tag4()->LastRef();
        if (tagged.Tag4() == lastFound) {
            tagged.SetTag4(Element);
            ref.Tag4()->SetLastRef(tagged);
        }
    }
    if (Element->IsExactlyConstructor()) ref.Kind.Include(kfSafeRead);
    lastFound->SetLastRef(ref);
}

std::intptr_t TRefRegistrator::GetStatus(const IDynPointerArray& Status, int Index) {
    // A status array shorter than its uses list is allowed: entries beyond its end read as not
    // used.
    if (!Status || Index >= Status->Count()) return usNotUsed;
    return reinterpret_cast<std::intptr_t>(Status->GetListValue(Index));
}

void TRefRegistrator::SetStatus(const IDynPointerArray& Status, int Index, std::intptr_t Value) {
    if (Status) Status->SetListValue(Index, reinterpret_cast<void*>(Value));
}

// The module itself and the index -1 have no uses entry to mark.
void TRefRegistrator::SetUsedUnit(TModIndex ModIndex) {
    if (ModIndex == FModIndex || ModIndex == -1) return;
    switch (FContext.CurrSection()) {
    case psMainModule:
    case psInterface: {
        const int line = FirstLineOfModule(FUsesIntf, FUsesIntfIndex, ModIndex);
        // Overwrites whatever was there, so a use in the interface raises an entry from
        // usImplementation to usInterface.
        if (line >= 0) SetStatus(FStatusUsesIntf, line, usInterface);
        break;
    }
    case psImplementation:
    case psInitialization:
    case psFinalization: {
        const int implLine = FirstLineOfModule(FUsesImpl, FUsesImplIndex, ModIndex);
        // The implementation list is asked first, and a hit there leaves the interface entry
        // alone.
        if (implLine >= 0) {
            SetStatus(FStatusUsesImpl, implLine, usImplementation);
            break;
        }
        const int intfLine = FirstLineOfModule(FUsesIntf, FUsesIntfIndex, ModIndex);
        // A use in the implementation must not lower an entry already marked usInterface; only
        // usNotUsed or usImplementation is overwritten.
        if (intfLine >= 0 && GetStatus(FStatusUsesIntf, intfLine) != usInterface)
            SetStatus(FStatusUsesIntf, intfLine, usImplementation);
        break;
    }
    default:
        break;
    }
}

}  // namespace orl
