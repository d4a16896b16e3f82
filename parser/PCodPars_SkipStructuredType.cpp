// A class, interface or object type written where no type is being declared:
// there is no named type to hold its members, so the parser reads past it
// and records nothing of it.

#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "source/PKeyword.h"

namespace orl {

// class, interface, record or object: to the matching end, or to the ";" of
// a forward declaration or class reference. The ending token stays current.
void TCodeParser::SkipStructuredType() {
    TParserContext& ctx = *FContext;
    ctx.SetReadNextToken(true);
    TToken next = toNone;
    TCodeKind kind = sNone;
    FStatementBuf->PeekNextKeywordToken(next, kind);
    if (next == toSemicolon) return;
    if (kind == sOf) {  // class of T
        GetNextToken();
        GetNextToken();
        ParseDesignator(TIdKinds{ikType}, nullptr, nullptr, -1, nullptr, false);
        ctx.SetReadNextToken(false);
        return;
    }
    if (next == toLeftPar) {
        GetNextToken();
        ReadParenText();
        FStatementBuf->PeekNext(next);
        if (next == toSemicolon) return;
    }
    int depth = 1;
    for (;;) {
        GetNextToken();
        if (ctx.CurrToken() == toEndOfFile) return;
        const TCodeKind kind = ctx.CurrKeyword();
        if (kind == sRecord) ++depth;
        // A nested class, interface or object type with a body of its own.
        if ((kind == sClass || kind == sInterface || kind == sDispInterface || kind == sObject) &&
            ctx.PrevToken() == toEquals) {
            TToken after = toNone;
            TCodeKind afterKind = sNone;
            FStatementBuf->PeekNextKeywordToken(after, afterKind);
            if (after == toLeftPar) {
                GetNextToken();
                ReadParenText();
                FStatementBuf->PeekNextKeywordToken(after, afterKind);
            }
            if (after != toSemicolon && afterKind != sOf) ++depth;
        }
        if (kind == sEnd && --depth == 0) return;
    }
}

}  // namespace orl
