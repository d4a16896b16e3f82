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

namespace orl {

struct TCodeParser::TDesignatorState {
    TIdKinds Kinds;
    TAbsSubprog* CallTarget = nullptr;
    int ParamIndex = -1;
    TAbsTypedElement* TypecastType = nullptr;
    TAbsElement* Result = nullptr;
    bool FirstName = true;
    bool Resolving = true;
    bool AfterDot = false;
    bool DotJustSeen = false;
    bool AfterGenericArgs = false;
    TModIndex UnitModIndex = -1;
    // What an index was just read for (A in A[I]): the member after it is
    // reached through A, whatever the index named last.
    TAbsBaseElement* Indexed = nullptr;
    // The element a member of a generic collection outside the run gives,
    // the name just resolved being one (Items before an index, First before
    // a dot): nothing declares it, but what follows is the element's.
    TPascalType* OutsideElement = nullptr;
    // The class a constructor just resolved makes (TCfg.Create): what a dot
    // after it selects is a member of that.
    TPascalType* Constructed = nullptr;
    // Whether resolving the member just read after a dot pushed a steer of
    // its own (its type's), which a choice among its overloads replaces; an
    // overload of no type to steer by pushed none, and a steer below it is
    // the qualifier's or an enclosing expression's, never to be replaced.
    bool MemberSteered = false;
};

namespace {

// An overloaded method of an ancestor named in a method of Owner, without a
// dot, inherited or with (GetNext of an abstract base in an override's
// body): the overloads of that name that Owner or a class between
// redeclares come first, as they hide the ancestor's of their parameters,
// so the choice starts at the nearest class that has one. The override of
// an abstract overload is the one called, as where the name is not
// overloaded.
TAbsElement* NearestOverloadOfName(const TAbsTypedElement* Owner, TAbsElement* Found) {
    auto* member = ElemCast<TAbsSubprog>(Found);
    if (member == nullptr || !member->IsOverloaded() || member->Owner() == nullptr || member->Owner() == Owner ||
        Owner == nullptr || !Owner->IsExactlyType() || !IsAncestorOf(member->Owner(), Owner))
        return Found;
    int depth = 0;
    for (const TAbsTypedElement* t = Owner; t != nullptr && t != member->Owner() && t->IsExactlyType() && depth < 64;
         t = t->Owner(), ++depth)
        for (TAbsBaseElement* m : static_cast<const TPascalType*>(t)->Members().Items())
            if (m != nullptr && m->Owner() == t && m->NameKey() == member->NameKey() && m->IsSubprog() &&
                static_cast<TAbsSubprog*>(m)->IsOverloaded() && m->ElemClass() == member->ElemClass() &&
                static_cast<TAbsSubprog*>(m)->NumGenericArgs() == member->NumGenericArgs())
                return m;
    return Found;
}

bool EndsTypecastExpression(TCodeKind Kind) {
    switch (Kind) {
    case sAnd: case sIn: case sIs: case sMod: case sNot: case sOr: case sShl: case sShr: case sXor:
        return true;
    default:
        return false;
    }
}

std::int32_t KeyOf(TAnalysisGlobals& Run, const std::string& Text) {
    if (Text.empty()) return -1;
    // The table folds letter case: a name it holds is found as written; only
    // a new one is added, in lower case.
    TStringTable& table = Run.StringTable();
    const std::int32_t key = table.GetKey(Text);
    return key != -1 ? key : table.AddString(AsciiLowerCase(Text));
}

std::int32_t ExistingKeyOf(const TAnalysisGlobals& Run, const std::string& Text) {
    if (Text.empty()) return -1;
    return Run.StringTable().GetKey(Text);
}

// What an index selects from a typed pointer: an element of the array it
// points to (Items[I] of Items: ^TItemArray, as Items^[I]), or else, as
// pointer arithmetic, a value of the type it points to (PRec(P)[I]).
TPascalType* ElementOfIndexedPointer(const TPascalType* Type) {
    if (Type == nullptr || Type->PasTypeKind() != ktPointer) return nullptr;
    TPascalType* pointed = Type->BaseType();
    if (pointed == nullptr || pointed == Type) return nullptr;
    return pointed->IsArray() ? pointed->BaseType() : pointed;
}

TAbsBaseElement* AsBase(TAbsElement* E) {
    return E != nullptr && E->IsAbsBaseElement() ? static_cast<TAbsBaseElement*>(E) : nullptr;
}

// The accessor through which a property (or an instance of one) is passed
// as an argument: its read element, else its write element.
TAbsBaseElement* PropertyAccessor(TAbsBaseElement* E) {
    const TPascalProperty* prop = nullptr;
    if (E->IsExactlyProperty())
        prop = static_cast<const TPascalProperty*>(E);
    else if (auto* instance = ElemCast<TPascalPropertyInstance>(E))
        prop = instance->Prop();
    if (prop == nullptr) return nullptr;
    return prop->ReadObj() != nullptr ? prop->ReadObj() : prop->WriteObj();
}

}  // namespace

// One designator as the parser reads it, token by token, with what its
// names have resolved to so far; its selectors are read as every reader of
// expressions reads an operand's.
class TCodeParser::TDesignatorReading : private TTokenReading {
public:
    TDesignatorReading(TCodeParser& Parser, TIdKinds Kinds, TPascalType* SteerType, TAbsSubprog* CallTarget,
                       int ParamIndex, TAbsTypedElement* TypecastType, bool FormatArgs)
        : P(Parser), ctx(*Parser.FContext), Kinds(Kinds), SteerType(SteerType), CallTarget(CallTarget),
          ParamIndex(ParamIndex), TypecastType(TypecastType), FormatArgs(FormatArgs) {}

    TAbsElement* Read();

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
        const std::int32_t key = ExistingKeyOf(P.FRun, ctx.CurrSymbol() + "<" + std::to_string(numArgs) + ">");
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
        const TCodeKind kind = ctx.CurrKeyword();
        const bool afterDot = ctx.PrevToken() == toDot;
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
                P.ParseCallTail(ctor);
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
        }
        st.Constructed = nullptr;
    }

    // A caret: what the name before it points to is what follows selects
    // from.
    void stepCaret() {
        if (FormatArgs) {
            P.FSegment.Tokens.push_back(toCaret);
            P.FSegment.Objs.push_back(nullptr);
        }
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
        } else if (ctx.CurrSteerType() != nullptr && ctx.CurrSteerType()->BaseType() != nullptr) {
            ctx.ChangeCurrSteerType(ctx.CurrSteerType()->BaseType());
        }
        if (st.CallTarget != nullptr && st.CallTarget->IsOverloaded() && st.ParamIndex >= 0 &&
            P.FOverloadCalls.Peek() != nullptr && P.FOverloadCalls.Peek()->CalledSub() == st.CallTarget)
            P.DereferenceOverloadArgument(st.ParamIndex);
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
            const std::int32_t key = ExistingKeyOf(P.FRun, name);
            if (key != -1) st.Result = P.FSymbolFinder->FindSymbol(key, isSelf, nullptr, -1, false, false);
        } else if (base == nullptr) {
            resolve(false, numArgs);
        }
        base = AsBase(st.Result);
        // TObjectList<TFoo>(X): a generic class of a unit not parsed, named
        // in code, is known by its name as in declarations.
        if (base == nullptr && !st.AfterDot) base = P.OutsideGenericNamed(ctx.PrevTokenString());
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
    bool AtEnd() const { return FDone || ctx.CurrToken() == toEndOfFile; }
    bool Brackets() {
        const TToken token = ctx.CurrToken();
        step([&] {
            if (token == toLeftBrack)
                stepIndex(token, FDone);
            else
                stepLeftPar(FDone);
        });
        return !FDone;
    }
    void Dereference() {
        step([&] { stepCaret(); });
    }
    void Dot() {
        step([&] { stepDot(); });
    }
    void MemberName() {
        step([&] { stepWord(FDone); });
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
    while (!AtEnd()) {
        ReadSelectors(*this, ctx);
        if (!AtEnd()) step([&] { stepOther(ctx.CurrToken()); });
    }
    return st.Result;
}

TAbsElement* TCodeParser::ParseDesignator(TIdKinds Kinds, TPascalType* SteerType, TAbsSubprog* CallTarget,
                                          int ParamIndex, TAbsTypedElement* TypecastType, bool FormatArgs) {
    return TDesignatorReading(*this, Kinds, SteerType, CallTarget, ParamIndex, TypecastType, FormatArgs).Read();
}

TAbsElement* TCodeParser::FindInferredGenericMethod(bool& IsSelf, TModIndex UnitIndex) {
    const std::string& text = FContext->CurrSymbol();
    for (int arity = 1; arity <= 4; ++arity) {
        const std::int32_t key = ExistingKeyOf(FRun, text + "<" + std::to_string(arity) + ">");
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
        if (FStatementBuf->LastSymbolIsAssigned() && !(element->IsClass() && ctx.CurrToken() == toLeftBrack))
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
    if (St.CallTarget != nullptr && St.CallTarget->HasDirective(pdOverload) && !FOverloadCalls.Empty())
        AddIdentifierOverloadParam(nullptr, St.ParamIndex, HelperMemberType(St, FirstName, SelectedFrom));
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
    TPascalType* scope = nullptr;
    if (!FirstName)
        scope = St.AfterDot ? SelectedFrom : nullptr;
    else if (St.UnitModIndex == -1)
        scope = FSymbolFinder->OutsideScopeType(&FWithStack);
    if (scope != nullptr)
        if (TPascalType* element = next == toLeftPar ? nullptr
                                                     : OutsideCollectionMemberElement(scope, ctx.CurrSymbol(),
                                                                                      next == toLeftBrack))
            return element;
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
            const std::int32_t key = ExistingKeyOf(FRun, text);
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
