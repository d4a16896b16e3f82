// STOP-GAPS for routines of the expression and declaration grammar that
// statements call: expressions, designators, on clauses, goto, anonymous
// methods, asm blocks and inline declarations. Each reads past its construct
// with the simplest useful effect and is removed once the real routine is
// part of the parser.

#include "foundation/AsciiCase.h"
#include "parser/PCodPars.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

bool EndsPlainExpression(TToken Token, TCodeKind Keyword) {
    if (Token == toSemicolon || Token == toEndOfFile || Token == toColon) return true;
    if (Token != toSymbol) return false;
    switch (Keyword) {
    case sThen: case sDo: case sOf: case sElse: case sEnd: case sUntil: case sExcept: case sFinally:
    case sFinalization: case sInitialization: case sBegin:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Entered with the token before the expression current; the token that ends
// it stays current (ReadNextToken false). EndMode 0 ends also at an
// unmatched ")" or "]", 1 at an unmatched ")" and at "," outside brackets,
// 2 at an unmatched "]".
void TCodeParser::StopGapExpression(int EndMode) {
    TParserContext& ctx = *FContext;
    int depth = 0;
    for (;;) {
        GetNextToken();
        const TToken token = ctx.CurrToken();
        if (token == toLeftPar || token == toLeftBrack) {
            ++depth;
        } else if (token == toRightPar || token == toRightBrack) {
            if (depth == 0) break;
            --depth;
        } else if (depth == 0) {
            if (token == toComma && EndMode == 1) break;
            // Str(X:5, S): a colon inside an argument is a width.
            if (token == toColon && EndMode != 0) continue;
            if (EndsPlainExpression(token, ctx.CurrKeyword())) break;
        } else if (token == toEndOfFile) {
            break;
        }
    }
    ctx.SetReadNextToken(false);
}

// The identifier current; nothing is resolved. The token after it stays
// current (ReadNextToken false).
TAbsElement* TCodeParser::StopGapDesignator() {
    GetNextToken();
    FContext->SetReadNextToken(false);
    return nullptr;
}

// on [E:] T do: read up to do; the handler's statement follows as the rest
// of this statement.
void TCodeParser::StopGapOnClause() {
    TParserContext& ctx = *FContext;
    while (ctx.CurrKeyword() != sDo && ctx.CurrToken() != toEndOfFile) GetNextToken();
}

void TCodeParser::StopGapGotoLabel() { GetNextToken(); }

// function/procedure (params): result; [local declarations] begin ... end
void TCodeParser::StopGapAnonymousMethod(bool /*IsFunction*/) {
    TParserContext& ctx = *FContext;
    while (ctx.CurrKeyword() != sBegin && ctx.CurrToken() != toEndOfFile) GetNextToken();
    int depth = 0;
    for (;;) {
        const TCodeKind keyword = ctx.CurrKeyword();
        if (ctx.CurrToken() == toEndOfFile) return;
        if (keyword == sBegin || keyword == sCase || keyword == sTry || keyword == sAsm || keyword == sRecord)
            ++depth;
        if (keyword == sEnd && --depth == 0) return;
        GetNextToken();
    }
}

void TCodeParser::StopGapAsmBlock() {
    TParserContext& ctx = *FContext;
    while (ctx.CurrKeyword() != sEnd && ctx.CurrToken() != toEndOfFile) GetNextToken();
}

// var X: T := Value; const C = Value; : up to ";" or ":=", which stays
// current for the statement.
void TCodeParser::StopGapInlineDeclaration() {
    TParserContext& ctx = *FContext;
    int depth = 0;
    for (;;) {
        GetNextToken();
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) break;
        if (token == toLeftPar || token == toLeftBrack) ++depth;
        if (token == toRightPar || token == toRightBrack) --depth;
        if (depth == 0 && (token == toSemicolon || token == toAssignment || token == toEquals)) break;
    }
    if (ctx.CurrToken() == toEquals) {
        StopGapExpression(0);
        return;
    }
    ctx.SetReadNextToken(false);
}

}  // namespace orl
