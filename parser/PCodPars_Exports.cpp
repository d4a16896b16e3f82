// The exports clause of a library or unit.

#include <vector>
#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PValueReading.h"
#include "source/PKeyword.h"

namespace orl {

// Reads the comma-separated entries of an exports clause up to its semicolon and records on each
// routine how it is exported. The outer loop takes one entry per round: it resolves the routine,
// then the inner loop handles the parts after it until a comma starts the next entry or a
// semicolon ends the clause. Values are read by ParseConstExpression, which already leaves the
// following token current, so those branches go round again without reading another.
void TCodeParser::ParseExportsClause() {
    TParserContext& ctx = *FContext;
    if (ctx.CurrScope() == efLocal_Scope) SyntaxError(syntax_error::ExportsInRoutine);
    for (;;) {
        // Steps past the exports word in the first round and past the comma in later ones, so
        // "exports A,;" goes on to look for a second entry.
        GetNextToken();
        if (ctx.CurrToken() == toEndOfFile || (ctx.CurrToken() == toSymbol && IsKeywordExceptAsInIsOn(ctx.CurrKeyword())))
            SyntaxError(syntax_error::NoEntryInExportsClause);
        TAbsElement* routine = nullptr;
        if (ctx.CurrToken() != toLeftPar) {
            routine = ParseDesignator(TIdKinds{ikFunc, ikProc}, nullptr, nullptr, -1, nullptr, false);
            AddDirective(routine, pdExports);
        }
        bool afterName = false;
        bool afterResident = false;
        for (bool nextEntry = false; !nextEntry;) {
            const TToken token = ctx.CurrToken();
            if (token == toEndOfFile) SyntaxError(syntax_error::NoEntryInExportsClause);
            if (token == toSemicolon) return;
            if (token == toComma) {
                nextEntry = true;
                continue;
            }
            if (token == toLeftPar) {
                RequireCompilerVersion(TCompilerVersion::D4);
                ReadParenText();
                GetNextToken();
                continue;
            }
            if (token != toSymbol) SyntaxError(syntax_error::BadTokenInExportsEntry);
            if (ctx.CurrIsWord("delayed")) {
                AddDirective(routine, pdDelayed);
            } else if (ctx.CurrIsWord("index")) {
                // The order is fixed: "Foo index 3 name 'Bar'" passes, "Foo name 'Bar' index 3" is
                // refused.
                if (afterName) SyntaxError(syntax_error::IndexAfterExportName);
                AddDirective(routine, pdIndex);
                ParseConstExpression(nullptr, nullptr, kListedValue);
                if (ctx.CurrToken() == toComma) {
                    nextEntry = true;
                    continue;
                }
                // The token after the index value is still to be handled, by this loop or by the
                // caller.
                ctx.SetReadNextToken(false);
                if (ctx.CurrToken() == toSemicolon) return;
                continue;
            } else if (ctx.CurrIsWord("name")) {
                if (afterResident) SyntaxError(syntax_error::NameAfterResident);
                afterName = true;
                AddDirective(routine, pdName);
                // An index after the name ends it, to be refused below.
                FInExportName = true;
                try {
                    ParseConstExpression(nullptr, nullptr, kListedValue);
                } catch (...) {
                    // The flag must also be cleared when the expression fails, or later constant
                    // expressions would still be read as export names.
                    FInExportName = false;
                    throw;
                }
                FInExportName = false;
                // The constant expression reads a trailing resident as a name of its own.
                if (ctx.PrevIsWord("resident"))
                    AddDirective(routine, pdResident);
                if (ctx.CurrToken() == toComma) {
                    nextEntry = true;
                    continue;
                }
                if (ctx.CurrToken() == toSemicolon) return;
                continue;
            } else if (ctx.CurrIsWord("resident")) {
                afterResident = true;
                AddDirective(routine, pdResident);
            } else {
                SyntaxError(syntax_error::UnknownWordInExportsEntry);
            }
            GetNextToken();
        }
    }
}

}  // namespace orl
