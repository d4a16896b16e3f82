// Routine headings of the interface part, the one table of directive words
// of routine and member headings, the external part and the inline machine
// code of the oldest targets; the directive store with its overload links.

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PObjPool.h"
#include "parser/PCodPars.h"
#include "parser/PFormatAnalyzer.h"
#include "parser/PParserServices.h"
#include "parser/PTargetSets.h"
#include "parser/PValueReading.h"
#include "source/PKeyword.h"

namespace orl {

// Turns the words of a routine heading into directives kept on the routine's element.
// ParseSubprogHeading creates and registers the element, then loops over the tokens;
// ApplyRoutineDirective judges each directive word, and its outcome tells the loop to go on, to
// stop after a forward, or to hand over to ParseExternalDirective. The methods share the current
// token and the read-next flag, which is cleared when the current token still has to be looked at.
// AddDirective ignores a null element, and it links an overload at once, so the routine has to be
// listed in FOverloaded before the call.
void TCodeParser::AddDirective(TAbsElement* Element, TDirective Directive) {
    if (Element == nullptr) return;
    // Directives numbered 0 to 63 are stored on the element; a higher number is not stored.
    if (static_cast<int>(Directive) < 64) Element->IncludeDirective(Directive);
    if (Directive == pdOverload)
        if (auto* routine = ElemCast<TAbsSubprog>(Element)) LinkOverload(routine);
}

// The routine overloaded is the last one listed with the same name and owner.
// Operators only overload operators of the same name: an Add never links to
// a Subtract, though both are operators of one record.
void TCodeParser::LinkOverload(TAbsSubprog* Routine) {
    const std::vector<TAbsSubprog*>& group = FOverloadIndex.Group(FOverloaded->L(), Routine);
    // Walks from the newest entry back and passes over the routine itself, which the overload case
    // has already listed. With P1, P2 and P3 declared in turn, P3 links to P2 and P2 to P1, so the
    // links form a chain and not a star. A first overload finds no partner and stays unlinked.
    for (auto it = group.rbegin(); it != group.rend(); ++it) {
        TAbsSubprog* other = *it;
        if (other == Routine) continue;
        Routine->SetOverloads(other);
        other->SetOverloadedBy(Routine);
        return;
    }
}

// Member is null for a routine of its own and describes the owner and section for a method. With
// Member given, Routine must not be null, because abstract and reintroduce read its flags. Plain
// means the word stands alone; the other outcomes tell the caller that more was read or that the
// heading takes another course.
TCodeParser::TDirectiveOutcome TCodeParser::ApplyRoutineDirective(TAbsSubprog* Routine, TCodeKind Kind,
                                                                   const TMemberDirectiveSite* Member) {
    TParserContext& ctx = *FContext;
    // A failed condition ends the parse through SyntaxError, so the checks stand before
    // AddDirective and a refused word is never recorded.
    const auto require = [this](bool Condition, int Error) {
        if (!Condition) SyntaxError(Error);
    };
    // What a member's owner and section allow; a routine of its own has
    // neither (nothing is asked of it).
    const TPascalKindOfType owner = Member != nullptr ? Member->OwnerKind : ktUnknown;
    const bool member = Member != nullptr;
    // Passing 0 for NotHere drops the second check, as register does: it is refused in a
    // dispinterface only, while cdecl, pascal, safecall and stdcall also need
    // NotCtorDtorOrAutomated.
    const auto callingConvention = [&](int InDispInterface, int NotHere) {
        if (!member) return;
        require(owner != ktDispInterface, InDispInterface);
        if (NotHere != 0) require(Member->NotCtorDtorOrAutomated, NotHere);
    };
    switch (Kind) {
    case sNone:
        return TDirectiveOutcome::NotADirective;
    case sAbstract:
        // Members only, as every word of a method's binding below: a routine
        // of its own accepts the word and keeps nothing.
        if (!member) break;
        require(Member->Structured, syntax_error::AbstractOutsideStructure);
        // Looks only at directives already recorded, so the order in the source counts: "virtual;
        // abstract" passes, "abstract; virtual" is refused.
        require(Routine->HasDirective(pdVirtual) || Routine->HasDirective(pdDynamic) ||
                    Routine->HasDirective(pdOverride),
                syntax_error::AbstractWithoutVirtual);
        AddDirective(Routine, pdAbstractMethod);
        break;
    case sAssembler:
        AddDirective(Routine, pdAssembler);
        break;
    case sCdecl:
        callingConvention(syntax_error::CdeclInDispInterface, syntax_error::CdeclNotAllowedHere);
        AddDirective(Routine, pdCdecl);
        break;
    case sDeprecated: {
        AddDirective(Routine, pdDeprecated);
        TToken next = toNone;
        // The text after deprecated is optional, so the next token is only peeked at. A string is
        // made the current token and the caller's usual step then moves past it; anything else
        // stays unread for the caller.
        FStatementBuf->PeekNext(next);
        if (next == toAnsiString || next == toUnicodeString) GetNextToken();
        break;
    }
    case sDispId:
    case sMessage:
        if (!member) break;
        if (Kind == sDispId) {
            require(owner == ktInterface || owner == ktDispInterface, syntax_error::DispIdOutsideInterface);
            AddDirective(Routine, pdDispid);
        } else {
            require(owner != ktDispInterface, syntax_error::MessageInDispInterface);
            AddDirective(Routine, pdMessage);
        }
        // Both words carry a value, as in "message 1024". Reading it moves the current token
        // beyond the word itself, hence an outcome other than Plain.
        ParseConstExpression(nullptr, nullptr, kDeclaredValue);
        return TDirectiveOutcome::Unterminated;
    case sDynamic:
        if (!member) break;
        require(owner == ktClass, syntax_error::DynamicOutsideClass);
        require(!Member->Automated, syntax_error::DynamicInAutomated);
        AddDirective(Routine, pdDynamic);
        break;
    case sExperimental:
        AddDirective(Routine, pdExperimental);
        break;
    case sExport:
        // Kept on methods only; a routine's export is accepted.
        if (member) AddDirective(Routine, pdExport);
        break;
    case sExternal:
        AddDirective(Routine, pdExternal);
        return TDirectiveOutcome::External;
    case sFar:
        AddDirective(Routine, pdFar);
        break;
    case sFinal:
        if (member) AddDirective(Routine, pdFinal);
        break;
    case sForward:
        AddDirective(Routine, pdForward);
        return TDirectiveOutcome::Forward;
    case sLibrary:
        AddDirective(Routine, pdLibrary);
        break;
    // Refused in the interfaced scope, with a separate error for methods and for routines;
    // elsewhere it is recorded for both.
    case sLocal:
        if (ctx.CurrScope() == efInterfaced_Scope)
            SyntaxError(member ? syntax_error::LocalMethodInInterface : syntax_error::LocalInInterface);
        AddDirective(Routine, pdLocal);
        break;
    case sNoReturn:
        // Newer targets know the word; on older ones a method passes it
        // alone, and a routine's heading has no such word.
        if (!AtLeast(TCompilerVersion::D13Win32))
            return member ? TDirectiveOutcome::Unterminated : TDirectiveOutcome::NotADirective;
        if (!member) AddDirective(Routine, pdNoReturn);
        break;
    case sOverload:
        if (member) require(owner != ktDispInterface, syntax_error::OverloadInDispInterface);
        // Listing comes before AddDirective because LinkOverload searches this list. The Contains
        // test keeps a routine that repeats the word from being listed twice.
        if (Routine != nullptr && !FOverloadIndex.Contains(FOverloaded->L(), Routine)) FOverloaded->Add(Routine);
        AddDirective(Routine, pdOverload);
        break;
    case sOverride:
        if (!member) break;
        ApplyOverride(Routine, *Member);
        return TDirectiveOutcome::Unterminated;
    // Outside a member the word is accepted but not recorded, unlike cdecl, register, safecall and
    // stdcall, which are recorded for both.
    case sPascal:
        if (!member) break;
        callingConvention(syntax_error::PascalInDispInterface, syntax_error::PascalNotAllowedHere);
        AddDirective(Routine, pdPascal);
        break;
    case sPlatform:
        AddDirective(Routine, pdPlatform);
        break;
    case sRegister:
        callingConvention(syntax_error::RegisterInDispInterface, 0);
        AddDirective(Routine, pdRegister);
        break;
    case sReintroduce:
        if (!member) break;
        require(Member->Structured, syntax_error::ReintroduceOutsideStructure);
        // Only a binding seen earlier is refused: "reintroduce; virtual" passes this test,
        // "virtual; reintroduce" does not.
        require(!Routine->IsVirtual(), syntax_error::ReintroduceAfterVirtual);
        AddDirective(Routine, pdReintroduce);
        break;
    case sSafecall:
        callingConvention(syntax_error::SafecallInDispInterface, syntax_error::SafecallNotAllowedHere);
        AddDirective(Routine, pdSafecall);
        break;
    case sStatic:
        if (member) AddDirective(Routine, pdStatic);
        break;
    case sStdcall:
        callingConvention(syntax_error::StdcallInDispInterface, syntax_error::StdcallNotAllowedHere);
        AddDirective(Routine, pdStdcall);
        break;
    // Never recorded. The target only decides the outcome a method gets: Unterminated before
    // D8NET, Plain from there on.
    case sUnsafe:
        if (member && !AtLeast(TCompilerVersion::D8NET)) return TDirectiveOutcome::Unterminated;
        break;
    case sVarArgs:
        AddDirective(Routine, pdVarargs);
        break;
    case sVirtual:
        if (!member) break;
        require(Member->Structured, syntax_error::VirtualOutsideStructure);
        AddDirective(Routine, pdVirtual);
        // In a class the semicolon is consumed here so that a final standing right after the
        // binding can be read with it. Other structured owners take the branch with the index
        // expression instead.
        if (owner == ktClass) {
            ExpectSemicolon();
            ReadFinalAfterBinding(Routine);
        } else {
            // Objects and records may give the virtual method index.
            ParseConstExpression(nullptr, nullptr, kDeclaredValue);
        }
        return TDirectiveOutcome::Unterminated;
    default:
        // pascal, near, export, winapi, unsafe, delayed ...: accepted, nothing kept.
        break;
    }
    return TDirectiveOutcome::Plain;
}

// Called with the current token on the word that opens the heading. Every kind but ikProc is
// handled as a function and may have a result type. Returns at the end of the source, at the next
// routine or the implementation, or once a forward, external or inline machine code part has been
// read.
void TCodeParser::ParseSubprogHeading(TPascalIdKind Kind) {
    TParserContext& ctx = *FContext;
    const bool isFunction = Kind != ikProc;
    ctx.SetMajorCodeType(ctSubProgHeader);
    // What an earlier heading's types left to select from (a result
    // TTree<Integer>) qualifies none of this heading's names.
    ctx.ClearSteerStack(true);
    ClearPendingIds();
    GetNextToken();
    if (ctx.CurrToken() != toSymbol || IsKeywordExceptAsInIsOn(ctx.CurrKeyword()))
        SyntaxError(syntax_error::NoRoutineNameInHeading);

    const TLoc loc = Location();
    TAbsSubprog* routine = nullptr;
    if (isFunction)
        routine = NewPooledFunction(FRun, ctx.CurrTokenString(), loc, ctx.CurrScope());
    else
        routine = NewPooledProcedure(FRun, ctx.CurrTokenString(), loc, ctx.CurrScope());
    FRefRegistrator->RegDeclarationBegins(routine, loc);
    // Routines of local scope are left out of the symbol finder here, though they still enter the
    // identifier lists below.
    if (ctx.CurrScope() != efLocal_Scope) FSymbolFinder->AddSymbol(routine);
    TIdentifierLists& ids = FRun.AllIds();
    (isFunction ? ids.FuncsList : ids.ProcsList)->AddId(routine);

    // The Format functions of SysUtils, whose calls the format analysis follows.
    if (isFunction) RememberIfFormatFunction(FRun, routine);
    if (ctx.InterfacedIds()) ctx.InterfacedIds()->Add(routine);
    const TLoc headingLoc = Location();
    GetNextToken();

    // The declaration runs to the last semicolon of the heading's directives,
    // whatever lines they stand on ("cdecl; external ..." on the next line),
    // not into the sections after it.
    bool inHeading = true;
    // Moves the end of the declaration only while the heading lasts and only on a semicolon. In
    // "procedure P; cdecl; var X: Integer;" it ends at the semicolon after cdecl, since var clears
    // inHeading before the one after Integer is reached.
    const auto extendHeading = [&] {
        if (inHeading && ctx.CurrToken() == toSemicolon) ExtendDeclarationToHere(routine);
    };
    for (;;) {
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) return;
        // Set anew in each round. A branch that stops on a token still to be handled clears it,
        // and the step at the end of the loop then leaves that token in place.
        ctx.SetReadNextToken(true);
        const TCodeKind keyword = ctx.CurrKeyword();
        // library is let through to the directive branch, because in a heading it is a directive
        // although it is also a reserved word.
        if (token == toSymbol && IsKeywordExceptAsInIsOn(keyword) && keyword != sLibrary) {
            // inline is the one reserved word that belongs to the heading itself; any other ends
            // it for the purpose of the declaration's extent.
            if (keyword != sInline) inHeading = false;
            switch (keyword) {
            case sConst:
            case sResourceString:
                ParseConstSection();
                break;
            case sExports:
                ParseExportsClause();
                break;
            case sFunction:
            case sImplementation:
            case sProcedure:
                // The token belongs to the next declaration or section, so it is left current for
                // the caller.
                ctx.SetReadNextToken(false);
                return;
            case sInline:
                // On these two targets inline introduces machine code that forms the whole body,
                // so the heading is finished after it. On later targets it is a plain directive,
                // accepted from D2005Win.
                if (Target() == TCompilerVersion::BP7 || Target() == TCompilerVersion::D1) {
                    ParseInlineMacro(routine, headingLoc);
                    return;
                }
                if (!AtLeast(TCompilerVersion::D2005Win)) SyntaxError(syntax_error::InlineTooEarlyInHeading);
                AddDirective(routine, pdNewInline);
                break;
            case sInterrupt:
                break;
            case sLabel:
                ParseLabelSection();
                break;
            case sThreadVar:
                ParseVarSection();
                // The var and threadvar cases share ParseVarSection; the threadvar case also takes
                // its own declaration type off the stack.
                ctx.PopMinorDeclType(dtThreadVarDeclaration);
                break;
            case sType:
                ParseTypeSection();
                break;
            case sVar:
                ParseVarSection();
                break;
            default:
                SyntaxError(syntax_error::ReservedAfterHeading);
            }
        } else if (token == toSymbol) {
            switch (ApplyRoutineDirective(routine, ctx.CurrDirective())) {
            case TDirectiveOutcome::NotADirective:
                SyntaxError(syntax_error::NotADirective);
                break;  // not reached: the error ends the parse
            case TDirectiveOutcome::Forward:
                PassSemicolon();
                extendHeading();
                return;
            case TDirectiveOutcome::External:
                // An external routine has no body to come, so its heading counts as the
                // implementation, and the start of its code is set to undefined.
                FRefRegistrator->AddImplementationBegins(headingLoc, routine);
                routine->SetCodeBeginsLoc(UndefinedLoc);
                ParseExternalDirective(routine);
                extendHeading();
                return;
            case TDirectiveOutcome::Plain:
            case TDirectiveOutcome::Unterminated:  // members only
                break;
            }
        } else if (token == toColon) {
            if (!isFunction) SyntaxError(syntax_error::ResultOfProcedure);
            ParseResultType(routine);
        } else if (token == toLeftPar) {
            ParseParameterList(routine, false);
        } else if (token == toLeftBrack) {
            // An opening bracket at this place starts an attribute, not an index or a set.
            ParseAttribute();
        } else if (token != toSemicolon) {
            SyntaxError(syntax_error::BadTokenAfterRoutineHeading);
        }
        extendHeading();
        if (ctx.ReadNextToken()) GetNextToken();
    }
}

// Called with external as the current token. The routine is first closed as the current one, since
// no body follows. On return the current token is a semicolon, a reserved word left for the
// caller, or the end of the source.
void TCodeParser::ParseExternalDirective(TAbsSubprog* Routine) {
    TParserContext& ctx = *FContext;
    if (Routine != nullptr && ctx.CurrSubProg() == Routine) PopSubProg(true);
    GetNextToken();
    const TToken first = ctx.CurrToken();
    // A bare "external;" names no library. The semicolon stays current so that the caller can
    // extend the declaration to it.
    if (first == toSemicolon) return;
    if (first == toSymbol && IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
        const TCodeKind keyword = ctx.CurrKeyword();
        if (keyword == sBegin || keyword == sEnd || keyword == sFunction || keyword == sProcedure) {
            ctx.SetReadNextToken(false);
            return;
        }
        SyntaxError(syntax_error::ReservedAfterExternal);
    }
    if (first != toSymbol && first != toAnsiString && first != toUnicodeString && first != toLeftPar)
        SyntaxError(syntax_error::BadTokenAfterExternal);
    // The library name, then name, index or dependency parts.
    ParseConstExpression(nullptr, nullptr, kDeclaredValue);
    // Each round starts on the token after a value. In "external 'a.dll' name 'Foo';" the library
    // is read before the loop, the first round records name and reads 'Foo', and the second meets
    // the semicolon and returns.
    for (;;) {
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) return;
        // A reserved word here means the closing semicolon was left out; the word is kept for the
        // caller as the start of what follows.
        if (token == toSymbol && IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
            ctx.SetReadNextToken(false);
            return;
        }
        if (token == toSymbol) {
            switch (ctx.CurrDirective()) {
            case sName:
                AddDirective(Routine, pdName);
                break;
            case sIndex:
                AddDirective(Routine, pdIndex);
                break;
            case sDependency:
                AddDirective(Routine, pdDependency);
                break;
            default:
                SyntaxError(syntax_error::WordAfterExternalName);
            }
            ParseConstExpression(nullptr, nullptr, kDeclaredValue);
            switch (ctx.CurrKeyword()) {
            case sBegin: case sConst: case sConstructor: case sDestructor: case sEnd: case sFunction:
            case sProcedure: case sResourceString: case sType: case sVar:
                ctx.SetReadNextToken(false);
                return;
            default:
                continue;
            }
        }
        if (token == toRightPar) {
            GetNextToken();
            continue;
        }
        if (token == toSemicolon) return;
        SyntaxError(syntax_error::BadTokenInExternal);
    }
}

// Expects inline as the current token and stops on the closing parenthesis without passing it, so
// that ParseInlineMacro can take the end of the code from there. The end of the source has to
// raise an error, or the loop would never finish.
void TCodeParser::SkipInlineMachineCode() {
    TParserContext& ctx = *FContext;
    GetNextToken();
    if (ctx.CurrToken() != toLeftPar) SyntaxError(syntax_error::InlineCodeExpected);
    while (ctx.CurrToken() != toRightPar) {
        GetNextToken();
        if (ctx.CurrToken() == toEndOfFile) SyntaxError(syntax_error::EofInInlineCode);
    }
}

void TCodeParser::ParseInlineMacro(TAbsSubprog* Routine, const TLoc& HeadingLoc) {
    TParserContext& ctx = *FContext;
    if (Routine != nullptr && !Routine->Implemented()) {
        FRefRegistrator->AddImplementationBegins(HeadingLoc, Routine);
        if (FSrcMod != nullptr) {
            // The three lists run in parallel: the same index gives the routine, its first line
            // and its last. They must grow together, so the end gets the current line for now and
            // is corrected once the code has been read.
            FSrcMod->SubCodeBegins().push_back(ctx.CurrLine());
            FSrcMod->SubCodeEnds().push_back(ctx.CurrLine());
            FSrcMod->SubWithCode().push_back(Routine);
        }
        AddDirective(Routine, pdInlineMacro);
    }
    SkipInlineMachineCode();
    if (Routine != nullptr) Routine->SetCodeEndsLoc(Location());
    // The routine's code-end entry moves to the closing parenthesis; a second
    // entry would put the begin and end lists out of step.
    if (FSrcMod != nullptr) {
        auto& withCode = FSrcMod->SubWithCode();
        // Searches from the back because the entry wanted is the newest one for this routine. If
        // none is found, nothing changes.
        for (std::size_t i = withCode.size(); i-- > 0;)
            if (withCode[i] == Routine) {
                if (i < FSrcMod->SubCodeEnds().size()) FSrcMod->SubCodeEnds()[i] = ctx.CurrLine();
                break;
            }
    }
    if (Routine != nullptr && ctx.CurrSubProg() == Routine) PopSubProg(true);
}

}  // namespace orl
