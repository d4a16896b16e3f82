// Variable sections (var, threadvar), inline variables of statement lists
// and for loops: each declared name becomes a variable; the type, initial
// value, absolute clause and hint directives after the names apply to all of
// them.

#include "foundation/AsciiCase.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PTargetSets.h"
#include "parser/PValueReading.h"
#include "source/PKeyword.h"

namespace orl {

namespace {

TDirective HintDirective(TCodeKind Kind) {
    switch (Kind) {
    case sDeprecated: return pdDeprecated;
    case sExperimental: return pdExperimental;
    case sFinal: return pdFinal;
    case sLibrary: return pdLibrary;
    case sLocal: return pdLocal;
    case sPlatform: return pdPlatform;
    case sVarArgs: return pdVarargs;
    default: return pdNone;
    }
}

}  // namespace

void TCodeParser::ParseVarSection() {
    TParserContext& ctx = *FContext;
    ctx.SetMajorCodeType(ctDeclaration);
    GetNextToken();
    if (ctx.CurrToken() == toSymbol && IsKeywordExceptAsInIsOn(ctx.CurrKeyword()))
        SyntaxError(syntax_error::ReservedWordStartsVarSection);
    for (;;) {
        ctx.SetReadNextToken(true);
        switch (ctx.CurrToken()) {
        case toEndOfFile:
            SyntaxError(syntax_error::EofInVarSection);
            break;  // not reached
        case toSymbol:
            if (IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
                ctx.SetReadNextToken(false);
                if (ctx.MinorDeclTypes().Count() > 0 &&
                    ctx.MinorDeclTypes().Item(ctx.MinorDeclTypes().Count() - 1) == dtThreadVarDeclaration)
                    ctx.PopMinorDeclType(dtThreadVarDeclaration);
                return;
            }
            ParseVarDeclaration();
            if (ctx.InMinorCodeType(mtInlineVar)) return;
            break;
        case toLeftBrack:
            ParseAttribute();
            break;
        case toSemicolon:
            break;
        default:
            SyntaxError(syntax_error::BadTokenInVarSection);
        }
        if (ctx.ReadNextToken()) GetNextToken();
    }
}

TPascalVariable* TCodeParser::ParseVarDeclaration() {
    TParserContext& ctx = *FContext;
    if (ctx.PendingIds()) ctx.PendingIds()->Clear();
    const bool inlineVar = ctx.InMinorCodeType(mtInlineVar) || ctx.InMinorCodeType(mtForInlineVar);
    const bool threadVar = ctx.InMinorDeclType(dtThreadVarDeclaration);
    TPascalVariable* result = nullptr;
    auto finish = [&]() {
        FSymbolFinder->PushPendingLocalSymbols();
        FPendingInlineVar = nullptr;
        FSymbolIsAssigned = false;
    };
    for (;;) {
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInVarDeclaration);
        if (token == toSymbol) {
            if (ctx.CurrKeyword() == sIn) {
                finish();
                return result;
            }
            result = FObjectHandler->AddVar(Location());
            result->SetIsInlineVar(inlineVar);
            result->SetIsThreadVar(threadVar);
            if (ctx.PendingIds()) ctx.PendingIds()->Add(result);
            if (inlineVar) FPendingInlineVar = result;
        } else if (token == toColon) {
            TAbsElement* typ = nullptr;
            if (ctx.NextToken() == toLeftPar || ctx.NextKeyword() == sSet) {
                TPascalType* direct = FObjectHandler->AddDirectType(Location());
                typ = ParseTypeDenoter(direct, false, false);
                SetPendingVarsDirectType(direct);
            } else {
                typ = ParseTypeDenoter(nullptr, false, false);
            }
            if (FPendingInlineVar != nullptr && typ != nullptr && typ->IsExactlyType() &&
                FPendingInlineVar->PasType() == nullptr) {
                FPendingInlineVar->SetPasType(static_cast<TPascalType*>(typ));
                FPendingInlineVar->SetPasTypeKind(static_cast<TPascalType*>(typ)->PasTypeKind());
            }
            for (;;) {
                if (ctx.CurrToken() == toEquals) {
                    const TElementFlags scope = ctx.CurrScope();
                    const bool allowed = (scope == efInterfaced_Scope || scope == efModuleGlobal_Scope) &&
                                         AtLeast(TCompilerVersion::D2) && !threadVar;
                    if (!allowed) SyntaxError(syntax_error::InitialValueNotAllowed);
                    ParseConstExpression(nullptr, result, kDeclaredValue);
                    if (result == nullptr) SyntaxError(syntax_error::InitialValueWithoutVariable);
                    FRefRegistrator->AddSetRef(Location(), result, result->Name(), TKindSet{});
                    ctx.SetReadNextToken(false);
                }
                if (ctx.CurrToken() == toSymbol && ctx.CurrDirective() == sAbsolute) {
                    if (threadVar) SyntaxError(syntax_error::AbsoluteThreadVar);
                    ParseAbsoluteClause();
                }
                if (AtLeast(TCompilerVersion::D6)) {
                    for (;;) {
                        if (ctx.CurrToken() != toSymbol) break;
                        const TCodeKind kind = ctx.CurrDirective();
                        const TDirective directive = HintDirective(kind);
                        if (directive == pdNone) break;
                        AddPendingDirective(directive);
                        if (kind == sDeprecated) {
                            TToken next = toNone;
                            FStatementBuf->PeekNext(next);
                            if (next == toSymbol || next == toAnsiString || next == toUnicodeString) GetNextToken();
                        }
                        GetNextToken();
                        ctx.SetReadNextToken(false);
                    }
                }
                if (ctx.ReadNextToken()) {
                    TToken next = toNone;
                    const std::string nextText = FStatementBuf->PeekNext(next);
                    if (next == toEquals) {
                        GetNextToken();
                    } else if (next == toSymbol && SameTextAscii(nextText, "absolute")) {
                        GetNextToken();
                        if (threadVar) SyntaxError(syntax_error::AbsoluteThreadVar);
                        ParseAbsoluteClause();
                    }
                }
                if (ctx.CurrToken() != toEquals) break;
            }
            finish();
            return result;
        } else if (token == toAssignment) {
            if (ctx.InMinorCodeType(mtInlineVar)) {
                if (result != nullptr) {
                    FRefRegistrator->AddSetRef(Location(), result, result->Name(), TKindSet{});
                    ctx.SetLastAssigned(result);
                }
                ParseExpression(0, nullptr, -1, nullptr, false);
                FPendingInlineVar = nullptr;
                FSymbolIsAssigned = false;
                ctx.SetReadNextToken(false);
                continue;
            }
            if (ctx.InMinorCodeType(mtForInlineVar)) {
                FPendingInlineVar = result;
                if (result != nullptr) {
                    FRefRegistrator->AddSetRef(Location(), result, result->Name(), TKindSet{});
                    ctx.SetLastAssigned(result);
                }
                ParseExpression(0, nullptr, -1, nullptr, false);
                finish();
                return result;
            }
            SyntaxError(syntax_error::UntypedInlineVarOutsideStatement);
        } else if (token == toSemicolon) {
            finish();
            return result;
        }
        GetNextToken();
    }
}

void TCodeParser::ParseAbsoluteClause() {
    TParserContext& ctx = *FContext;
    if (const IVirList& pending = ctx.PendingIds())
        for (void* p : *pending) AddDirective(static_cast<TAbsElement*>(p), pdAbsolute);
    ClearPendingIds();
    GetNextToken();
    if (ctx.CurrToken() == toInteger) {
        GetNextToken();
        if (ctx.CurrToken() == toColon) {
            GetNextToken();
            GetNextToken();
        }
    } else if (ctx.CurrToken() == toSymbol) {
        if (TAbsElement* found = ParseDesignator(TIdKinds{ikClassField, ikParam, ikRecordField, ikVar}, nullptr, nullptr,
                                                 -1, nullptr, false))
            found->SetAbsoluteSource(true);
    } else {
        SyntaxError(syntax_error::BadAbsoluteTarget);
    }
    ctx.SetReadNextToken(false);
}

}  // namespace orl
