// Procedural types (a nameless signature routine linked to the names being
// declared) and anonymous methods in code.

#include <algorithm>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PObjPool.h"
#include "parser/PCodPars.h"
#include "parser/PValueReading.h"
#include "source/PKeyword.h"

namespace orl {

void TCodeParser::ParseProceduralType(bool IsFunction) {
    TParserContext& ctx = *FContext;
    SetPendingTypeKind(ktProceduralType);
    TIdentifierLists& ids = FRun.AllIds();
    TAbsSubprog* signature = nullptr;
    if (IsFunction) {
        signature = NewPooledFunction(FRun, "", Location(), ctx.CurrScope());
        ids.FuncsList->AddId(signature);
    } else {
        signature = NewPooledProcedure(FRun, "", Location(), ctx.CurrScope());
        ids.ProcsList->AddId(signature);
    }
    std::vector<TAbsElement*> names;
    if (ctx.PendingIds())
        for (void* p : *ctx.PendingIds()) names.push_back(static_cast<TAbsElement*>(p));
    signature->SetIsProcTypeSub(true);
    // "reference to" was read just before.
    if (SameTextAscii(ctx.PrevTokenString(), "to")) signature->SetProcValues(TAbsSubprog::TProcValues::Either);
    GetNextToken();
    TExpandedLine lastLine = Location().Line;  // of the last token that belongs to the type
    for (bool finished = false; !finished;) {
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInProceduralType);
        ctx.SetReadNextToken(true);
        if (token == toSymbol && !IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
            const TCodeKind kind = ctx.CurrDirective();
            switch (kind) {
            case sNone: case sPrivate: case sProtected: case sPublic: case sPublished: case sRead: case sStrict:
            case sWrite:
                ctx.SetReadNextToken(false);
                finished = true;
                break;
            case sCdecl: case sExport: case sFar: case sNear: case sPascal: case sRegister: case sSafecall:
            case sStdcall: {
                if (kind == sStdcall) {
                    TToken next = toNone;
                    if (SameTextAscii(FStatementBuf->PeekNext(next), "of")) {
                        GetNextToken();
                        GetNextToken();
                    }
                }
                ParseConstExpression(nullptr, nullptr, kDeclaredValue);
                continue;
            }
            default:
                ParseConstExpression(nullptr, nullptr, kDeclaredValue);
                ctx.SetReadNextToken(false);
                finished = true;
                break;
            }
        } else if (token == toSymbol) {
            if (ctx.CurrKeyword() == sOf) {
                RequireCompilerVersion(TCompilerVersion::D1);
                ExpectKeyword(sObject);
                signature->SetProcValues(TAbsSubprog::TProcValues::Methods);
            } else {
                ctx.SetReadNextToken(false);
                finished = true;
            }
        } else if (token == toColon) {
            if (!IsFunction) SyntaxError(syntax_error::ResultOfProcedureType);
            ParseResultType(signature);
        } else if (token == toEquals) {
            ctx.SetReadNextToken(false);
            finished = true;
        } else if (token == toLeftPar) {
            ParseParameterList(signature, false);
        } else if (token == toRightPar) {
            lastLine = Location().Line;
            finished = true;
        } else if (token == toLeftBrack) {
            ParseAttribute();
        } else if (token != toSemicolon) {
            SyntaxError(syntax_error::BadTokenInProceduralType);
        }
        if (!finished && ctx.ReadNextToken()) {
            // An attribute after the type belongs to the next declaration.
            if (token != toLeftBrack) lastLine = Location().Line;
            GetNextToken();
        }
    }
    FTypeTextEndsLine = lastLine;
    for (TAbsElement* name : names) {
        auto* typed = ElemCast<TAbsTypedElement>(name);
        if (typed == nullptr) continue;
        typed->SetProcTypeSub(signature);
        if (auto* typ = ElemCast<TPascalType>(typed); typ != nullptr && typ->IsExactlyType())
            signature->SetPasType(typ);
    }
    // The names keep the signature; the caller's list of pending names is
    // theirs again.
    ctx.PendingIds()->Clear();
    for (TAbsElement* name : names) ctx.PendingIds()->Add(name);
}

// Parameters and locals of an anonymous method live in a scope of their own:
// names inside it bind to them, and they do not become locals of the routine
// around it. The method itself is a nameless procedure or function that
// stands on the routine stack while it is read and is listed nowhere; what
// its body calls is credited to the enclosing routine.
TAbsSubprog* TCodeParser::ParseAnonymousMethod(bool IsFunction) {
    TParserContext& ctx = *FContext;
    ctx.PushMinorCodeType(mtInAnonymous);
    ctx.StartSkipRecording();
    SetPendingTypeKind(ktProceduralType);
    TAbsSubprog* method = nullptr;
    if (IsFunction)
        method = NewPooledFunction(FRun, "", Location(), efLocal_Scope);
    else
        method = NewPooledProcedure(FRun, "", Location(), efLocal_Scope);
    method->SetIsProcTypeSub(true);
    const TElementFlags outerScope = ctx.CurrScope();
    PushSubProg(method, true);
    auto leave = [&] {
        ctx.SetReadNextToken(false);
        ctx.StopSkipRecording();
        // The body is code of the enclosing routine: its calls and decision
        // points count there.
        if (TAbsSubprog* enclosing = method->SubProgOwner()) {
            for (TAbsSubprog* callee : method->Calls()) {
                enclosing->AddCall(callee);
                auto& callers = callee->CalledBy();
                callers.erase(std::remove(callers.begin(), callers.end(), method), callers.end());
            }
            enclosing->SetRawDecisionPoints(
                static_cast<std::uint16_t>(enclosing->RawDecisionPoints() + method->RawDecisionPoints()));
        }
        PopSubProg(true);
        ctx.SetCurrScope(outerScope);
        ctx.PopMinorCodeType(mtInAnonymous);
    };
    GetNextToken();
    for (;;) {
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInAnonymousMethod);
        ctx.SetReadNextToken(true);
        if (token == toSymbol) {
            switch (ctx.CurrKeyword()) {
            case sBegin:
                GetNextToken();
                ctx.SetReadNextToken(false);
                while (ParseStatement()) {
                }
                // Past the end of the body; the token after it ends the method.
                ctx.SetReadNextToken(true);
                break;
            case sConst:
                ParseConstSection();
                break;
            case sType:
                ParseTypeSection(nullptr);
                break;
            case sVar:
                ctx.SetCurrScope(efLocal_Scope);
                ParseVarSection();
                break;
            case sLabel:
                ParseLabelSection();
                break;
            case sFunction:
            case sProcedure: {
                ParseSubprogDeclaration(ctx.CurrKeyword() == sFunction ? ikFunc : ikProc);
                TToken next = toNone;
                FStatementBuf->PeekNext(next);
                if (next == toSemicolon) GetNextToken();
                break;
            }
            default: {
                const TCodeKind kind = IsKeywordExceptAsInIsOn(ctx.CurrKeyword())
                                           ? ctx.CurrKeyword()
                                           : ctx.CurrDirective();
                // A reserved word after the body (end, else, until of the
                // statement around it) ends the method; of them only library
                // is a directive.
                if ((IsKeywordExceptAsInIsOn(ctx.CurrKeyword()) && kind != sLibrary) ||
                    ApplyRoutineDirective(nullptr, kind) == TDirectiveOutcome::NotADirective) {
                    leave();
                    return method;
                }
                break;
            }
            }
        } else {
            switch (token) {
            case toColon:
                if (!IsFunction) SyntaxError(syntax_error::ResultOfAnonymousProcedure);
                ParseResultType(method);
                break;
            case toLeftPar:
                // The parameters become locals of the method, visible in its body only.
                ParseParameterList(method, false);
                break;
            case toLeftBrack:
                ParseAttribute();
                break;
            case toRightBrack:
            case toRightChevron:
                break;
            case toEquals:
            case toSemicolon:
            case toComma:
            case toRightPar:
                leave();
                return method;
            default:
                SyntaxError(syntax_error::BadTokenInAnonymousMethod);
            }
        }
        if (ctx.ReadNextToken()) GetNextToken();
    }
}

}  // namespace orl
