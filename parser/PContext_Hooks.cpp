// Identifier hooks, steer types and typecasts of the parser context: what the
// context learns around each identifier resolution, and the types that
// decide how the next identifier is looked up.

#include <array>
#include <string_view>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PModelServices.h"
#include "model/PRefList.h"
#include "model/PUtilCla.h"
#include "model/PUtilTyp.h"
#include "parser/PCalledReferences.h"
#include "parser/PContext.h"
#include "parser/PMemberSteering.h"
#include "parser/PStackError.h"
#include "parser/PWithStk.h"

namespace orl {
namespace {

// Keys holds the keys of the four names as far as found: a text once in the
// table keeps its key, so only a name not entered yet is looked up again.
bool IsSpecialRoutine(TAnalysisGlobals& Run, const TAbsBaseElement* Obj, std::array<std::int32_t, 4>& Keys) {
    if (Obj == nullptr || !Obj->IsSubprog() || !Obj->PreDefined()) return false;
    if (Obj == PredefinedSlots(Run).Exit) return true;
    const std::int32_t key = Obj->NameKey();
    if (key < 0) return false;
    static constexpr std::array<std::string_view, 4> kNames{"exit", "break", "continue", "halt"};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (Keys[i] < 0) Keys[i] = Run.StringTable().GetKey(kNames[i]);
        if (key == Keys[i]) return true;
    }
    return false;
}

bool HasAllocatorName(const TAbsBaseElement* Obj) {
    if (Obj->NameKey() == -1) return false;
    std::string scratch;
    const std::string_view name = Obj->NameView(scratch);
    // The three names are 8 or 12 long: other lengths need no comparison.
    if (name.size() != 8 && name.size() != 12) return false;
    return SameTextAscii(name, "StrAlloc") || SameTextAscii(name, "AnsiStrAlloc") ||
           SameTextAscii(name, "WideStrAlloc");
}

bool ContainsNoCase(const std::string& Text, std::string_view Part) {
    return AsciiLowerCase(Text).find(AsciiLowerCase(Part)) != std::string::npos;
}

}  // namespace

void TParserContext::AddSpecialRoutineRef(TAbsBaseElement* Obj) {
    const TLoc loc = FCurrSpecialLoc.IsUndefined() ? Location() : FCurrSpecialLoc;
    Obj->Refs().FinalAddReference(Obj, this, loc, TKindSet{}, 0, nullptr, nullptr, nullptr, nullptr);
}

void TParserContext::AfterIdentifierResolved(TAbsBaseElement* Obj, TAbsBaseElement* SteerBy) {
    TAbsBaseElement* const steering = SteerBy != nullptr ? SteerBy : Obj;
    // The type a member after a dot was selected from, before the steps
    // below pop it: for X.Create the class constructed.
    TPascalType* const selectedFrom = FPrevToken == toDot ? CurrSteerType() : nullptr;
    if (FMajorCodeType == ctCode && Obj != nullptr)
        if (ICloneCodeRecorder* clones = CloneCodeRecorder(FRun)) clones->SetLastObject(Obj);

    if (FReported && Obj != nullptr) {
        if (IsSpecialRoutine(FRun, Obj, FSpecialRoutineKeys)) {
            AddSpecialRoutineRef(Obj);
        } else if (HasAllocatorName(Obj) && FCurrToken == toLeftPar && ContainsNoCase(Obj->ModuleName(), "SysUtils") &&
                   FLastFound != nullptr && FLastFound->NumRefs() > 0) {
            TRef last = FLastFound->LastRef();
            if (last.IsAssignTarget() && last.InAssignLeftSide()) {
                last.Kind.Include(kfCreated);
                FLastFound->SetLastRef(last);
            }
        }
    }

    if (Obj != nullptr && FExprRecorder) FExprRecorder->UpdateAfterIdResolved(Obj);

    if (Obj != nullptr && FCurrToken == toSymbol && FCurrTokenString.size() == 2 && CurrIsWord("is") &&
        Obj->NumRefs() > 0) {
        TRef last = Obj->LastRef();
        last.Kind.Include(kfIs).Include(kfSafeRead);
        Obj->SetLastRef(last);
    }

    if (Obj != nullptr && Obj->IsExactlyType() && FLastFound != nullptr && FLastFound->NumRefs() > 0) {
        TRef last = FLastFound->LastRef();
        if (last.IsIs()) {
            last.SetTag1(Obj);
            FLastFound->SetLastRef(last);
        }
    }

    FNumSymbolsToResolve = 0;
    PopMinorCodeType(mtInUnitRef);

    // A member not found ends what its qualifier reaches: the names after
    // it (Base.Pos := Pos) are no members reached through that qualifier.
    if (Obj == nullptr && FPrevToken == toDot && FLastFound != nullptr) SetLastFound(nullptr);

    switch (FCurrToken) {
    case toLeftPar:
        PopAllMinorCodeType(mtInInherited);
        break;
    case toRightPar:
        if (InMinorCodeType(mtAs) && Obj != nullptr) {
            PushSteer(steering->SteeringType(), puAfterAs);
            PopMinorCodeType(mtAs);
        }
        break;
    case toLeftBrack:
        if (Obj != nullptr)
            PushSteer(steering->SteeringType(), puBeforeElement);
        else
            PushNilSteer();
        break;
    case toRightBrack:
        ElementSelected();
        if (InMinorCodeType(mtAs) && Obj != nullptr) {
            PushSteer(steering->SteeringType(), puAfterElement);
            PopMinorCodeType(mtAs);
        }
        break;
    case toAssignment:
        FSteerStack.Clear(true);
        FTypecastStack.Clear();
        SetLastFound(nullptr);
        FTypeOfStatement = tsAssignment;
        break;
    case toSemicolon:
        FSteerStack.Clear(true);
        FTypecastStack.Clear();
        PopMinorDeclType(dtResourceString);
        PopAllMinorCodeType(mtRaise);
        PopAllMinorCodeType(mtInInherited);
        StopExprRecording();
        SetLastFound(nullptr);
        break;
    default:
        if (InMinorCodeType(mtInInherited) && FCurrToken == toSymbol && FCurrKeyword != sNone)
            PopMinorCodeType(mtInInherited);
        PushSteerForResolved(steering);
        break;
    }

    ClearCurrSymbol();

    if (Obj != nullptr && Obj != FLastFound && FCurrToken != toSemicolon) {
        const bool typeClosingTypecast = FCurrToken == toRightPar && FLastFound != nullptr && Obj->IsExactlyType();
        if (!typeClosingTypecast) SetLastFound(Obj);
    }

    if (FCurrKeyword == sIn && InMinorCodeType(mtForInit1)) {
        PopMinorCodeType(mtForInit1);
        PushMinorCodeType(mtForInit2);
    }

    UpdateLastSetAs(Obj, selectedFrom);

    // "inherited" qualifies the one name after it: the operands that follow
    // (inherited GetLen + FSrc.Len, inherited Items[I]) are looked up as usual.
    if (InMinorCodeType(mtInInherited)) PopAllMinorCodeType(mtInInherited);
}

void TParserContext::ElementSelected() {
    if (FSteerStack.AnyItems() && FSteerStack.PeekPurpose() == puBeforeElement && FSteerStack.PeekType() != nullptr &&
        FSteerStack.PeekType()->IsArray())
        FSteerStack.Poke(TSteerTypeItem{FSteerStack.PeekType()->BaseType(), puAfterElement});
}

void TParserContext::PushSteerForResolved(TAbsBaseElement* Obj) {
    // In a with header (with F.Editor do) the member replaces its qualifier
    // too: only the last part is the with's object, and the statement's end
    // pops that one alone.
    if (FPrevToken == toDot && FSteerStack.AnyItems() &&
        (FSteerStack.PeekPurpose() != puWithBlock || InMinorCodeType(mtWithHeader)))
        FSteerStack.Pop();

    const TToken next = NextToken();
    if (next == toSemicolon || next == toRightBrack || FCurrToken == toComma || FCurrToken == toEquals) return;
    // A name not found stands for a value of a type nothing is known of: it
    // steers the names after it to nothing, in the place a found one's type
    // would take, which the operand's end pops ((Pair.Value as ITask).Stop,
    // Pair.Value.Name).
    if (Obj == nullptr) {
        if (next == toDot || NextKeyword() == sAs || FCurrKeyword == sAs) PushNilSteer();
        return;
    }

    // A method reference without parameters is called for the member after
    // the dot (P.Width of a P: IPtr<TFill>): the member is its result's.
    if (FCurrToken == toDot || (FCurrToken == toSymbol && next == toDot))
        if (TPascalType* result = CalledReferenceResult(Obj)) {
            PushSteer(result, puNone);
            return;
        }
    if (Obj->IsTyped()) {
        TPascalType* pasType = Obj->PasType();
        if (pasType != nullptr && pasType->HasGenericParams()) {
            PushSteer(pasType, puNone);
        } else if (FCurrToken != toRightChevron && !IsAncestorOf(Obj->SteeringType(), CurrSteerType())) {
            TPascalType* steering = nullptr;
            if (Obj->IsExactlyProperty()) {
                const TAbsBaseElement* reader = static_cast<TPascalProperty*>(Obj)->ReadObj();
                if (reader != nullptr) steering = reader->SteeringType();
            } else {
                steering = Obj->SteeringType();
                // A name after a dot (List.Add, R.List.Add) is the generic
                // instance's own member, or its alias's, not one of the
                // element type it steers an index by (List[0].Name); so is
                // any member of a value of a type of unknown kind (a generic
                // of a unit not read), whose element type is for its indexes
                // only.
                if (((FCurrToken == toDot || (FCurrToken == toSymbol && next == toDot)) &&
                     NamesGenericInstance(Obj->PasType())) ||
                    (pasType != nullptr && pasType->PasTypeKind() == ktUnknown))
                    steering = Obj->PasType();
            }
            if (steering != nullptr) {
                TPascalType* pushed = steering->IsClassRef() && steering->Owner() != nullptr &&
                                              steering->Owner()->IsExactlyType()
                                          ? static_cast<TPascalType*>(steering->Owner())
                                          : steering;
                PushSteer(pushed, puNone);
            }
        }
    }

    if (Obj->IsAnyFunction() || Obj->IsExactlyProperty())
        PushSteer(next == toDot ? SteeringForMember(Obj) : Obj->SteeringType(), puFuncCalled);
}

void TParserContext::UpdateLastSetAs(TAbsBaseElement* Obj, TPascalType* SelectedFrom) {
    if (FMajorCodeType != ctCode || InMinorCodeType(mtInInherited) || Obj == nullptr || FLastAssigned == nullptr)
        return;
    auto* assigned = FLastAssigned;
    if (Obj->IsExactlyConstructor()) {
        // An object made for an argument (X := F(TWorker.Create)) is not
        // the value assigned.
        if (!InMinorCodeType(mtRaise) && assigned->IsAnyVariableKind() && FNumPendingParens == FParensAtLastAssigned) {
            // A class variable given an object of its own class or of a
            // descendant steers by its declared class, as the compiler binds
            // its members; so does one given an object made through a class
            // reference of an ancestor, which only a cast or "as" to its
            // class assigns (K := Cls.CreateEmpty as TK). An interface
            // variable keeps to its interface. (The steering stack's top is
            // no guide for the latter: inside a with statement it may be the
            // with object's type.)
            TPascalType* declared = assigned->PasType();
            // Made through a class reference (a function's result, Cls.Create):
            // of the class it refers to.
            if (SelectedFrom != nullptr && SelectedFrom->IsClassRef() && SelectedFrom->Owner() != nullptr &&
                SelectedFrom->Owner()->IsExactlyType())
                SelectedFrom = static_cast<TPascalType*>(SelectedFrom->Owner());
            const bool constructed = SelectedFrom != nullptr && declared != nullptr && declared->IsClassOrObject() &&
                                     (SelectedFrom == declared || IsAncestorOf(declared, SelectedFrom) ||
                                      IsAncestorOf(SelectedFrom, declared));
            const bool keeps = declared != nullptr && declared->IsInterface();
            static_cast<TAbsPascalVariable*>(assigned)->SetLastSetAs(constructed || keeps ? declared : CurrSteerType());
        }
        if ((assigned->IsClassOrObject() || assigned->IsInterface()) && assigned->IsAnyVariableKind())
            static_cast<TAbsPascalVariable*>(assigned)->RegisterCreated(static_cast<TPascalConstructor*>(Obj), nullptr);
    } else if (Obj->IsClassOrObjectType() && assigned->IsClassRefVar() && !InMinorCodeType(mtRaise)) {
        // Only a class the reference can hold, its own or a descendant, is
        // the value assigned: not the class of Self in Self.Find(S). Given
        // one, it steers by the class it is declared for, as the compiler
        // binds the members called through it.
        TPascalType* held = assigned->PasType() != nullptr && assigned->PasType()->Owner() != nullptr &&
                                    assigned->PasType()->Owner()->IsExactlyType()
                                ? static_cast<TPascalType*>(assigned->PasType()->Owner())
                                : nullptr;
        const auto* given = static_cast<const TPascalType*>(Obj);
        if (assigned->IsAnyVariableKind() && (held == nullptr || held == given || IsAncestorOf(held, given)))
            static_cast<TAbsPascalVariable*>(assigned)->SetLastSetAs(held != nullptr ? held : Obj);
    } else if (Obj->IsSubprog() && assigned->IsProceduralTypeVar()) {
        static_cast<TAbsPascalVariable*>(assigned)->SetLastSetAs(Obj);
    }
}

void TParserContext::CheckUnresolvedIdentifier(const TWithStack& WithStack) {
    if (SameTextAscii(FCurrSymbol, "Create")) {
        if (FLastAssigned != nullptr && IsClassOrObjectVariable(FLastAssigned))
            static_cast<TAbsPascalVariable*>(FLastAssigned)->RegisterCreated(nullptr, nullptr);
        return;
    }
    const bool freeing = SameTextAscii(FCurrSymbol, "Free") || SameTextAscii(FCurrSymbol, "Release");
    if (!freeing || FMajorCodeType != ctCode || InMinorCodeType(mtInInherited)) return;
    TAbsBaseElement* freed = nullptr;
    if (FLastFound != nullptr && FLastFound->IsAnyVariableKind() && IsClassOrObjectVariable(FLastFound)) {
        freed = FLastFound;
    } else {
        TAbsBaseElement* first = WithStack.GetFirstClassObj();
        if (first != nullptr && IsClassOrObjectVariable(first)) freed = first;
    }
    if (freed != nullptr) static_cast<TAbsPascalVariable*>(freed)->RegisterFreed();
}

bool TParserContext::UpdateWithStackNeeded(TAbsBaseElement* FoundObj, bool& Typecasted,
                                           TAbsTypedElement*& TypecastType) {
    if (FoundObj == nullptr || InAssignmentRight() || !InMinorCodeType(mtWithHeader)) return false;
    // with A[I] do: the members are the element's, of an array type named
    // or not (then the variable holds the element type), however many
    // dimensions the index selects.
    if (FoundObj->IsArray() && FoundObj->IsTyped() && FCurrToken == toLeftBrack && TypecastType == nullptr) {
        Typecasted = false;
        TPascalType* element = FoundObj->PasType() != nullptr ? FoundObj->PasType()->BaseType()
                                                              : static_cast<TAbsTypedElement*>(FoundObj)->BaseType();
        for (int depth = 0; element != nullptr && element->IsArray() && depth < 64; ++depth)
            element = element->BaseType();
        TypecastType = element != nullptr && (element->IsRecord() || element->IsClassOrObject()) ? element : nullptr;
        return true;
    }
    if (FoundObj->PasType() == nullptr && !FoundObj->IsExactlyType() && !FoundObj->IsAnyFunction()) return false;
    Typecasted = false;
    if (FoundObj->IsRecord() || FoundObj->IsClassOrObjectType() || IsClassOrObjectVariable(FoundObj) ||
        FoundObj->IsExactlyProperty()) {
        if (TypecastType != nullptr)
            Typecasted = true;
        else
            TypecastType = FoundObj->PasType();
    } else if (FoundObj->IsAnyFunction()) {
        if (TypecastType != nullptr) {
            Typecasted = true;
        } else {
            TPascalVariable* result = static_cast<TPascalFunction*>(FoundObj)->ResultVar();
            TypecastType = result != nullptr ? result->PasType() : nullptr;
            Typecasted = FoundObj->IsExactlyConstructor();
        }
    } else {
        TypecastType = nullptr;
    }
    return true;
}

int TParserContext::ExpectedNumCallParams() const {
    bool proceduralArgument = false;
    bool argumentOfUnknown = false;
    if (!FCallStack.empty() && FCallStack.back() != nullptr) {
        if (FCallParamIndexStack.empty()) throw EUnbalancedStack();
        const int index = FCallParamIndexStack.back();
        const TAbsSubprog* sub = FCallStack.back();
        if (index != -1 && index < sub->NumParameters()) {
            const TPascalParameter* param = sub->GetParam(index);
            proceduralArgument = param != nullptr && param->TypeKind() == ktProceduralType;
            // A parameter of a type not known here (TNotifyEvent of a unit
            // not in the run) may be a procedural one.
            argumentOfUnknown = param != nullptr && param->TypeKind() == ktUnknown;
        }
    } else if (!FCallStack.empty()) {
        argumentOfUnknown = !FCallParamIndexStack.empty() && FCallParamIndexStack.back() != -1;
    }
    if (FParsingDfm || InAssignmentRight() || InMinorDeclType(dtConstDeclaration) || proceduralArgument) return -1;
    const bool arrayProperty = FCurrProperty != nullptr && FCurrProperty->IsArray();
    // An index specifier is passed to the accessors as one more parameter.
    const int indexed = FCurrProperty != nullptr && FCurrProperty->HasDirective(pdIndex) ? 1 : 0;
    if (InPropertyRead()) return (arrayProperty ? 1 : 0) + indexed;
    if (InPropertyWrite()) return (arrayProperty ? 2 : 1) + indexed;
    // An anonymous method among the arguments ends the buffered statement
    // before the arguments after it: their number is not known.
    bool cut = false;
    const int count = FStatBuf->GetNumCallParams(&cut);
    // A name alone among the arguments of a routine nothing is known of
    // (SubscribeToMessage(TMessage, Handler)), or in the place of a
    // parameter of such a type, may be a routine passed as a value,
    // whatever parameters it takes.
    if (argumentOfUnknown && count == 0) return -1;
    return cut ? -1 : count;
}

void TParserContext::OverloadCallResolved(TAbsSubprog* OldSub, TAbsSubprog* NewSub) {
    if (Recording()) FExprRecorder->ReplaceAddedObject(OldSub, NewSub);
}

// --- Steer types ---

void TParserContext::PushSteer(TPascalType* P, TPurpose Purpose) {
    const TPascalType* boolean = PredefinedSlots(FRun).BasicTypes[ktBoolean];
    if (P != nullptr && P == boolean) return;
    if (P != nullptr && P->IsExactlyType() && P->PasTypeKind() == ktPointer && P->BaseType() != nullptr)
        P = P->BaseType();
    if (Purpose == puNone && InMinorCodeType(mtWithHeader)) Purpose = puWithBlock;
    FSteerStack.Push(TSteerTypeItem{P, Purpose});
}

void TParserContext::PopSteer() {
    if (FSteerStack.AnyItems()) FSteerStack.Pop();
}

void TParserContext::PopSteerToWith() {
    if (FSteerStack.AnyItems()) FSteerStack.PopToWith();
}

// --- Typecasts ---

void TParserContext::StopTypecast() {
    if (!FTypecastStack.AnyItems()) return;
    const TTypecast top = FTypecastStack.Peek();
    if (FLastFound != nullptr && FPrevToken != toRightBrack && FLastFound->IsAnyVariableKind() &&
        FLastFound->NumRefs() > 0 && !FLastFound->PreDefined()) {
        TRef last = FLastFound->LastRef();
        if (!last.Kind.Has(kfInTypecast) && !last.Kind.Has(kfTypecasted)) {
            if (top.IsExpression) {
                last.Kind.Include(kfInTypecast);
            } else {
                if (!last.Kind.Has(kfDereferenced)) last.Kind.Include(kfTypecasted);
                if (top.StartingAt) last.Kind.Include(kfAfterAt);
            }
        }
        last.SetTag1(top.Target);
        FLastFound->SetLastRef(last);
    }
    SteerByCast(top.Target);
    FTypecastStack.Pop();
}

void TParserContext::SteerByCast(TPascalType* Target) {
    if (Target != nullptr && IsPointerType(Target)) {
        if (Target->BaseType() != nullptr)
            Target = Target->BaseType();
        else if (Target->BottomType() != nullptr && Target->BottomType()->BaseType() != nullptr)
            Target = Target->BottomType()->BaseType();
    }
    if (NextToken() != toRightBrack) PushSteer(Target, puTypecasted);
}

TPascalType* TParserContext::CurrTypecast() const {
    return FTypecastStack.AnyItems() ? FTypecastStack.Peek().Target : nullptr;
}

TPascalType* TParserContext::BottomTypecast() const {
    for (const TTypecast& item : FTypecastStack.Items())
        if (item.Target != nullptr) return item.Target;
    return nullptr;
}

}  // namespace orl
