// The reading of a designator token by token: its first name, its
// selectors as every reader of expressions reads an operand's, and what
// selects nothing between them.

#include "parser/PCodPars_Designator.h"

#include <utility>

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
#include "predefined/POutsideCollections.h"
#include "predefined/POutsideTypes.h"
#include "predefined/PTypes.h"
#include "source/PKeyword.h"

namespace orl {

using namespace designator;

// One designator as the parser reads it, token by token, with what its
// names have resolved to so far; its selectors are read as every reader of
// expressions reads an operand's.
class TCodeParser::TDesignatorReading : private TTokenReading {
public:
    TDesignatorReading(TCodeParser& Parser, TIdKinds Kinds, TPascalType* SteerType, TAbsSubprog* CallTarget,
                       int ParamIndex, TAbsTypedElement* TypecastType, bool FormatArgs)
        : P(Parser), ctx(*Parser.FContext), Kinds(Kinds), SteerType(SteerType), CallTarget(CallTarget),
          ParamIndex(ParamIndex), TypecastType(TypecastType), FormatArgs(FormatArgs) {}

    // The selectors after a value read already.
    TDesignatorReading(TCodeParser& Parser, const TValueSelectors& Value)
        : TDesignatorReading(Parser, TIdKinds{}, nullptr, Value.CallTarget, Value.ParamIndex, Value.TypecastType,
                             Value.FormatArgs) {
        FAfterValue = true;
        FValue = Value.Element;
        FCallable = Value.Callable;
        FSteers = Value.Steers;
        FSignature = Value.Signature;
    }

    TAbsElement* Read();
    TValueSelected ReadAfterValue() {
        ReadSelectors(*this, ctx);
        return FSelected;
    }

private:
    void resolve(bool IsAssignTarget = false, int Arity = 0) {
        if (st.Resolving) st.Result = P.ResolveIdentifier(st, IsAssignTarget, Arity);
    }

    // An overloaded function called without arguments before a dot, an
    // index or a caret (Make.Name, Items[0], Next^) gets no call tail: its
    // pending call is resolved here, or the call would leave no reference.
    void resolveBareCall() {
        if (st.Result == nullptr || !st.Result->IsSubprog() || !st.Result->IsOverloaded()) return;
        const TOverloadCall* pending = P.FOverloadCalls.Peek();
        if (pending == nullptr || pending->CalledSub() != st.Result || !pending->Params().empty()) return;
        if (TAbsSubprog* resolved = P.ResolveOverloadCall()) st.Result = resolved;
    }

    // A.M<T>: a generic method beside namesakes that take no type
    // arguments (overloads of M) is found by its number of them.
    int genericMemberArity() {
        int numArgs = 0;
        if (ctx.NextToken() != toLeftChevron || !ctx.PossibleGenericsUse(numArgs, true) || numArgs <= 0) return 0;
        const TPascalType* steer = ctx.CurrSteerType();
        if (steer == nullptr) return 0;
        const std::int32_t key = ExistingKey(P.FRun.StringTable(), ctx.CurrSymbol() + "<" + std::to_string(numArgs) + ">");
        if (key == -1 || steer->GetTypeMember(key, ctx.CurrSubProg(), nullptr, true, -1, false) == nullptr) return 0;
        return numArgs;
    }

    // A routine called bare before an operator (R.Status < 400) stays the
    // result, named already: the call tail chooses among its overloads. So
    // does a typecast (Int64(1) shl 47), as before any other token.
    bool keepBareCall() {
        return ctx.CurrSymbol().empty() && st.Result != nullptr &&
               (st.Result->IsSubprog() || (st.Result->IsExactlyType() && ctx.PrevToken() == toRightPar));
    }

    // A word: a name of the designator, or one that ends it.
    void stepWord(bool& done) {
        const bool afterDot = ctx.PrevToken() == toDot;
        // Before Delphi 8 a reserved word after a dot names no member
        // (R.Begin): it ends the designator as it does anywhere else.
        const TCodeKind kind = afterDot && !ctx.CurrEscaped() && !P.AtLeast(TCompilerVersion::D8NET)
                                   ? GetReservedWordKind(P.Run(), ctx.CurrTokenString())
                                   : ctx.CurrKeyword();
        if (kind != sNone) {
            if (ctx.AnyTypecast() && EndsTypecastExpression(kind)) ctx.TypecastIsExpression();
            if (st.Resolving && st.Result == nullptr) resolve();
            if (kind != sDo && kind != sOf) ctx.PopSteer();
            ctx.SetReadNextToken(false);
            done = true;
            return;
        }
        // A name right after a name ends a type named in a declaration:
        // what follows TOuter.TKind there (read, index) is a specifier,
        // no member of it. Only the type's own name: a class's members
        // lie inside its type's declaration too.
        const TMinorDeclTypeStack& decls = ctx.MinorDeclTypes();
        if (!afterDot && !st.FirstName && ctx.PrevToken() == toSymbol && decls.Count() > 0 &&
            decls.Item(decls.Count() - 1) == dtTypeDenoter) {
            if (st.Result == nullptr) resolve();
            ctx.SetReadNextToken(false);
            done = true;
            return;
        }
        const std::string& word = ctx.CurrTokenString();
        const bool inPropSpecifier = ctx.InMinorDeclType(dtPropRead) || ctx.InMinorDeclType(dtPropWrite) ||
                                     ctx.InMinorDeclType(dtPropStored);
        if (st.FirstName || inPropSpecifier) {
            TCodeKind directive = afterDot ? sNone : ctx.CurrDirective();
            if (st.FirstName && (ctx.InMinorDeclType(dtPropRead) || ctx.InMinorDeclType(dtPropWrite)) &&
                (directive == sDynamic || directive == sContains))
                directive = sNone;
            // The event accessors of .NET end a property's type and its
            // accessors as its other specifiers do (OnClick: TNotifyEvent
            // add AddClick remove RemoveClick).
            if (directive == sNone && !afterDot && ctx.PrevToken() == toSymbol &&
                (inPropSpecifier || (decls.Count() > 0 && decls.Item(decls.Count() - 1) == dtTypeDenoter)) &&
                ctx.InMinorDeclType(dtPropDeclaration) && (ctx.CurrIsWord("add") || ctx.CurrIsWord("remove")))
                directive = ctx.CurrIsWord("add") ? sAdd : sRemove;
            if (directive != sNone && ctx.NextToken() != toDot) {
                if (st.Result == nullptr || ctx.AnySymbolToResolve()) resolve();
                ctx.SetReadNextToken(false);
                done = true;
                return;
            }
            // raise E at Address: the name before "at" is the exception.
            if (!afterDot && !ctx.CurrSymbol().empty() && ctx.InMinorCodeType(mtRaise) && ctx.CurrIsWord("at")) {
                resolve();
                ctx.SetReadNextToken(false);
                done = true;
                return;
            }
            ctx.SetCurrSymbolFromToken();
        } else {
            ctx.SetCurrSymbolFromToken();
            if (afterDot) {
                const int arity = genericMemberArity();
                const std::uint32_t pushes = ctx.SteerStack().Pushes();
                resolve(false, arity);
                st.MemberSteered = ctx.SteerStack().Pushes() != pushes && ctx.SteerStack().AnyItems();
            }
            // X.Create with X not known here makes an object all the same.
            if (afterDot && !st.Resolving && st.ParamIndex >= 0 && st.CallTarget != nullptr &&
                st.CallTarget->IsOverloaded() && SameTextAscii(word, "Create"))
                if (TOverloadCall* call = P.FOverloadCalls.Peek();
                    call != nullptr && call->CalledSub() == st.CallTarget &&
                    static_cast<int>(call->Params().size()) > st.ParamIndex) {
                    TOverloadCallParam& arg = *call->Params()[static_cast<std::size_t>(st.ParamIndex)];
                    if (arg.Objs().empty() && arg.ResultingType() == nullptr) arg.SetKnownKind(ktClass);
                }
        }
    }

    // An index's bracket, or a token that ends the designator.
    void stepIndex(TToken token, bool& done) {
        if (token == toDoubleDot && ctx.PendingIds()) ctx.PendingIds()->Clear();
        if (st.Result == nullptr || ctx.AnySymbolToResolve()) resolve();
        if (token == toLeftBrack) {
            resolveBareCall();
            TPascalProperty* defaultProp = nullptr;
            TPascalType* indexedType = nullptr;
            if (st.Result != nullptr && st.Result->IsAnyVariableKind()) {
                indexedType = static_cast<TAbsBaseElement*>(st.Result)->PasType();
                if (indexedType != nullptr) defaultProp = indexedType->DefaultProperty();
            } else if (st.Result != nullptr && st.Result->IsExactlyType()) {
                defaultProp = static_cast<TPascalType*>(st.Result)->DefaultProperty();
                // Self[I]: the object is indexed, through its class's
                // default property or an ancestor's outside the run.
                if (ctx.LastFoundWasSelf()) indexedType = static_cast<TPascalType*>(st.Result);
            } else if (st.Result == nullptr && st.OutsideElement != nullptr && ctx.PrevToken() != toRightBrack) {
                // Items[I] of a collection outside the run: its element.
                ctx.PushSteer(st.OutsideElement, puNone);
            } else if (auto* function = ElemCast<TPascalFunction>(st.Result);
                       function != nullptr && ctx.PrevToken() != toRightPar) {
                // A function called bare (Listed[I]) is indexed through
                // its result.
                P.RecordCallOfSelected(function);
                indexedType = function->ResultType();
                if (indexedType != nullptr) defaultProp = indexedType->DefaultProperty();
            }
            st.OutsideElement = nullptr;
            // An index after an index (Registry[Key][0]) selects from the
            // element the first one gave: by its own default property.
            // An element that is an array itself (Result[0][0] of an
            // array of arrays) gives its own element.
            TPascalType* innerElement = nullptr;
            if (ctx.PrevToken() == toRightBrack && ctx.CurrSteerType() != nullptr) {
                indexedType = ctx.CurrSteerType();
                if (indexedType->DefaultProperty() != nullptr)
                    defaultProp = indexedType->DefaultProperty();
                else if (indexedType->IsArray())
                    innerElement = indexedType->BaseType();
            } else if (ctx.PrevToken() == toRightPar && defaultProp == nullptr && st.Result != nullptr &&
                       st.Result->IsExactlyType()) {
                // A cast to an array type indexed (TRecArray(P)[I]): its
                // element; to a pointer type (PRecArray(P)[I]), what
                // the pointer's index selects.
                auto* cast = static_cast<TPascalType*>(st.Result);
                innerElement = cast->IsArray() ? cast->BaseType() : ElementOfIndexedPointer(cast);
            } else if (defaultProp == nullptr && indexedType != nullptr) {
                innerElement = ElementOfIndexedPointer(indexedType);
            }
            // A default property inherited from a generic ancestor given
            // its arguments (TSymbols = class(TSimpleList<TSymbol>))
            // gives the argument.
            if (defaultProp != nullptr && indexedType != nullptr)
                if (auto* own = ElemCast<TPascalProperty>(P.MemberOfAncestorInstance(defaultProp, indexedType)))
                    defaultProp = own;
            if (defaultProp != nullptr && defaultProp->BaseType() != nullptr)
                ctx.PushSteer(defaultProp->BaseType(), puNone);
            else if (innerElement != nullptr)
                ctx.PushSteer(innerElement, puNone);
            else if (TPascalType* element = defaultProp == nullptr && indexedType != nullptr
                                                ? OutsideCollectionElement(indexedType)
                                                : nullptr)
                ctx.PushSteer(element, puNone);
            // The index's names are the scope's, not members of the
            // array's element (@Buffer[Seg.Start]); what the index
            // leaves (S in Table[S[I]]) is not what the element is.
            const int steerDepth = ctx.SteerStack().Count();
            ctx.PushNilSteer();
            TAbsBaseElement* indexed = AsBase(st.Result);
            {
                const TWithArguments inHeader(P);
                P.ParseExpression(2, nullptr, -1, nullptr, false);
            }
            ctx.PopSteersTo(steerDepth);
            ctx.ElementSelected();
            ctx.SetCurrSymbol(std::string());
            st.Indexed = indexed;
            if (st.CallTarget != nullptr && st.CallTarget->IsOverloaded() && st.Result != nullptr &&
                st.Result->IsAbsBaseElement())
                P.IndexOverloadArgument(static_cast<TAbsBaseElement*>(st.Result), st.ParamIndex);
        } else {
            // A range's ".." is an operator of the expression around,
            // which reads the upper bound.
            ctx.SetReadNextToken(false);
            done = true;
            return;
        }
    }

    // A parenthesis: a typecast's, a call's of a value cast, or the
    // designator's end.
    void stepLeftPar(bool& done) {
        TToken next = toNone;
        ctx.PeekNextTokenNoFill(next, 0);
        if (next == toNone) P.FStatementBuf->PeekNext(next);
        if (next == toRightPar) {
            P.GetNextToken();
            return;
        }
        if (!st.Resolving) {
            ctx.SetReadNextToken(false);
            done = true;
            return;
        }
        if (st.Result == nullptr) resolve();
        if (st.Result == nullptr || !st.Result->IsExactlyType()) {
            ctx.SetReadNextToken(false);
            done = true;
            return;
        }
        auto* typ = static_cast<TPascalType*>(st.Result);
        // TProc(P)(A, B): the value cast to a procedural type is called;
        // the arguments are the call's, not another typecast. So they
        // are when the type's signature is not known (an alias of an
        // instance of a generic procedural type outside the run, TProc3
        // = TProc<Pointer, Pointer>): a value cast to a type of no known
        // kind and called at once has no other reading.
        const TPascalKindOfType castKind = typ->PasTypeKind();
        if (ctx.PrevToken() == toRightPar &&
            (typ->ProcTypeSub() != nullptr || castKind == ktUnknown || castKind == ktProceduralType)) {
            P.ParseCallTail(typ->ProcTypeSub());
            st.Result = nullptr;
            st.Resolving = false;
            return;
        }
        if (P.FInAttribute) {
            TPascalConstructor* ctor = typ->GetConstructor(ctx.NumCallParams());
            // The call tail leaves the closing ")" to be read past;
            // without a constructor the expression reads the arguments.
            if (ctor != nullptr) {
                P.FRefRegistrator->AddReadRef(P.Location(), ctor, ctx.CurrSymbol(), ctx.LastFound(), TKindSet{});
                // Its arguments are values: a type named in them is cast
                // to (TRec(P).Kind), no attribute constructed.
                P.FInAttribute = false;
                P.ParseCallTail(ctor);
                P.FInAttribute = true;
            } else {
                ctx.SetReadNextToken(false);
            }
            done = true;
            return;
        }
        const TAbsBaseElement* last = ctx.LastFound();
        const bool methodCast =
            last != nullptr && last->PasType() != nullptr && last->PasType() == PredefinedTMethodType(P.FRun);
        const int casts = ctx.TypecastStack().Count();
        const int steers = ctx.SteerStack().Count();
        if (!methodCast) {
            ctx.StartTypecast(typ);
            ctx.PeekNextTokenNoFill(next, 0);
            if (next == toAt) ctx.TypecastStack().SetTopStartingAt(true);
        }
        P.ParseExpression(1, CallTarget, ParamIndex, typ, false);
        if (!methodCast && ctx.TypecastStack().Count() > casts) {
            ctx.StopTypecast();
        } else if (!methodCast) {
            // A call in the argument ended the cast at its own call
            // (TJson(Reg.Find(T)).Load): what follows the cast is still
            // a member of the cast's type, not of the call's result.
            ctx.PopSteersTo(steers);
            ctx.SteerByCast(typ);
        }
        return;
    }

    // A dot: what the name before it resolves to is what the member after
    // it is selected from.
    void stepDot() {
        if (!st.Resolving) return;
        st.AfterDot = true;
        st.DotJustSeen = true;
        if (!ctx.CurrSymbol().empty()) {
            // System before a dot names the unit, not after one
            // ((List as TItems)[0].System.Fetch: a member).
            if (SameTextAscii(ctx.CurrSymbol(), "System") && ctx.Prev2Token() != toDot)
                ctx.SetCurrModuleIndex(-2);
            resolve();
            if (TAbsBaseElement* found = AsBase(st.Result)) found->SetHasDotMember(true);
            if (st.Result == nullptr && ctx.CurrModuleIndex() < 0 && st.OutsideElement == nullptr)
                st.Resolving = false;
            resolveBareCall();
            P.RecordCallOfSelected(st.Result);
            if (st.Result != nullptr && st.Result->IsAnyFunction()) {
                static_cast<TPascalFunction*>(st.Result)->SetCalledAsFunc(true);
                ctx.PushSteer(SteeringForMember(static_cast<TAbsBaseElement*>(st.Result)), puFuncCalled);
            }
        } else if (st.AfterDot && st.Result != nullptr && st.Result->IsSubprog() && st.Result->IsOverloaded()) {
            // A member after a dot was resolved as it was read; an
            // overload of it called without arguments (Parallel.Join.Run)
            // is chosen at the dot after it.
            TAbsElement* named = st.Result;
            resolveBareCall();
            if (st.Result != named && st.Result->IsAnyFunction()) {
                TPascalType* steering = SteeringForMember(static_cast<TAbsBaseElement*>(st.Result));
                if (st.MemberSteered)
                    ctx.ChangeCurrSteerType(steering);
                else
                    ctx.PushSteer(steering, puFuncCalled);
            }
            P.RecordCallOfSelected(st.Result);
        } else if (st.AfterDot && st.Result != nullptr && st.Result->IsSubprog()) {
            // A member routine resolved as it was read (TUtil.Ctx.Name)
            // is called for what the dot selects from its result.
            P.RecordCallOfSelected(st.Result);
            // M<X>.Name: a result of M's type parameter is of X.
            if (st.AfterGenericArgs && st.Result->IsAnyFunction()) {
                auto* function = static_cast<TAbsSubprog*>(st.Result);
                TPascalType* argument = P.InstanceSteering(function, function);
                if (argument != nullptr && argument != function->SteeringType() && ctx.SteerStack().AnyItems() &&
                    ctx.PeekSteerPurpose() == puFuncCalled)
                    ctx.ChangeCurrSteerType(argument);
            }
            if (st.Result->IsExactlyConstructor() && st.Constructed != nullptr)
                ctx.PushSteer(st.Constructed, puFuncCalled);
        } else if (st.AfterGenericArgs && st.Result != nullptr && st.Result->IsExactlyType() &&
                   static_cast<TPascalType*>(st.Result)->BaseGenericType() == nullptr) {
            // TComparer<TItem>.Default: a member of an instance of an
            // outside generic the tables list is read among what they give.
            auto* instance = static_cast<TPascalType*>(st.Result);
            if (instance->NumGenericArgs() > 0 && OutsideCollectionListed(instance->Name(), instance->NumGenericArgs()))
                ctx.PushSteer(instance, puNone);
        }
        st.Constructed = nullptr;
    }

    // A caret: what the name before it points to is what follows selects
    // from.
    void stepCaret() {
        caretOfFormat();
        if (!ctx.CurrSymbol().empty()) {
            resolve();
            resolveBareCall();
            P.RecordCallOfSelected(st.Result);
            if (st.Result != nullptr && st.Result->IsTyped()) {
                TPascalType* deref = static_cast<TAbsTypedElement*>(st.Result)->DereferencedType();
                // P^[I]: the array pointed to is indexed.
                TToken next = toNone;
                P.FStatementBuf->PeekNext(next);
                ctx.PushSteer(deref, next == toLeftBrack ? puBeforeElement : puNone);
            }
        } else {
            dereferenceSteering();
        }
        dereferenceArgument();
    }
    // A format argument's segment notes the caret; the steering goes to
    // the type pointed to; an argument of the overloaded call around is
    // what the pointer points to.
    void caretOfFormat() {
        if (!FormatArgs) return;
        P.FSegment.Tokens.push_back(toCaret);
        P.FSegment.Objs.push_back(nullptr);
    }
    bool dereferenceSteering() {
        if (ctx.CurrSteerType() == nullptr || ctx.CurrSteerType()->BaseType() == nullptr) return false;
        ctx.ChangeCurrSteerType(ctx.CurrSteerType()->BaseType());
        return true;
    }
    void dereferenceArgument() {
        if (CallTarget != nullptr && CallTarget->IsOverloaded() && ParamIndex >= 0 &&
            P.FOverloadCalls.Peek() != nullptr && P.FOverloadCalls.Peek()->CalledSub() == CallTarget)
            P.DereferenceOverloadArgument(ParamIndex);
    }

    // ---- the selectors after a value read already ----

    // F(X)(Y), GMake(1): the value called. A member after the call is one
    // of what it returns: a helper's member's result (S.Substring(1).Length),
    // else what the signature called returns.
    void valueCall() {
        TAbsSubprog* const called = std::exchange(FSignature, nullptr);
        TAbsSubprog* const signature = called != nullptr ? called : CalledSignatureOf(FValue);
        TPascalType* const helperResult = std::exchange(P.FHelperCallResult, nullptr);
        const TOutsideCallPending outsideCall = std::exchange(P.FOutsideCallPending, {});
        P.FLastCallArgs = -1;
        P.FLastCallArgTypes.clear();
        P.FLastCallArgSoles.clear();
        ctx.SetReadNextToken(true);
        P.ParseCallTail(called);
        if (outsideCall.Call != nullptr) P.TypeOutsideCallArgument(outsideCall, P.FLastCallArgs);
        TPascalType* steering = helperResult;
        if (steering == nullptr && signature != nullptr && signature->IsAnyFunction())
            steering = signature->SteeringType();
        FSteers = steering != nullptr && ctx.CurrToken() == toRightPar && BeginsSelector(ctx.NextToken());
        if (FSteers) ctx.PushSteer(steering, puFuncCalled);
        P.TakePendingToken();
        FValue = signature;
        // GMakeMaker(1)(2): what a call returns is called in turn where it
        // is procedural.
        FCallable = signature != nullptr && CalledSignatureOf(signature) != nullptr;
        FSelected.Called = true;
    }

    // F(X)[I], (List as TItems)[0]: an element of the value, of its array
    // type or its default property, whose members follow. The index's
    // names are the scope's.
    void valueIndex() {
        TPascalType* const indexed = FSteers ? ctx.CurrSteerType() : nullptr;
        const int steerDepth = ctx.SteerStack().Count();
        ctx.PushNilSteer();
        P.ParseExpression(2, nullptr, -1, TypecastType, false);
        ctx.PopSteersTo(steerDepth);
        TPascalType* element = nullptr;
        if (indexed != nullptr && ctx.CurrSteerType() == indexed) {
            if (const TPascalProperty* prop = indexed->DefaultProperty())
                element = prop->BaseType();
            else if (indexed->IsArray())
                element = indexed->BaseType();
        }
        if (element != nullptr) ctx.ChangeCurrSteerType(element);
        if (ctx.CurrToken() == toRightBrack) P.GetNextToken();
        ctx.SetReadNextToken(true);
        FValue = nullptr;
        FCallable = false;
        FSelected.Indexed = true;
    }

    // (P)^, F(X)^: what the value points to.
    void valueCaret() {
        caretOfFormat();
        dereferenceArgument();
        FSteers = dereferenceSteering();
        P.GetNextToken();
        FValue = nullptr;
        FCallable = false;
        FSelected.Dereferenced = true;
    }

    // A "<" after a name: its generic arguments, read whole; false where it
    // is an operator.
    bool stepGenericArgs() {
        int numArgs = 0;
        if (!ctx.PossibleGenericsUse(numArgs, false) || numArgs <= 0) return false;
        TAbsBaseElement* base = AsBase(st.Result);
        if (base != nullptr && base->NumGenericParams() != numArgs) {
            const std::string fullName = base->Name();
            const std::string name = fullName.substr(0, fullName.find('<')) + "<>";
            bool isSelf = false;
            const std::int32_t key = ExistingKey(P.FRun.StringTable(), name);
            if (key != -1) st.Result = P.FSymbolFinder->FindSymbol(key, isSelf, nullptr, -1, false, false);
        } else if (base == nullptr) {
            resolve(false, numArgs);
        }
        base = AsBase(st.Result);
        // TObjectList<TFoo>(X): a generic class of a unit not parsed, named
        // in code, is known by its name as in declarations.
        if (base == nullptr && !st.AfterDot) base = P.OutsideGenericNamed(ctx.PrevTokenString(), numArgs);
        TAbsBaseElement* const declared = base;
        P.ParseGenericArgs(base);
        // M<X>(...): the call pending since M's name was read is one of the
        // instance the type arguments made. Its arguments join it there,
        // wherever they stand (on the next line), and no second call is left
        // open in the arguments of an outer one (an anonymous method's body).
        if (TOverloadCall* call = P.FOverloadCalls.Peek();
            call != nullptr && base != declared && declared != nullptr && base != nullptr && base->IsSubprog() &&
            call->CalledSub() == declared && call->CalledBySub() == ctx.CurrSubProg() && call->Params().empty())
            call->SetCalledSub(static_cast<TAbsSubprog*>(base));
        st.Result = base;
        st.AfterGenericArgs = true;
        if (ctx.InMinorDeclType(dtPropDeclaration)) FDone = true;
        return true;
    }

    // A token that selects nothing: a word that is no member after a dot,
    // generic arguments, or what ends the designator.
    void stepOther(TToken token) {
        switch (token) {
        case toSymbol:
            stepWord(FDone);
            break;
        case toInteger:
        case toRightBrack:
        case toSemicolon:
        case toDoubleDot:
            stepIndex(token, FDone);
            break;
        case toColon:
            if (st.Resolving && st.Result == nullptr && !ctx.CurrSymbol().empty())
                resolve(Kinds.IsRecordConstField());
            ctx.SetReadNextToken(false);
            FDone = true;
            break;
        case toEquals:
        case toComma:
            if (token == toComma && ctx.InMinorCodeType(mtWithHeader) && P.FWithArgumentDepth == 0) {
                if (++P.FMultiWithID >= 2) P.FMultiWithID = 0;
            }
            if (token == toEquals && ctx.AnyTypecast()) ctx.TypecastIsExpression();
            // After generic arguments the result is the generic type or its
            // instance; its bare name names nothing (TBase<Integer>, ISink).
            // A name resolved already (Q^, a routine called bare) stays the
            // result, as before a closing bracket.
            if (!st.AfterGenericArgs && !ctx.CurrSymbol().empty()) resolve();
            ctx.SetReadNextToken(false);
            FDone = true;
            break;
        case toRightPar:
            if (st.Result == nullptr) resolve();
            ctx.SetReadNextToken(false);
            FDone = true;
            break;
        case toAssignment:
            if (P.FPendingInlineVar != nullptr) P.FSymbolIsAssigned = true;
            resolve(true);
            P.ParseAssignedValue(st.Result);
            ctx.SetReadNextToken(false);
            FDone = true;
            break;
        case toLeftChevron:
            if (stepGenericArgs()) break;
            [[fallthrough]];
        case toDiv:
        case toMultiply:
        case toPlus:
        case toMinus:
        case toRightChevron:
            // An operator ends the designator; what reads the expression
            // reads the operator and the operand after it.
            if (ctx.AnyTypecast() && IsOperatorToken(token)) ctx.TypecastIsExpression();
            if (st.AfterGenericArgs) {
                ctx.SetReadNextToken(false);
                FDone = true;
                break;
            }
            if (st.Resolving) {
                if (!keepBareCall()) resolve();
            } else {
                st.AfterDot = false;
                ctx.SetLastFound(nullptr);
                ctx.PopSteer();
            }
            ctx.SetReadNextToken(false);
            FDone = true;
            break;
        default:
            break;
        }
    }

    // One step: it does what the token at hand does and reads past it,
    // unless it ended the designator.
    template <class TStep>
    void step(TStep Step) {
        ctx.SetReadNextToken(true);
        Step();
        if (FDone) return;
        // The dot-just-seen flag lives for one step.
        st.DotJustSeen = false;
        if (ctx.ReadNextToken()) P.GetNextToken();
    }

    // The selectors, read by the reading every reader of expressions
    // shares, each one a step of the designator's.
    friend class TTokenReading;
    bool AtEnd() const { return ended(); }
    bool Brackets() {
        const TToken token = ctx.CurrToken();
        if (FAfterValue) {
            if (token == toLeftBrack)
                valueIndex();
            else if (FCallable)
                valueCall();
            else
                return false;
            return true;
        }
        step([&] {
            if (token == toLeftBrack)
                stepIndex(token, FDone);
            else
                stepLeftPar(FDone);
        });
        return !FDone;
    }
    void Dereference() {
        if (FAfterValue)
            valueCaret();
        else
            step([&] { stepCaret(); });
    }
    void Dot() {
        if (!FAfterValue) {
            step([&] { stepDot(); });
            return;
        }
        FSelected.Dotted = true;
        P.GetNextToken();
    }
    // After a value, the member's name is read by the value's reader as
    // its other names are, a designator of its own.
    void MemberName() {
        if (!FAfterValue) {
            step([&] { stepWord(FDone); });
            return;
        }
        FSelected.MemberDue = true;
        FDone = true;
    }

    TCodeParser& P;
    TParserContext& ctx;
    const TIdKinds Kinds;
    TPascalType* const SteerType;
    TAbsSubprog* const CallTarget;
    const int ParamIndex;
    TAbsTypedElement* const TypecastType;
    const bool FormatArgs;
    TDesignatorState st;
    // Whether the designator has ended.
    bool FDone = false;
    bool ended() const { return FDone || ctx.CurrToken() == toEndOfFile; }
    // Reading the selectors after a value: the element it came from (what
    // its call calls), whether a "(" calls it, whether the steering at hand
    // is its type; what was selected.
    bool FAfterValue = false;
    TAbsElement* FValue = nullptr;
    bool FCallable = false;
    bool FSteers = false;
    TAbsSubprog* FSignature = nullptr;
    TValueSelected FSelected;
};

TAbsElement* TCodeParser::TDesignatorReading::Read() {
    if (SteerType != nullptr && SteerType->IsExactlyType()) ctx.PushSteer(SteerType, puNone);
    ctx.SetCurrModuleIndex(-1);
    st.Kinds = Kinds;
    st.CallTarget = CallTarget;
    st.ParamIndex = ParamIndex;
    st.TypecastType = TypecastType;
    ctx.SetCurrSymbolFromToken();
    P.GetNextToken();
    // A name after the dot of what brackets left ((List as TItems)[0].System)
    // is a member of that, never a unit.
    if (ctx.CurrToken() == toDot && ctx.Prev2Token() != toDot) P.ParseUnitQualifier(st);

    // Selectors, and between them what selects nothing (a word, generic
    // arguments), up to what ends the designator.
    while (!ended()) {
        ReadSelectors(*this, ctx);
        if (!ended()) step([&] { stepOther(ctx.CurrToken()); });
    }
    return st.Result;
}

TAbsElement* TCodeParser::ParseDesignator(TIdKinds Kinds, TPascalType* SteerType, TAbsSubprog* CallTarget,
                                          int ParamIndex, TAbsTypedElement* TypecastType, bool FormatArgs) {
    return TDesignatorReading(*this, Kinds, SteerType, CallTarget, ParamIndex, TypecastType, FormatArgs).Read();
}

TCodeParser::TValueSelected TCodeParser::ParseValueSelectors(const TValueSelectors& Value) {
    return TDesignatorReading(*this, Value).ReadAfterValue();
}

}  // namespace orl
