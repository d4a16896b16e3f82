// Calls in code: the argument list or the token that shows a call without
// one, the call and parameter-index stacks, Inc/Dec/safe-reference kinds,
// the calls and called-by links, the steer type of a function's result, and
// the findings of calls (Free, comparisons with True or False).

#include <algorithm>

#include <utility>

#include "foundation/AsciiCase.h"
#include "foundation/NumberLiteral.h"
#include "model/PCodElem.h"
#include "model/PKnownNameKeys.h"
#include "model/PRefList.h"
#include "model/PUtilCla.h"
#include "parser/PCalledReferences.h"
#include "parser/PCodPars.h"
#include "parser/PMemberSteering.h"
#include "parser/POutsideCollectionTypes.h"
#include "parser/POutsideRoutines.h"
#include "predefined/POutsideTypes.h"
#include "parser/PFormatAnalyzer.h"
#include "parser/PParserServices.h"
#include "predefined/PPreDef.h"
#include "predefined/PTypes.h"
#include "predefined/intrinsics/PFuncs.h"
#include "source/PKeyword.h"

namespace orl {

namespace {

bool EndsCallAsOperatorWord(TCodeKind Keyword) {
    switch (Keyword) {
    case sAnd: case sAs: case sDiv: case sDo: case sDownTo: case sElse: case sEnd: case sExcept: case sFinalization:
    case sFinally: case sIn: case sIs: case sMod: case sNot: case sOf: case sOr: case sShl: case sShr: case sThen:
    case sTo: case sUntil: case sXor:
        return true;
    default:
        return false;
    }
}

}  // namespace

TAbsSubprog* TCodeParser::ParseCallTail(TAbsSubprog* Routine) {
    TParserContext& ctx = *FContext;
    ctx.StopTypecast();
    // The object a constructor makes (TCfg.Make(1).SetA(2)), taken before
    // its arguments resolve names of their own.
    TPascalType* const constructed =
        Routine != nullptr && Routine->IsExactlyConstructor() && !Routine->IsClassMethod() ? FConstructedClass : nullptr;
    // Where a routine named without arguments may be a procedural value.
    TAbsSubprog* const enclosingCall = ctx.PeekCallStack();
    const int enclosingIndex = ctx.PeekCallParamIndexStack();
    ctx.PushCallStack(Routine);
    ctx.PushCallParamIndexStack(-1);
    TMinorCodeType argumentMode = mtUnknown;
    if (Routine != nullptr) {
        if (IsIntrinsicInc(FRun, Routine))
            argumentMode = mtInc;
        else if (IsIntrinsicDec(FRun, Routine))
            argumentMode = mtDec;
        else if (IsSafeRefRoutine(FRun, Routine))
            argumentMode = mtInSafeRef;
    }
    if (argumentMode != mtUnknown) ctx.PushMinorCodeType(argumentMode);
    // Every way out, also a call that ends at ":" and a syntax error inside
    // an argument, leaves the call, parameter-index and argument-mode
    // entries of this call behind it.
    struct TCallEntries {
        TParserContext& Ctx;
        TMinorCodeType Mode;
        bool ModePushed = true, IndexPushed = true, CallPushed = true;
        void PopMode() {
            if (ModePushed && Mode != mtUnknown) Ctx.PopMinorCodeType(Mode);
            ModePushed = false;
        }
        void PopIndex() {
            if (IndexPushed) Ctx.PopCallParamIndexStack();
            IndexPushed = false;
        }
        void PopCall() {
            if (CallPushed) Ctx.PopCallStack();
            CallPushed = false;
        }
        ~TCallEntries() {
            PopMode();
            PopIndex();
            PopCall();
        }
    } entries{ctx, argumentMode};

    if (Routine != nullptr && !Routine->IsOverloaded() && !IsAssignedResult(Routine))
        if (TAbsSubprog* caller = ctx.CurrSubProg()) caller->AddCall(CalledRoutine(Routine));

    bool kindA = false;
    bool ended = false;
    bool arguments = false;
    int numArgs = 0;
    while (!ended) {
        ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        switch (token) {
        case toLeftPar:
            arguments = true;
            numArgs = ParseActualParameters(Routine);
            FLastCallArgs = numArgs;
            // The closing ")" is read past by the caller.
            ctx.SetReadNextToken(ctx.CurrToken() == toRightPar);
            ended = true;
            break;
        case toComma:
            ctx.SetReadNextToken(false);
            ended = true;
            break;
        case toEquals:
            CheckBoolCompare();
            [[fallthrough]];
        case toSemicolon: case toRightPar: case toLeftBrack: case toRightBrack: case toInteger: case toDiv:
        case toMultiply: case toPlus: case toMinus: case toLeftChevron: case toRightChevron: case toDoubleDot:
            ctx.SetReadNextToken(false);
            ended = kindA = true;
            break;
        case toCaret:
            break;
        case toColon:
            return Routine;
        case toEndOfFile:
            ended = true;
            break;
        case toSymbol: {
            const TCodeKind keyword = ctx.CurrKeyword();
            if (EndsCallAsOperatorWord(keyword)) {
                if (keyword == sDo) FMultiWithID = 0;
                ctx.SetReadNextToken(false);
                ended = true;
                break;
            }
            if (IsKeywordExceptAsInIsOn(keyword)) SyntaxError(syntax_error::ReservedWordAfterCall);
            const TCodeKind word = ctx.CurrDirective();
            // raise F at Addr: a function called bare makes the exception.
            const bool raiseAt = ctx.InMinorCodeType(mtRaise) && ctx.CurrIsWord("at");
            if (word != sDefault && word != sNoDefault && !raiseAt) SyntaxError(syntax_error::NameAfterCall);
            ctx.SetReadNextToken(false);
            ended = true;
            break;
        }
        default:
            SyntaxError(syntax_error::BadTokenAfterCall);
        }
        if (!ended && ctx.ReadNextToken()) GetNextToken();
    }

    TAbsSubprog* result = Routine;
    if (Routine != nullptr && Routine->IsOverloaded() && !FOverloadCalls.Empty()) {
        // Without the data of every argument the choice would rest on a
        // wrong count: the call stays with the routine the name found.
        const TOverloadCall* pending = FOverloadCalls.Peek();
        // The pending call may be an enclosing one when this routine's own
        // call was never recorded; it is not ours to resolve. A generic
        // method called with type arguments is recorded as its declaration.
        TAbsSubprog* value = nullptr;
        if (pending->CalledSub() != Routine && pending->CalledSub() != Routine->BaseGenericType()) {
            if (TAbsSubprog* caller = ctx.CurrSubProg(); caller != nullptr && !IsAssignedResult(Routine))
                caller->AddCall(CalledRoutine(Routine));
        } else if (!arguments &&
                   (value = ResolveProceduralValue(Routine, enclosingCall, enclosingIndex)) != nullptr) {
            result = value;
        } else if (static_cast<int>(pending->Params().size()) == numArgs) {
            if (TAbsSubprog* resolved = ResolveOverloadCall()) result = resolved;
        } else {
            FOverloadCalls.Pop();
            if (TAbsSubprog* caller = ctx.CurrSubProg(); caller != nullptr && !IsAssignedResult(Routine))
                caller->AddCall(CalledRoutine(Routine));
        }
    }
    entries.PopMode();
    entries.PopIndex();
    // A call that is itself an argument of an enclosing overloaded call.
    if (!FOverloadCalls.Empty() && ctx.NumPendingCalls() > 1 && ctx.PeekCallParamIndexStack() != -1 &&
        Routine != nullptr && Routine->IsOverloaded() && ctx.EnclosingCall() == FOverloadCalls.Peek()->CalledSub()) {
        TPascalType* resultType = nullptr;
        if (result != nullptr && result->IsAnyFunction()) resultType = static_cast<TPascalFunction*>(result)->ResultType();
        // The argument is the call's value, not the last name found among
        // its own arguments (F(Copy(S, 1, N)) passes a string, not N).
        TAbsBaseElement* argument = result != nullptr && numArgs > 0 ? result : ctx.LastFound();
        AddIdentifierOverloadParam(argument, ctx.PeekCallParamIndexStack(), resultType);
    }
    entries.PopCall();
    if (kindA) {
        if (ctx.SteerStack().AnyItems() && ctx.PeekSteerPurpose() == puFuncCalled) ctx.PopSteer();
    } else if (result != nullptr && result->IsAnyFunction()) {
        TPascalType* steering = InstanceSteering(Routine, result);
        // A member after the call is one of the result's type where that is
        // a generic instance (Range(0, 9).Execute of an ILoop<Integer>).
        if (steering == result->SteeringType() && ctx.CurrToken() == toRightPar && ctx.NextToken() == toDot &&
            NamesGenericInstance(static_cast<TPascalFunction*>(result)->ResultType())) {
            steering = SteeringForMember(result);
            // The member after the dot is reached through the call, as a
            // member through a variable: its reference notes it there.
            ctx.SetLastFound(result);
        }
        if (steering != nullptr) ctx.PushSteer(steering, puFuncCalled);
    } else if (constructed != nullptr && result != nullptr && result->IsExactlyConstructor() && arguments &&
               ctx.CurrToken() == toRightPar && ctx.NextToken() == toDot &&
               (result->Owner() == constructed || IsAncestorOf(result->Owner(), constructed))) {
        ctx.PushSteer(constructed, puFuncCalled);
    }
    return result;
}

// The type a call's value steers: a generic overload chosen for M<X>(...)
// returns its type parameter as the type argument the call names.
TPascalType* TCodeParser::InstanceSteering(const TAbsSubprog* Called, const TAbsSubprog* Result) {
    TPascalType* steering = Result->SteeringType();
    if (steering == nullptr || Called == nullptr || !Called->HasGenericArgs()) return steering;
    // The instance M<X> itself called (M<X>.Name, M<X>().Name): its
    // declaration names the type parameters.
    const TAbsSubprog* declared = Result;
    if (Called == Result) {
        const TAbsBaseElement* base = Called->BaseGenericType();
        if (base == nullptr || !base->IsSubprog()) return steering;
        declared = static_cast<const TAbsSubprog*>(base);
    }
    const std::vector<TPascalType*>* params = declared->GenericParams();
    const std::vector<TPascalType*>* args = Called->GenericArgs();
    if (params == nullptr) return steering;
    for (std::size_t i = 0; i < params->size() && i < args->size(); ++i) {
        const TPascalType* param = (*params)[i];
        if (param != nullptr && (param == steering || SameTextAscii(param->Name(), steering->Name())) &&
            (*args)[i] != nullptr)
            return (*args)[i];
    }
    // A constrained parameter (T: TConfiguration) is listed as its
    // constraint: a result of the placeholder type of a method's one
    // parameter is of its one argument.
    if (params->size() == 1 && args->size() == 1 && (*args)[0] != nullptr && !steering->Declared() &&
        steering->PasTypeKind() == ktUnknown)
        return (*args)[0];
    return steering;
}

void TCodeParser::AddLiteralOverloadParam(TToken Token, int ParamIndex) {
    TOverloadCall* call = FOverloadCalls.Peek();
    if (call == nullptr) return;
    // A literal of a routine called inside an argument (F(G(S, 1)),
    // Create(GetErrorStr(7, 3))) is that routine's, none of the pending
    // overloaded call's arguments. (A generic method called with type
    // arguments is recorded as its declaration.)
    if (const TAbsSubprog* inner = FContext->PeekCallStack();
        inner != nullptr && inner != call->CalledSub() && inner->BaseGenericType() != call->CalledSub())
        return;
    if (static_cast<int>(call->Params().size()) == ParamIndex + 1 && ParamIndex >= 0)
        call->Params().back()->SetSingleChar(false);  // 'a' + 'b': more than the one literal
    if (static_cast<int>(call->Params().size()) != ParamIndex) return;
    TOverloadCallParam* param = call->AddParam(Location());
    switch (Token) {
    case toAnsiString: param->SetDataType(tpAnsiString); break;
    case toUnicodeString: param->SetDataType(tpUnicodeString); break;
    case toInteger: param->SetDataType(tpInteger); break;
    case toFloat: param->SetDataType(tpFloat); break;
    case toLeftBrack: param->SetDataType(tpSet); break;
    default: param->SetDataType(FContext->CurrKeyword() == sNil ? tpNil : tpUnknown); break;
    }
    // A minus that opens the argument makes the literal negative (F(-1)).
    const bool negative = FContext->PrevToken() == toMinus;
    if (Token == toInteger) {
        if (const auto literal = ReadIntegerLiteral(FContext->CurrTokenString()))
            param->SetIntegerValue(*literal, negative);
    } else if (Token == toFloat) {
        if (const auto value = ReadRealLiteral(FContext->CurrTokenString())) param->SetRealValue(negative ? -*value : *value);
    }
    if (Token == toAnsiString || Token == toUnicodeString) {
        const std::string& text = FContext->CurrTokenString();
        const auto chars = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
        param->SetSingleChar(chars == 1);
    }
}

namespace {
// The type of the value an argument element gives: a function called there
// gives its result (a basic one, as string, by its kind), a constructor an
// instance of its class or record.
TPascalType* ValueTypeOf(TSourceRun& Run, TAbsBaseElement* Element) {
    if (Element->IsAnyFunction()) {
        const TPascalVariable* resultVar = static_cast<TPascalFunction*>(Element)->ResultVar();
        if (resultVar != nullptr && resultVar->PasType() != nullptr) return resultVar->PasType();
        if (resultVar != nullptr && resultVar->PasTypeKind() != ktUnknown)
            if (TPascalType* basic = GetBasicTypeOfKind(Run, resultVar->PasTypeKind())) return basic;
    }
    if (Element->IsExactlyConstructor() && Element->Owner() != nullptr && Element->Owner()->IsExactlyType())
        return static_cast<TPascalType*>(Element->Owner());
    // A value of an enumeration (TMode.Shell) is of that enumeration.
    if (Element->PasType() == nullptr && Element->IsExactlyConstant() && Element->Owner() != nullptr &&
        Element->Owner()->IsExactlyType() && Element->Owner()->IsEnumType())
        return static_cast<TPascalType*>(Element->Owner());
    // A constant of no declared type whose value is a truth value (True,
    // False, Quoted = True) is a Boolean: without the type it would take no
    // Boolean parameter exactly, and a conversion elsewhere could win.
    if (Element->PasType() == nullptr && Element->IsExactlyConstant() && !Element->IsTypedConst() &&
        static_cast<const TAbsTypedElement*>(Element)->PasTypeKind() == ktBoolean)
        return GetBasicTypeOfKind(Run, ktBoolean);
    return Element->PasType();
}
// The type of what an argument element called with arguments gives: a
// procedural variable or field called (Driver.PQgetvalue(R, I, 0)) gives
// its function's result, anything else its value.
TPascalType* CalledValueTypeOf(TSourceRun& Run, TAbsBaseElement* Element) {
    if (Element->IsProceduralTypeVar()) {
        const auto* var = static_cast<const TAbsPascalVariable*>(Element);
        // A field reached through a variable (Driver.PQgetvalue) is that
        // variable's instance of it: the field holds the signature.
        if (const auto* instance = ElemCast<TPascalFieldInstance>(Element); instance != nullptr &&
                                                                          instance->StrucField() != nullptr)
            var = instance->StrucField();
        // A generic's result is of the argument the value's instance gives
        // (P() of a P: IPtr<TFill>).
        if (TPascalType* result = CalledReferenceResult(var);
            result != nullptr && (result->Declared() || result->PasTypeKind() != ktUnknown))
            return result;
        const TAbsSubprog* signature = var->ProcTypeSub();
        if (signature == nullptr && var->PasType() != nullptr) signature = var->PasType()->ProcTypeSub();
        if (signature != nullptr && signature->IsAnyFunction()) {
            const TPascalVariable* resultVar = static_cast<const TPascalFunction*>(signature)->ResultVar();
            if (resultVar != nullptr && resultVar->PasType() != nullptr) return resultVar->PasType();
            if (resultVar != nullptr && resultVar->PasTypeKind() != ktUnknown)
                if (TPascalType* basic = GetBasicTypeOfKind(Run, resultVar->PasTypeKind())) return basic;
        }
    }
    return ValueTypeOf(Run, Element);
}
}  // namespace

bool TCodeParser::UsesUnitNamed(std::string_view Unit) {
    const auto named = [&](const IAutoStringList& List) {
        for (int i = 0; i < List->Count(); ++i) {
            const std::string& entry = List->Get(i);
            if (SameTextAscii(entry, Unit) ||
                (entry.size() > Unit.size() && entry[entry.size() - Unit.size() - 1] == '.' &&
                 SameTextAscii(std::string_view(entry).substr(entry.size() - Unit.size()), Unit)))
                return true;
        }
        return false;
    };
    return named(UsesIntf()) || named(UsesImpl());
}

TPascalType* TCodeParser::OutsideResultType(const std::string& Name) {
    if (TPascalType* widest = MinMaxResultType(Name)) return widest;
    const std::optional<TOutsideResult> result =
        OutsideRoutineResult(Name, [&](std::string_view Unit) { return UsesUnitNamed(Unit); });
    if (!result) return nullptr;
    switch (result->Form) {
    case TOutsideResult::String: {
        const TPascalType* nativeChar = BasicType(FRun, btChar);
        return BasicType(FRun, nativeChar != nullptr && nativeChar->PasTypeKind() == ktWideChar ? btUnicodeString
                                                                                                : btAnsiString);
    }
    case TOutsideResult::DateTime:
        if (TAbsElement* e = PredefinedByName(FRun, "TDateTime"); e != nullptr && e->IsExactlyType())
            return static_cast<TPascalType*>(e);
        return BasicType(FRun, btDouble);
    case TOutsideResult::Basic: break;
    }
    return BasicType(FRun, result->Type);
}

void TCodeParser::AddIdentifierOverloadParam(TAbsBaseElement* Element, int ParamIndex, TPascalType* ResultType) {
    TOverloadCall* call = FOverloadCalls.Peek();
    if (call == nullptr || ParamIndex < 0) return;
    auto& params = call->Params();
    TOverloadCallParam* param = nullptr;
    if (static_cast<int>(params.size()) == ParamIndex) {
        param = call->AddParam(Location());
        param->SetDataType(tpIdentifier);
    } else if (static_cast<int>(params.size()) < ParamIndex) {
        while (static_cast<int>(params.size()) <= ParamIndex) call->AddParam(Location());
        param = params[static_cast<std::size_t>(ParamIndex)].get();
    } else {
        param = params[static_cast<std::size_t>(ParamIndex)].get();
    }
    param->SetOutsideTyped(false);
    // An expression whose first operand is Boolean (B and (N > 0)) gives a
    // Boolean, whatever the operands after it are.
    const bool booleanSoFar = !param->Objs().empty() && param->ResultingType() != nullptr &&
                              param->ResultingType()->PasTypeKind() == ktBoolean && FContext->PrevToken() != toDot;
    // A member of what a typecast gives (TRec(P^).Name), read after the
    // cast has closed, is of its own type, no longer of the cast's.
    // A name the run does not hold, of a unit or class it knows the types
    // of (MB_OK, E.Message of an Exception), is of its declared type.
    bool outsideTyped = false;
    // TFileStream.Create, TFileStream a type the run knows by name only.
    const bool outsideClassBeforeDot = Element != nullptr && Element->IsExactlyType() && !Element->Declared() &&
                                       !Element->PreDefined() && FContext->CurrToken() == toDot &&
                                       static_cast<TPascalType*>(Element)->PasTypeKind() == ktUnknown;
    if ((Element == nullptr || outsideClassBeforeDot) && ResultType == nullptr &&
        !FContext->InMinorCodeType(mtAfterAt)) {
        if (Element == nullptr && FContext->PrevToken() != toDot && FContext->CurrToken() == toLeftPar) {
            ResultType = OutsideResultType(FContext->CurrSymbol());
            // TFontDialog(Comp): a cast to a class or record of the table;
            // PBCD(Buffer), PClass(P): to a pointer or array type of a unit
            // used, or of System.
            if (ResultType == nullptr && param->Objs().empty() && !param->CastTo() &&
                (OutsideStructureNamed(FContext->CurrSymbol()) ||
                 OutsideDeclaredCast(FContext->CurrSymbol()))) {
                if (TPascalType* cast = OutsideTypeNamed(FContext->CurrSymbol())) {
                    param->SetResultingType(cast);
                    param->SetCastTo(true);
                    param->SetOutsideTyped(true);
                    return;
                }
            }
            // TAlphaColor(C): to a type of a unit used that renames a basic
            // one, of that basic type.
            if (ResultType == nullptr && param->Objs().empty() && !param->CastTo())
                if (TPascalType* cast = OutsideRenamedBasicType(FContext->CurrSymbol())) {
                    param->SetResultingType(cast);
                    param->SetCastTo(true);
                    param->SetOutsideTyped(true);
                    return;
                }
        }
        // TFontDialog(Comp).Font: the member of what a cast to a class of
        // the table gives, read once the cast has closed.
        const TPascalType* cast = param->ResultingType();
        if (Element == nullptr && ResultType == nullptr && param->CastTo() && cast != nullptr &&
            FContext->PrevToken() != toDot && !cast->Declared() && !cast->PreDefined() &&
            OutsideStructure(cast->Name()) != TOutsideStructure::None) {
            ResultType = OutsideValueType(FContext->CurrSymbol(), cast);
            param->SetCastTo(false);
            if (ResultType == nullptr) {
                // A member the table gives no type: the argument is of
                // that member's, not of the cast's.
                param->SetResultingType(nullptr);
                param->SetUnresolved(true);
                return;
            }
        }
        // FStack.Pop, FQueue.Peek: a member of an outside collection that
        // gives one of its arguments is of that argument's type.
        if (ResultType == nullptr && Element == nullptr && FContext->PrevToken() == toDot &&
            param->ResultingType() != nullptr && !param->CastTo())
            ResultType = OutsideCollectionMemberElement(const_cast<TPascalType*>(param->ResultingType()),
                                                        FContext->CurrSymbol(), FContext->CurrToken() == toLeftBrack);
        // List.ToArray: a dynamic array of what the list holds.
        if (ResultType == nullptr && Element == nullptr && FContext->PrevToken() == toDot &&
            param->ResultingType() != nullptr && !param->CastTo() && FContext->CurrToken() != toLeftBrack)
            ResultType = OutsideArrayOf(OutsideCollectionArrayMemberElement(
                const_cast<TPascalType*>(param->ResultingType()), FContext->CurrSymbol()));
        // List.Count: an Integer, whatever the list holds.
        if (ResultType == nullptr && Element == nullptr && FContext->PrevToken() == toDot &&
            param->ResultingType() != nullptr && !param->CastTo())
            ResultType = OutsideTypeNamed(OutsideCollectionMemberTypeName(
                const_cast<TPascalType*>(param->ResultingType()), FContext->CurrSymbol(),
                AtLeast(TCompilerVersion::D12Win32)));
        // EScriptError.CreateFmt(..): a constructor that a class of the run
        // named before the dot inherits from its ancestor outside the run.
        if (TAbsBaseElement* before = FContext->LastFound();
            ResultType == nullptr && Element == nullptr && FContext->PrevToken() == toDot &&
            param->ResultingType() == nullptr && param->Objs().empty() && before != nullptr &&
            before->IsExactlyType() && before->Declared() &&
            static_cast<TPascalType*>(before)->PasTypeKind() == ktClass)
            ResultType = OutsideValueType(FContext->CurrSymbol(), static_cast<TPascalType*>(before));
        if (ResultType == nullptr && (FContext->PrevToken() != toDot || param->ResultingType() != nullptr))
            ResultType = OutsideValueType(FContext->CurrSymbol(),
                                          FContext->PrevToken() == toDot ? param->ResultingType() : nullptr);
        // Overloads of different results called: their arguments decide.
        if (const TPascalType* before = param->ResultingType();
            ResultType == nullptr && Element == nullptr && FContext->PrevToken() == toDot &&
            (FContext->CurrToken() == toSymbol ? FContext->NextToken() : FContext->CurrToken()) == toLeftPar &&
            before != nullptr && !before->Declared() && !before->PreDefined() &&
            OutsideMemberType(before->Name(), FContext->CurrSymbol()) == "-")
            FOutsideCallPending = {call, ParamIndex, before->Name(), FContext->CurrSymbol()};
        outsideTyped = ResultType != nullptr;
    }
    // Inside the cast's brackets still (SmallInt(TShorts(R.Items)[I]), a
    // cast within), the argument stays of the type cast to.
    const auto castOpen = [&](const TPascalType* Cast) {
        const auto& open = FContext->TypecastStack().Items();
        return std::any_of(open.begin(), open.end(), [&](const TTypecast& T) { return T.Target == Cast; });
    };
    if (param->CastTo() && (Element != nullptr || ResultType != nullptr) && FContext->PrevToken() == toDot &&
        !castOpen(param->ResultingType()))
        param->SetCastTo(false);
    if (Element != nullptr && !Element->IsExactlyType()) {
        const bool calledNext =
            (FContext->CurrToken() == toSymbol ? FContext->NextToken() : FContext->CurrToken()) == toLeftPar;
        param->AddObj(Element, Element->NumRefs());
        if (booleanSoFar || param->OperatorTyped()) return;
        if (!param->CastTo())
            param->SetResultingType(FContext->InMinorCodeType(mtAfterAt) ? GetBasicTypeOfKind(FRun, ktPointer)
                                    : calledNext                             ? CalledValueTypeOf(FRun, Element)
                                                                             : ValueTypeOf(FRun, Element));
        if (param->ResultingType() == nullptr && !FOutsideExceptVars.empty())
            if (const auto e = FOutsideExceptVars.find(Element); e != FOutsideExceptVars.end())
                param->SetResultingType(e->second);
    }
    if (booleanSoFar || param->CastTo() || param->OperatorTyped()) return;
    // A class of the run, or a predefined one (TObject), named alone as an
    // argument is a class reference (Self, which the lookup gives as its
    // class, is the object).
    if (Element != nullptr && Element->IsExactlyType() && (Element->Declared() || Element->PreDefined()) &&
        param->Objs().empty() &&
        !SameTextAscii(FContext->CurrSymbol(), "Self") &&
        param->ResultingType() == nullptr && FContext->PrevToken() != toDot &&
        (FContext->CurrToken() == toComma || FContext->CurrToken() == toRightPar) &&
        static_cast<TPascalType*>(Element)->PasTypeKind() == ktClass)
        param->SetNamedClass(static_cast<TPascalType*>(Element));
    // A class of the table of outside types named alone as an argument
    // (DefineVar('List', TStringList)) is a class reference: a TClass.
    if (ResultType == nullptr && param->Objs().empty() && param->ResultingType() == nullptr &&
        FContext->PrevToken() != toDot && (FContext->CurrToken() == toComma || FContext->CurrToken() == toRightPar) &&
        (Element == nullptr || (Element->IsExactlyType() && !Element->Declared() && !Element->PreDefined())) &&
        OutsideClassNamed(FContext->CurrSymbol()))
        if (TAbsElement* e = PredefinedByName(FRun, "TClass"); e != nullptr && e->IsExactlyType()) {
            ResultType = static_cast<TPascalType*>(e);
            outsideTyped = true;
        }
    // A routine of a run-time library unit the run does not hold, called
    // by its name alone (IntToStr(N)), is of the result it is declared with.
    if (Element == nullptr && ResultType == nullptr && !FContext->InMinorCodeType(mtAfterAt) &&
        FContext->PrevToken() != toDot && FContext->CurrToken() == toLeftPar) {
        ResultType = OutsideResultType(FContext->CurrSymbol());
        // RoundTo(X, -2): of X's type, known once its arguments are read.
        // Min and Max take the wider of theirs (MinMaxResultType).
        if (const int place = ResultType == nullptr && !SameTextAscii(FContext->CurrSymbol(), "Min") &&
                                      !SameTextAscii(FContext->CurrSymbol(), "Max")
                                  ? OutsideResultArgument(FContext->CurrSymbol(),
                                                          [&](std::string_view Unit) { return UsesUnitNamed(Unit); })
                                  : -1;
            place >= 0)
            FOutsideCallPending = {call, ParamIndex, {}, {}, place};
    }
    if (Element == nullptr && ResultType == nullptr && !FContext->InMinorCodeType(mtAfterAt) &&
        (FContext->PrevToken() == toDot || FContext->CurrToken() == toLeftPar)) {
        // A member not found (R.Left of a record of a unit not parsed), or a
        // routine or type not found that is called or cast to: the type
        // before it is not the argument's.
        param->SetResultingType(nullptr);
        param->SetUnresolved(true);
        return;
    }
    // A name not found standing first in its argument (NegInfinity of a
    // unit not parsed): nothing tells its type either.
    if (Element == nullptr && ResultType == nullptr && !FContext->InMinorCodeType(mtAfterAt) &&
        param->Objs().empty() && param->ResultingType() == nullptr && param->KnownKind() == ktUnknown) {
        param->SetUnresolved(true);
        param->SetBareNameUnresolved(true);
        return;
    }
    param->SetOutsideTyped(outsideTyped);
    if (ResultType != nullptr)
        param->SetResultingType(ResultType);
    else if (Element != nullptr && Element->IsExactlyType() && FContext->InMinorCodeType(mtAs))
        // X as T: the argument is a T.
        param->SetResultingType(static_cast<TPascalType*>(Element));
    else if (TPascalType* typecast = FContext->CurrTypecast())
        param->SetResultingType(typecast);

    else if (Element != nullptr && Element->IsExactlyType() && FContext->CurrToken() == toLeftPar &&
             param->Objs().empty()) {
        // Byte(4): the argument is of the type it is cast to.
        param->SetResultingType(static_cast<TPascalType*>(Element));
        param->SetCastTo(true);
    }
}

void TCodeParser::IndexOverloadArgument(TAbsBaseElement* Element, int ParamIndex) {
    TOverloadCall* call = FOverloadCalls.Peek();
    if (call == nullptr || Element == nullptr || ParamIndex < 0 ||
        static_cast<int>(call->Params().size()) <= ParamIndex)
        return;
    TOverloadCallParam& param = *call->Params()[static_cast<std::size_t>(ParamIndex)];
    if (param.Objs().empty()) return;
    // A cast to an array type indexed (TIntegerDynArray(P)[I]) gives an
    // element of the array, unless a cast around it (SmallInt(...)) gives
    // the argument its type.
    if (Element->IsExactlyType() && param.CastTo() && param.ResultingType() == Element &&
        static_cast<TPascalType*>(Element)->IsArray()) {
        TPascalType* around = FContext->CurrTypecast();
        if (around != nullptr && around != Element) {
            param.SetResultingType(around);
        } else {
            param.SetResultingType(static_cast<TPascalType*>(Element)->BaseType());
            param.SetCastTo(false);
        }
        return;
    }
    // A property is noted with the accessor it is read through (H.List[I]).
    const TPascalProperty* property = ElemCast<TPascalProperty>(Element);
    if (const auto* instance = ElemCast<TPascalPropertyInstance>(Element)) property = instance->Prop();
    if (param.Objs().back() != Element && (property == nullptr || property->ReadObj() != param.Objs().back())) return;
    // An array property's own index (L.Expr[I]) gives the property's type,
    // which the argument is of already.
    if (property != nullptr && !property->IndexSignature().empty()) return;
    // Inside a typecast's brackets (PAnsiChar(@Buf[0])) the argument stays
    // of the type cast to.
    if (param.CastTo() && param.ResultingType() != nullptr && FContext->CurrTypecast() == param.ResultingType()) return;
    // What is indexed: the value of a variable, a property or a function
    // called bare (GetList[I], its result).
    TPascalType* indexed = Element->IsAnyFunction() ? ValueTypeOf(FRun, Element) : Element->PasType();
    // S[1] is a character of the string, A[I] an element of the array.
    TPascalType* element = nullptr;
    const TPascalKindOfType kind = indexed != nullptr    ? indexed->PasTypeKind()
                                   : Element->IsTyped() ? static_cast<TAbsTypedElement*>(Element)->PasTypeKind()
                                                        : ktUnknown;
    switch (kind) {
    case ktAnsiString: case ktShortString: element = BasicType(FRun, btAnsiChar); break;
    case ktUnicodeString: case ktWideString: element = BasicType(FRun, btWideChar); break;
    case ktArrayDyn: case ktArrayStat:
        element = indexed != nullptr ? indexed->BaseType() : static_cast<TAbsTypedElement*>(Element)->BaseType();
        break;
    default: break;
    }
    // An object of a class of the run indexed through its default array
    // property (L[0]) is of the property's type.
    if (const TPascalProperty* byDefault = element == nullptr && indexed != nullptr ? indexed->DefaultProperty() : nullptr)
        element = byDefault->PasType() != nullptr ? byDefault->PasType() : byDefault->BaseType();
    param.SetResultingType(element);
    // An element of an object of a class of a unit not parsed, read
    // through its default property (Names[I] of a TStringList), is of a
    // type nothing here tells, not of the object's kind.
    if (element == nullptr && indexed != nullptr && !indexed->Declared() && !indexed->PreDefined()) {
        // Of a class of the table: what its default property gives
        // (Names[I] of a TStrings, a string).
        if (TPascalType* given = OutsideTypeNamed(OutsideMemberType(indexed->Name(), "[]"))) {
            param.SetResultingType(given);
            return;
        }
        // Of an array type of those units (Dest[0] of a TBytes), or of a
        // pointer to one, dereferenced or not (Table^[0], Table[0] of a
        // PByteArray): its element.
        const TPascalType* array = RenamedOutsideType(indexed);
        if (array != nullptr && array->PasTypeKind() == ktPointer) array = array->BaseType();
        if (array != nullptr && (array->PasTypeKind() == ktArrayDyn || array->PasTypeKind() == ktArrayStat) &&
            array->BaseType() != nullptr) {
            param.SetResultingType(array->BaseType());
            return;
        }
        param.SetIndexedUnknown(true);
        param.SetUnresolved(true);
    }
}

void TCodeParser::DereferenceOverloadArgument(int ParamIndex) {
    TOverloadCall* call = FOverloadCalls.Peek();
    if (call == nullptr || ParamIndex < 0 || static_cast<int>(call->Params().size()) <= ParamIndex) return;
    TOverloadCallParam& param = *call->Params()[static_cast<std::size_t>(ParamIndex)];
    const TPascalType* pointer = param.ResultingType();
    // A pointer type of a unit not parsed (P: PPropInfo): the outside
    // tables say what it points to.
    if (pointer != nullptr && pointer->PasTypeKind() == ktUnknown && !pointer->Declared() && !pointer->PreDefined() &&
        OutsideDeclaredType(pointer->Name()).Form == TOutsideTypeForm::Pointer)
        pointer = OutsideTypeNamed(pointer->Name());
    // Inside a typecast's brackets (PRec(P^)) the argument stays the cast's.
    if (pointer == nullptr || pointer->PasTypeKind() != ktPointer ||
        (param.CastTo() && FContext->CurrTypecast() == pointer))
        return;
    TPascalType* target = pointer->BaseType() != nullptr ? pointer->BaseType() : pointer->PasType();
    // The run-time library's own pointer types (PVariant, PInt64, PGUID)
    // come without their target: it is the type they are named after.
    if ((target == nullptr || target == pointer) && pointer->PreDefined() && pointer->Name().size() > 1 &&
        (pointer->Name()[0] == 'P' || pointer->Name()[0] == 'p')) {
        const std::string named = pointer->Name().substr(1);
        for (const std::string& name : {named, "T" + named}) {
            TAbsElement* e = PredefinedByName(FRun, name);
            if (e != nullptr && e->IsExactlyType()) {
                target = static_cast<TPascalType*>(e);
                break;
            }
        }
    }
    if (target != nullptr && target != pointer) {
        param.SetResultingType(target);
    } else if (pointer->PreDefined() && SameTextAscii(pointer->Name(), "Pointer") && !param.CastTo() &&
               param.Objs().size() == 1) {
        param.SetResultingType(nullptr);
        param.SetUntypedValue(true);
    }
}

int TCodeParser::ParseActualParameters(TAbsSubprog* Routine) {
    TParserContext& ctx = *FContext;
    const bool formatCall = Routine != nullptr && IsFormatFunctionCall(FRun, Routine, Location());
    // A call of one of the two Format functions records its format text and
    // the kinds of its arguments.
    if (formatCall) {
        BeginFormatCall(FRun, Routine, Location());
        FSegmentNo = -1;
        FSegment.Clear();
    }
    int count = 0;
    std::vector<TPascalType*> types;
    std::vector<TAbsElement*> soles;
    // An argument's first name is looked up in the scope of the call, not
    // among the members of the routine's type (TSlice.Create(FBuffer)) or
    // of what the argument before it selected (Conn.Buffer, Conn.Count).
    const int steerDepth = ctx.SteerStack().Count();
    const TWithArguments inHeader(*this);
    const bool bracketed = std::exchange(FBracketedStatementTarget, false);
    for (int index = 0;; ++index) {
        ctx.PushNilSteer();
        ParseExpression(1, Routine, index, nullptr, formatCall);
        ++count;
        types.push_back(FOperandValue.Typ != nullptr || !FOperandRelation ? FOperandValue.Typ
                                                                          : BasicType(FRun, btBoolean));
        soles.push_back(FOperandSole);
        const bool more = ctx.CurrToken() == toComma;
        // A statement opening with a bracketed designator ((Box).Run,
        // (X as T).M, (P^)[0].M, (P)^.M): the names after the selector are
        // members of the bracketed value. After the arguments of a call of
        // an unknown value, only a cast says what the bracketed value is.
        TSteerTypeItem value{};
        if (Routine == nullptr && index == 0 && !more) {
            if (bracketed)
                value = FOperandValue;
            else if (ctx.SteerStack().Count() > steerDepth + 1 && ctx.PeekSteerPurpose() == puAfterAs)
                value = ctx.SteerStack().Peek();
        }
        ctx.PopSteersTo(steerDepth);
        if (value.Typ != nullptr) {
            TToken next = toNone;
            FStatementBuf->PeekNext(next);
            if (BeginsSelector(next)) ctx.PushSteer(value.Typ, value.Purpose);
        }
        if (!more) break;
    }
    if (formatCall) FSegmentNo = -1;
    // F(): no argument.
    if (count == 1 && ctx.PrevToken() == toLeftPar && ctx.CurrToken() == toRightPar) count = 0;
    // Set once the arguments' own calls are read: these are this call's.
    types.resize(static_cast<std::size_t>(count));
    soles.resize(static_cast<std::size_t>(count));
    FLastCallArgTypes = std::move(types);
    FLastCallArgSoles = std::move(soles);
    return count;
}

void TCodeParser::CheckBoolCompare() {
    TToken next = toNone;
    const int key = FStatementBuf->PeekNextStringKey(next);
    if (next == toAnsiString || next == toUnicodeString) return;
    if (key < 0 || (key != KnownKey(FRun, TKnownName::False) && key != KnownKey(FRun, TKnownName::True))) return;
    if (FBoolCompareLines.insert(Location().ModuleLine()).second) Structures().BoolCompare->AddLocation(Location());
}

void TCodeParser::RecordFinding(TParserFinding Kind, const std::string& Text, const TLoc& Loc) {
    TCodeStructures& structures = Structures();
    switch (Kind) {
    case TParserFinding::ConstLitString: structures.ConstLitStrings->AddLocation(Text, Loc); break;
    case TParserFinding::ResourceString: structures.ResourceStringLocs->AddLocation(Text, Loc); break;
    case TParserFinding::CodeLitString: structures.CodeLitStrings->AddLocation(Text, Loc); break;
    case TParserFinding::CodeLitNumber: structures.CodeLitNumbers->AddLocation(Text, Loc); break;
    case TParserFinding::BoolCompare:
        if (!FBoolCompareLines.insert(Loc.ModuleLine()).second) return;
        structures.BoolCompare->AddLocation(Loc);
        break;
    }
    if (FSrcMod != nullptr) FSrcMod->AddFinding(Kind, Text, Loc);
}

// A routine whose result a selector uses at once (GetEngine.Name,
// TCfg.Create.SetA(1), Make[0], Next^) gets no call tail of its own: it is
// called there all the same. A class constructor is never called.
void TCodeParser::RecordCallOfSelected(TAbsElement* Element) {
    TParserContext& ctx = *FContext;
    if (Element == nullptr || !Element->IsSubprog() || ctx.MajorCodeType() != ctCode) return;
    auto* routine = static_cast<TAbsSubprog*>(Element);
    if (IsAssignedResult(routine) || (routine->IsExactlyConstructor() && routine->IsClassMethod())) return;
    TAbsSubprog* caller = ctx.CurrSubProg();
    if (caller == nullptr) return;
    caller->AddCall(CalledRoutine(routine));
}

// A routine of a generic type's instance (TRing<Integer>.TryWrite) is called
// as the generic type's routine: both the caller's calls and the generic
// routine's callers name it so.
TAbsSubprog* TCodeParser::CalledRoutine(TAbsSubprog* Routine) {
    if (Routine != nullptr && Routine->BaseGenericType() != nullptr && Routine->BaseGenericType()->IsSubprog())
        return static_cast<TAbsSubprog*>(Routine->BaseGenericType());
    return Routine;
}

// A function's name as the target of an assignment in its own body, or in
// a routine nested in it, is its result, not a call. Any other routine read
// while the target is read is called: Addr^ := V, Counter[IndexOf(I)] := V,
// Bindings.Add.Port := P.
bool TCodeParser::IsAssignedResult(const TAbsElement* Routine) const {
    if (Routine == nullptr || Routine != FContext->LastAssigned()) return false;
    for (const auto& open : FContext->SubProgsStack())
        if (open->Sub() == Routine) return true;
    return false;
}

void TCodeParser::RegisterFreeCall(TAbsSubprog* Routine) {
    TParserContext& ctx = *FContext;
    if (Routine == nullptr || !Routine->PreDefined() || Routine->NameKey() != KnownKey(FRun, TKnownName::Free)) return;
    if (ctx.MajorCodeType() != ctCode || ctx.InMinorCodeType(mtInInherited)) return;
    TAbsBaseElement* last = ctx.LastFound();
    if (last != nullptr && IsClassOrObjectVariable(last)) {
        static_cast<TAbsPascalVariable*>(last)->RegisterFreed();
        return;
    }
    if (TAbsBaseElement* obj = FWithStack.GetFirstClassObj()) {
        TKindSet kinds{kfRead, kfAlsoMemberAccess, kfFreed};
        if (ctx.InIfMain())
            kinds.Include(kfInIfMain);
        else if (ctx.InIfElse())
            kinds.Include(kfInIfElse);
        obj->Refs().FinalAddReference(obj, &ctx, Location(), kinds, 0, nullptr, nullptr, nullptr, nullptr);
    }
}

}  // namespace orl
