// Passes over the constructs whose grammar is not part of this parser yet:
// declaration sections, routines and statements are read past without
// creating elements, so that the module frame (headings, uses lists, module
// blocks) is parsed correctly around them. Each routine here is replaced by
// the full grammar of its construct.

#include "foundation/AsciiCase.h"
#include "parser/PCodPars.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

bool StartsSection(TCodeKind Keyword) {
    switch (Keyword) {
    case sConst: case sType: case sVar: case sResourceString: case sThreadVar: case sProcedure: case sFunction:
    case sConstructor: case sDestructor: case sBegin: case sAsm: case sImplementation: case sInitialization:
    case sFinalization: case sExports: case sLabel: case sClass: case sEnd:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Declarations up to the next section word; record and object types and
// class or interface types with a body are read to their end.
static void SkipDeclarationSection(TCodeParser& Parser, TParserContext& ctx) {
    int depth = 0;
    Parser.GetNextToken();
    for (;;) {
        const TToken token = ctx.CurrToken();
        const TCodeKind keyword = ctx.CurrKeyword();
        if (token == toEndOfFile) break;
        if (depth == 0 && StartsSection(keyword) && keyword != sClass) break;
        if (keyword == sRecord || keyword == sObject) {
            ++depth;
        } else if ((keyword == sClass || keyword == sInterface || keyword == sDispInterface) &&
                   ctx.PrevToken() == toEquals) {
            TToken next = toNone;
            const std::string nextText = Parser.StatementBuf()->PeekNext(next);
            if (next != toSemicolon && !SameTextAscii(nextText, "of")) {
                if (next == toLeftPar) {
                    Parser.GetNextToken();
                    Parser.ReadParenText();
                    Parser.StatementBuf()->PeekNext(next);
                    if (next != toSemicolon) ++depth;
                } else {
                    ++depth;
                }
            }
        } else if (keyword == sEnd && depth > 0) {
            --depth;
        }
        Parser.GetNextToken();
    }
    ctx.SetReadNextToken(false);
}

void TCodeParser::ParseExportsClause() { SkipDeclarationSection(*this, *FContext); }

// Reads a routine heading with its directives; true when the routine has no
// body here (forward or external).
static bool SkipRoutineHeading(TCodeParser& Parser, TParserContext& ctx) {
    int parens = 0;
    for (;;) {
        Parser.GetNextToken();
        if (ctx.CurrToken() == toEndOfFile) return true;
        if (ctx.CurrToken() == toLeftPar) ++parens;
        if (ctx.CurrToken() == toRightPar) --parens;
        if (ctx.CurrToken() == toSemicolon && parens == 0) break;
    }
    bool noBody = false;
    for (;;) {
        TToken next = toNone;
        const std::string word = Parser.StatementBuf()->PeekNext(next);
        if (next != toSymbol) return noBody;
        const bool directive = GetKeywordKind(word) != sNone || SameTextAscii(word, "inline") ||
                               SameTextAscii(word, "assembler");
        if (!directive) return noBody;
        if (SameTextAscii(word, "forward") || SameTextAscii(word, "external")) noBody = true;
        do {
            Parser.GetNextToken();
        } while (ctx.CurrToken() != toSemicolon && ctx.CurrToken() != toEndOfFile);
        if (ctx.CurrToken() == toEndOfFile) return true;
    }
}

void TCodeParser::ParseSubprogHeading(TPascalIdKind /*Kind*/) { SkipRoutineHeading(*this, *FContext); }

}  // namespace orl
