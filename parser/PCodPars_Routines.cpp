// Routine declarations outside the interface part: the implementation of a
// routine or method declared earlier (found by its possibly qualified name),
// a routine declared only here, and local routines nested in a routine; the
// local declarations and the body with its code paths.

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PObjPool.h"
#include "parser/PCloneCode.h"
#include "parser/PCodPars.h"
#include "parser/PParserServices.h"
#include "source/PKeyword.h"

namespace orl {

namespace {

bool IsDotNet(TCompilerVersion Target) {
    return Target == TCompilerVersion::D8NET || Target == TCompilerVersion::D2005NET ||
           Target == TCompilerVersion::D2006NET || Target == TCompilerVersion::D2007NET;
}

// Kinds that may come straight after a routine's name, with no parameter list, result type or
// semicolon between. ParseImplementedRoutineName asks this of the current directive.
bool IsCallingConvention(TCodeKind Kind) {
    return Kind == sCdecl || Kind == sPascal || Kind == sRegister || Kind == sSafecall || Kind == sStdcall ||
           Kind == sWinApi;
}

// Goes by the kind the heading was written with, not by the routine found for it. A kind outside
// the list, ikProc for one, makes a colon after the heading a syntax error in
// ParseRoutineDeclaration.
bool HasResult(TPascalIdKind Kind) {
    switch (Kind) {
    case ikClassFunc: case ikClassOperator: case ikFunc: case ikOperator: case ikRecordFunc: case ikRecordOperator:
        return true;
    default:
        return false;
    }
}

}  // namespace

void TCodeParser::ParseSubprogDeclaration(TPascalIdKind Kind) { ParseRoutineDeclaration(Kind, false); }

// One matching entry is not enough: with a count of 1 there is nothing to choose between, and the
// answer is false. Operators are counted by a query of their own. A null routine or a missing
// overload list also gives false.
bool TCodeParser::HasOverloadSibling(const TAbsSubprog* Routine) const {
    if (Routine == nullptr || !FOverloaded) return false;
    const TList& list = FOverloaded->L();
    const std::size_t count = Routine->IsExactlyOperator() ? FOverloadIndex.NumOperators(list, Routine)
                                                           : FOverloadIndex.NumOthers(list, Routine);
    return count > 1;
}

// Starts with the first part of the name current and reads to the token after the whole name.
// Returns the routine declared earlier, or null when none is found, upon which the caller declares
// one from the heading. Two results go out by fields: FImplementedName holds the last part of the
// name, FImplementedParamNames the names read between chevrons, which HideTypesByTypeParams uses
// later.
TAbsSubprog* TCodeParser::ParseImplementedRoutineName(TPascalIdKind Kind) {
    TParserContext& ctx = *FContext;
    std::int32_t key = ctx.CurrStringKey();
    std::string name = ctx.CurrTokenString();
    FImplementedName = name;
    FImplementedParamNames.clear();
    int numGenerics = 0;
    TAbsSubprog* found = nullptr;
    for (;;) {
        GetNextToken();
        const TToken token = ctx.CurrToken();
        if (token == toColon || token == toLeftPar || token == toSemicolon) {
            // An unqualified name is looked up by its plain key. Type parameters read before this
            // point do not change the key, unlike those of a qualifying type.
            found = FSymbolFinder->FindImplementedSub(key, Kind, FModIndex);
            break;
        }
        if (token == toLeftChevron) {
            // Generic parameters of the name: counted, read past.
            numGenerics = 1;
            // The count starts at 1 and grows with each comma, so <K, V> gives 2. The end of file
            // is tested too, or an unclosed list would never end the loop.
            while (ctx.CurrToken() != toRightChevron && ctx.CurrToken() != toEndOfFile) {
                GetNextToken();
                if (ctx.CurrToken() == toComma) ++numGenerics;
                if (ctx.CurrToken() == toSymbol) FImplementedParamNames.push_back(ctx.CurrTokenString());
            }
            continue;
        }
        if (token == toDot) {
            if (!ctx.SubProgsStack().empty()) SyntaxError(syntax_error::MethodInsideRoutine);
            // A generic type is keyed by its lower case name and its number of parameters:
            // TPair<K, V>.Swap looks for "tpair<2>". A negative key means no such string is known,
            // and the qualifier is then reported as no type.
            if (numGenerics > 0)
                key = FRun.StringTable().GetKey(AsciiLowerCase(name) + "<" + std::to_string(numGenerics) + ">");
            TPascalType* typ = key >= 0 ? FSymbolFinder->FindStrucTuredType(key) : nullptr;
            if (typ == nullptr) SyntaxError(syntax_error::QualifierIsNoType);
            std::int32_t memberKey = -1;
            int memberGenerics = 0;
            // Each round takes one part of the name and peeks at what follows. A dot makes the
            // part a nested type to search in next; anything else makes it the routine's own name.
            // For TOuter.TInner.Run, the first round moves typ from TOuter to TInner, and the
            // second leaves the loop with the key of Run.
            for (;;) {
                memberGenerics = 0;
                ExpectSimpleIdentifier();
                memberKey = ctx.CurrStringKey();
                const std::string memberName = ctx.CurrTokenString();
                FImplementedName = memberName;
                TToken next = toNone;
                FStatementBuf->PeekNext(next);
                if (next == toLeftChevron) {
                    GetNextToken();
                    memberGenerics = 1;
                    while (ctx.CurrToken() != toRightChevron && ctx.CurrToken() != toEndOfFile) {
                        GetNextToken();
                        if (ctx.CurrToken() == toComma) ++memberGenerics;
                        if (ctx.CurrToken() == toSymbol) FImplementedParamNames.push_back(ctx.CurrTokenString());
                    }
                    FStatementBuf->PeekNext(next);
                }
                if (next != toDot) break;
                std::int32_t innerKey = memberKey;
                if (memberGenerics > 0)
                    innerKey = FRun.StringTable().AddString(AsciiLowerCase(memberName) + "<" +
                                                            std::to_string(memberGenerics) + ">");
                TPascalType* inner = FSymbolFinder->FindInnerType(innerKey, typ);
                GetNextToken();
                if (inner == nullptr) {
                    // A nested type the model does not know: the routine's
                    // own name is still the last part of the qualified name.
                    typ = nullptr;
                    continue;
                }
                typ = inner;
            }
            // With an unknown nested type on the way there is nothing to search, and found stays
            // null. A function or procedure is then added from its heading under FImplementedName.
            if (typ != nullptr)
                found = FSymbolFinder->FindImplementedMethod(memberKey, Kind, typ, memberGenerics, FIsClassMember);
            // The flag served the lookup above. It is cleared so that the next qualified heading
            // does not inherit it.
            FIsClassMember = false;
            // What follows the name was only peeked at so far. This makes it current, as it is at
            // the other ways out of the loop.
            GetNextToken();
            break;
        }
        if (token == toDiv || token == toMultiply || token == toPlus || token == toMinus || token == toRightChevron)
            break;
        // A calling convention straight after the name (procedure P cdecl;):
        // the heading's directives begin there.
        if (token == toSymbol && !IsKeywordExceptAsInIsOn(ctx.CurrKeyword()) &&
            IsCallingConvention(ctx.CurrDirective())) {
            found = FSymbolFinder->FindImplementedSub(key, Kind, FModIndex);
            break;
        }
        SyntaxError(syntax_error::BadTokenAfterRoutineName);
    }
    // The token that ended the name is still to be handled: the heading loop of
    // ParseRoutineDeclaration starts with it.
    ctx.SetReadNextToken(false);
    return found;
}

// Reads one routine from its name to the end of its body, or to the end of a forward or external
// heading. The loop handles the current token and reads another unless the step has already left
// the next one current. Local routines come back here through ParseRoutinePart with IsLocal set.
// The variable routine may change on the way, when the parameters show that the heading belongs to
// another overload; the open routine of the context must change with it.
void TCodeParser::ParseRoutineDeclaration(TPascalIdKind Kind, bool IsLocal) {
    CheckNestingRoom();
    const TDeclarationLevel level(*this, FRoutineDepth);
    TParserContext& ctx = *FContext;
    FPendingExit = UndefinedLoc;
    FPendingRaise = UndefinedLoc;
    FSymbolFinder->PushPendingLocalSymbols();
    ctx.PopMinorCodeType(mtInInherited);
    ctx.SetMajorCodeType(ctSubProgHeader);
    if (ctx.PendingIds()) ctx.PendingIds()->Clear();

    // Run at each normal way out: after the body, after forward or external, and at the end of the
    // text. It keeps the exits, raises, type parameters and steering types of this routine from
    // reaching the next one.
    auto finish = [&] {
        FPendingExit = UndefinedLoc;
        FPendingRaise = UndefinedLoc;
        FCurrGenericTypeParams->SL().Clear();
        ctx.ClearSteerStack(false);
    };

    std::string name;
    TLoc nameLoc = UndefinedLoc;
    TAbsSubprog* routine = ParseRoutineName(Kind, IsLocal, name, nameLoc);
    // Must be taken before the routine is added below, since routine is never null after that.
    const bool madeHere = routine == nullptr;
    // An overloaded routine of the unit's own (no method), declared in the
    // interface or forward in this section: a heading of its name here is
    // the body of one of its declarations or another overload, declared
    // here alone, as its parameters tell.
    const bool mayDeclareOverload = !madeHere && routine->IsOverloaded() && routine->Owner() == nullptr;
    bool overloadDeclaredHere = false;
    if (routine == nullptr) routine = AddRoutineOfHeading(Kind, name, nameLoc);
    // The routine has to be open before its type parameters are dealt with, because
    // HideTypesByTypeParams adds them to the routine on top of the stack.
    PushSubProg(routine, HasOverloadSibling(routine));
    if (FRun.BindingProbe) ProbeBinding(TBindingPlace::RoutineHeading, Location());
    // Left out for local routines: their names do not pass through ParseImplementedRoutineName, so
    // FImplementedParamNames could still hold the names of an outer heading.
    if (!IsLocal) HideTypesByTypeParams(routine);
    const TLoc headingLoc = Location();

    // A routine declared here alone is declared by its heading: up to the
    // last semicolon of its directives, whatever lines they stand on (the
    // result type or "inline;" on the next line), not into its local
    // declarations.
    TAbsSubprog* declaredHere = madeHere ? routine : nullptr;
    bool inHeading = true;
    const auto extendHeading = [&] {
        if (inHeading && routine == declaredHere && ctx.CurrToken() == toSemicolon) ExtendDeclarationToHere(routine);
    };
    bool firstSemicolon = true;
    while (ctx.CurrToken() != toEndOfFile) {
        ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        if (token == toSymbol && IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
            // The word inline is reserved but belongs to the heading, so the semicolon after it
            // still extends the declaration. Any other reserved word closes the heading for good,
            // and semicolons of later sections leave the declaration alone.
            if (ctx.CurrKeyword() != sInline) inHeading = false;
            // The heading's types (T: TTree<string>, a result of an
            // instance) qualify nothing of the routine's declarations and
            // statements: those name the routine's scope (var R: TNode).
            if (!inHeading) ctx.ClearSteerStack(false);
            // True means the body has been read and the routine is over. False means a section, a
            // local routine or a single word was read and more may follow.
            if (ParseRoutinePart(routine, headingLoc)) {
                finish();
                return;
            }
        } else if (token == toSymbol) {
            // The directive table shared with interface headings.
            const TDirectiveOutcome outcome =
                ApplyRoutineDirective(routine, ctx.CurrDirective());
            if (outcome == TDirectiveOutcome::NotADirective) SyntaxError(syntax_error::NoDirective);
            if (outcome == TDirectiveOutcome::Forward) {
                // The semicolon has to be passed first: extendHeading does nothing unless a
                // semicolon is current.
                PassSemicolon();
                extendHeading();
                PopSubProg(true);
                finish();
                return;
            }
            if (outcome == TDirectiveOutcome::External) {
                // The heading itself is registered as the implementation, while the place where
                // code begins is left undefined, as there is no body here.
                FRefRegistrator->AddImplementationBegins(headingLoc, routine);
                routine->SetCodeBeginsLoc(UndefinedLoc);
                ParseExternalDirective(routine);
                extendHeading();
                finish();
                return;
            }
        } else {
            switch (token) {
            case toColon:
                if (!HasResult(Kind)) SyntaxError(syntax_error::ResultTypeWithoutResult);
                // Which overload this heading implements is settled only at the first semicolon.
                // Until then the result type is read without giving it to the routine at hand,
                // which may be the wrong declaration.
                if (routine->IsOverloaded()) {
                    ParseResultType(nullptr);
                } else {
                    ParseResultType(routine);
                    if (Target() != TCompilerVersion::BP7 && ctx.TopSubProg() != nullptr &&
                        (routine->IsExactlyFunction() || routine->IsExactlyStrucFunction()))
                        if (TPascalVariable* result = static_cast<TPascalFunction*>(routine)->ResultVar())
                            ctx.TopSubProg()->SetTypeForResult(result->PasType(), *FSymbolFinder);
                }
                // Reading the type has already made the token after it current. Reading on would
                // lose the semicolon that ends the heading.
                ctx.SetReadNextToken(false);
                break;
            case toLeftPar:
                // An overloaded implementation's parameters are matched against
                // the declarations (FUnresolvedOverloadParams) before any is made.
                if (routine->IsOverloaded()) {
                    ParseParameterList(nullptr, true);
                    // No declaration has these parameters, so the heading declares an overload of
                    // its own. With P(A: Integer) in the interface and P(S: string) written here,
                    // the search gives null and a second P is made. Methods are kept out by
                    // mayDeclareOverload, and a heading without a parameter list does not come
                    // this way.
                    if (mayDeclareOverload && !overloadDeclaredHere && routine == ctx.CurrSubProg() &&
                        FindDeclaredOverload(routine, true) == nullptr) {
                        routine = AddOverloadOfHeading(Kind, name, nameLoc);
                        declaredHere = routine;
                        overloadDeclaredHere = true;
                    }
                } else
                    ParseParameterList(routine, false);
                break;
            case toLeftBrack:
                ParseAttribute();
                break;
            case toSemicolon:
                extendHeading();
                // The first semicolon is where the parameters are complete and can be compared.
                // Later ones end directives or sections and must not start the search again.
                if (firstSemicolon && Ordinal(Target()) >= Ordinal(TCompilerVersion::D4)) {
                    firstSemicolon = false;
                    if (overloadDeclaredHere) {
                        // Declared by this heading: no declaration's body.
                    } else if (HasOverloadSibling(routine)) {
                        // The declaration whose parameters this implementation repeats.
                        if (FOverloadIndex.FirstUnimplemented(FOverloaded->L(), routine) != nullptr)
                            if (TAbsSubprog* declared = FindDeclaredOverload(routine)) {
                                // The context and the local variable move together. The body, the
                                // directives still to come and the local declarations then go to
                                // the declaration that was matched.
                                ChangeSubProg(declared);
                                routine = declared;
                            }
                    } else if (FUnresolvedOverloadParams) {
                        // With a single candidate there is nothing to match. The collected
                        // parameters are dropped so that they are not taken for those of a later
                        // heading.
                        FUnresolvedOverloadParams->Clear();
                    }
                }
                break;
            default:
                SyntaxError(syntax_error::BadTokenAfterDeclarationHeading);
            }
        }
        if (ctx.ReadNextToken()) GetNextToken();
    }
    finish();
}

// Returns the routine declared earlier, or null when the caller has to add one. In both cases Name
// and NameLoc are set and the token after the name is current.
TAbsSubprog* TCodeParser::ParseRoutineName(TPascalIdKind Kind, bool IsLocal, std::string& Name, TLoc& NameLoc) {
    TParserContext& ctx = *FContext;
    GetNextToken();
    if (ctx.CurrToken() != toSymbol || IsKeywordExceptAsInIsOn(ctx.CurrKeyword()))
        SyntaxError(syntax_error::NoRoutineNameInDeclaration);
    Name = ctx.CurrTokenString();
    // A routine declared here alone is declared where its name stands, not
    // where its parameter list begins (on a line of its own, maybe).
    NameLoc = Location();
    if (!IsLocal) {
        TAbsSubprog* routine = ParseImplementedRoutineName(Kind);
        // Name becomes the last part of a qualified name, while NameLoc stays at its first part:
        // for TList.Add they are Add and the place of TList.
        Name = FImplementedName;
        return routine;
    }
    TAbsSubprog* outer = ctx.CurrSubProg();
    TAbsSubprog* routine = nullptr;
    // A local routine can only complete a forward declaration of the same kind in the routine that
    // is open now. Any other kind leaves the result null.
    if (Kind == ikFunc) routine = FSymbolFinder->FindLocalForwardFunc(Name, outer);
    if (Kind == ikProc) routine = FSymbolFinder->FindLocalForwardProc(Name, outer);
    GetNextToken();
    ctx.SetReadNextToken(false);
    return routine;
}

// Functions and procedures may be declared by their heading alone. Any other kind needs an earlier
// declaration, and the syntax error ends the parse, so routine is not null below.
TAbsSubprog* TCodeParser::AddRoutineOfHeading(TPascalIdKind Kind, const std::string& Name, const TLoc& NameLoc) {
    TParserContext& ctx = *FContext;
    TAbsSubprog* routine = nullptr;
    if (Kind == ikFunc)
        routine = FObjectHandler->AddFunc(Name, NameLoc);
    else if (Kind == ikProc)
        routine = FObjectHandler->AddProc(Name, NameLoc);
    else
        SyntaxError(syntax_error::UndeclaredSpecialRoutine);
    // The new routine has not been pushed yet, so the current one is still the routine it is
    // nested in. Calling this after PushSubProg would make the routine its own owner.
    if (TAbsSubprog* outer = ctx.CurrSubProg(); outer != nullptr && !ctx.SubProgsStack().empty()) {
        routine->SetSubProgOwner(outer);
        outer->SetNumLocalSubprogs(static_cast<std::uint8_t>(outer->NumLocalSubprogs() + 1));
        ctx.RegisterSymbol(routine);
        // Visible from its own heading on: it may call itself.
        FSymbolFinder->PushPendingLocalSymbols();
    }
    return routine;
}

// Needs the routine on top of the stack. The owner's parameters exist already and are queued as
// pending symbols; those named in the heading get new types that are added at once.
void TCodeParser::HideTypesByTypeParams(const TAbsSubprog* Routine) {
    TParserContext& ctx = *FContext;
    // A method of a generic type sees the type's parameters that hide a
    // type of their name (TQueue<TEvent>.Peek: TEvent).
    if (const TAbsTypedElement* owner = Routine->Owner(); owner != nullptr && owner->IsExactlyType())
        if (const std::vector<TPascalType*>* params = static_cast<const TPascalType*>(owner)->GenericParams())
            for (TPascalType* param : *params)
                if (!param->Declared() && FSymbolFinder->SymbolOf(param->NameKey()) != param)
                    ctx.TopSubProg()->AddPendingLocalSymbol(param);
    // The type parameters of the qualified name, renamed ones too
    // (TPair<B, A>.Swap), hide the types of their names from the heading on.
    for (const std::string& paramName : FImplementedParamNames) {
        const std::int32_t paramKey = FRun.StringTable().GetKey(AsciiLowerCase(paramName));
        // Only where a type of the run bears the name: elsewhere the names
        // find the parameters they stand for.
        const TAbsElement* named = paramKey >= 0 ? FSymbolFinder->SymbolOf(paramKey) : nullptr;
        // Suppose the heading is TPair<B, A>.Swap and the run declares a type A but nothing named
        // B. A gets a local parameter type that hides the declared one; B is passed over.
        if (named == nullptr || !named->IsExactlyType() || !named->Declared()) continue;
        TPascalType* param = NewPooledType(FRun, paramName, UndefinedLoc, efLocal_Scope, ktUnknown);
        FSymbolFinder->AddLocalSymbol(param);
        TCurrentSubProg* top = ctx.TopSubProg();
        // The symbol was added directly, not through the pending ones, so the routine's count of
        // added locals is raised by hand to stay in step.
        top->SetNumLocalsAdded(static_cast<std::int16_t>(top->NumLocalsAdded() + 1));
    }
}

// Handles the reserved word that is current in the heading loop. The result tells whether the
// routine is finished: true after an asm body, a begin block or an inline macro, false when the
// loop should go on.
bool TCodeParser::ParseRoutinePart(TAbsSubprog* Routine, const TLoc& HeadingLoc) {
    switch (FContext->CurrKeyword()) {
    case sAsm:
        if (IsDotNet(Target())) SyntaxError(syntax_error::AsmRoutineOnDotNet);
        Routine->IncludeDirective(pdAsmCode);
        ParseAsmSubprogBody(Routine, HeadingLoc);
        return true;
    case sBegin:
        ParseSubprogBlock(Routine, HeadingLoc);
        return true;
    // Nothing to do for these words themselves. The loop reads on, so after class the function or
    // procedure that follows is handled in the next round.
    case sClass: case sEnd: case sInterrupt:
        break;
    case sConst:
    case sResourceString:
        ParseConstSection(nullptr);
        break;
    case sFunction:
        ParseRoutineDeclaration(ikFunc, true);
        break;
    case sProcedure:
        ParseRoutineDeclaration(ikProc, true);
        break;
    case sInline:
        // The meaning of inline depends on the target. For BP7 and D1 it is the routine's whole
        // body and ends it; for targets ordered from D2005Win on it is a directive and the heading
        // continues; in between it is a syntax error.
        if (Target() == TCompilerVersion::BP7 || Target() == TCompilerVersion::D1) {
            ParseInlineMacro(Routine, HeadingLoc);
            return true;
        }
        if (Ordinal(Target()) < Ordinal(TCompilerVersion::D2005Win))
            SyntaxError(syntax_error::InlineTooEarlyInDeclaration);
        Routine->IncludeDirective(pdNewInline);
        break;
    case sLabel:
        ParseLabelSection();
        break;
    case sType:
        ParseTypeSection(nullptr);
        break;
    case sVar:
        ParseVarSection();
        break;
    default:
        SyntaxError(syntax_error::ReservedWordAfterHeading);
    }
    return false;
}

// Turns the heading at hand into a new routine. The parameters were read before their routine was
// known and wait in FUnresolvedOverloadParams; here they are registered, given their owner and
// added in the order they were read. The caller must go on with the returned routine, as it
// replaces the open one.
TAbsSubprog* TCodeParser::AddOverloadOfHeading(TPascalIdKind Kind, const std::string& Name, const TLoc& NameLoc) {
    TAbsSubprog* made = Kind == ikFunc ? static_cast<TAbsSubprog*>(FObjectHandler->AddFunc(Name, NameLoc))
                                       : static_cast<TAbsSubprog*>(FObjectHandler->AddProc(Name, NameLoc));
    for (int p = 0; p < FUnresolvedOverloadParams->Count(); ++p) {
        auto* param = static_cast<TPascalParameter*>(FUnresolvedOverloadParams->GetListValue(p));
        if (param == nullptr) continue;
        FRun.AllIds().ParamsList->AddId(param);
        param->SetSubProgOwner(made);
        made->AddParam(param);
    }
    // The parameters belong to the new routine now. Left in the list, they would be matched again
    // as unresolved.
    FUnresolvedOverloadParams->Clear();
    ChangeSubProg(made);
    return made;
}

// Reads the body from the begin that is current. The code path count of level 0 is set before the
// statements and stored in the routine after them, so nothing between may lose it.
void TCodeParser::ParseSubprogBlock(TAbsSubprog* Routine, const TLoc& HeadingLoc) {
    TParserContext& ctx = *FContext;
    FCurrLevelCP = 0;
    // The count starts at 1 because a body without any branch still has one path.
    NumCodePathsAt(0) = 1;
    // A routine that already has an implementation keeps its first places; a second body does not
    // overwrite them.
    if (!Routine->Implemented()) {
        FRefRegistrator->AddImplementationBegins(HeadingLoc, Routine);
        Routine->SetCodeBeginsLoc(Location());
        if (FSrcMod != nullptr) {
            FSrcMod->SubCodeBegins().push_back(ctx.CurrLine());
            // The end line starts out equal to the begin line. The three lists must grow together,
            // since the same index stands for the same routine in each.
            FSrcMod->SubCodeEnds().push_back(ctx.CurrLine());
            FSrcMod->SubWithCode().push_back(Routine);
        }
    }
    if (TCloneCodeManager* clones = RunCloneCodeManager(FRun)) clones->SetNewSub(Routine);
    ctx.SetMajorCodeType(ctCode);
    const bool inMethod = Routine->GetTheClassScope() != efNone;
    if (inMethod) ctx.PushMinorCodeType(mtInMethod);
    // Has to come before the first token of the body is read, so that the statements find the
    // symbols still waiting to be made visible.
    FSymbolFinder->PushPendingLocalSymbols();

    GetNextToken();
    // The first word of the body is current now, and ParseStatement must start with it instead of
    // reading past it.
    ctx.SetReadNextToken(false);
    if (ctx.CurrKeyword() == sEnd) {
        // A body counts as empty when its end follows the begin directly. One that holds just a
        // semicolon goes through ParseStatement instead.
        if (FReported) Structures().EmptyBlocks->AddLocation(Location());
    } else {
        TLoc endLoc = UndefinedLoc;
        // ParseStatement returns false once the closing end or the end of the text is reached. A
        // statement on which the parser itself fails is passed over inside that call, and the loop
        // goes on with the next.
        while (ParseStatement(endLoc)) {
        }
    }
    PopSubProg(true);
    // Popped under the same condition as it was pushed, using the value taken before the body, so
    // the minor code types stay balanced.
    if (inMethod) ctx.PopMinorCodeType(mtInMethod);
    Routine->SetNumCodePaths(NumCodePathsAt(0));
}

}  // namespace orl
