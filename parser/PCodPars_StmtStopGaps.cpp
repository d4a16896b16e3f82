// STOP-GAPS for routines of the declaration grammar that statements call:
// on clauses, goto, anonymous methods and asm blocks. Each reads past its construct
// with the simplest useful effect and is removed once the real routine is
// part of the parser.

#include "foundation/AsciiCase.h"
#include "parser/PCodPars.h"
#include "source/PKeyword.h"

namespace orl {
// on [E:] T do: read up to do; the handler's statement follows as the rest
// of this statement.
void TCodeParser::StopGapOnClause() {
    TParserContext& ctx = *FContext;
    while (ctx.CurrKeyword() != sDo && ctx.CurrToken() != toEndOfFile) GetNextToken();
}

void TCodeParser::StopGapGotoLabel() { GetNextToken(); }

// function/procedure (params): result; [local declarations] begin ... end
void TCodeParser::StopGapAnonymousStatement(bool /*IsFunction*/) {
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

}  // namespace orl
