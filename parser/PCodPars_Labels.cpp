// Goto labels.

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PBlock.h"
#include "model/PStructure.h"
#include "model/PUtilCla.h"
#include "parser/PCodPars.h"
#include "parser/PParserServices.h"
#include "source/PKeyword.h"

namespace orl {

void TCodeParser::ParseGotoLabel() {
    TParserContext& ctx = *FContext;
    GetNextToken();
    const bool name = ctx.CurrToken() == toSymbol && !IsKeywordExceptAsInIsOn(ctx.CurrKeyword());
    if (name || ctx.CurrToken() == toInteger) {
        // A numeric label stands for an identifier: its reference is on its
        // own line, not on the line of the last name read before it.
        if (!name) ctx.SetLastIdLoc(Location());
        ParseDesignator(TIdKinds{}, nullptr, nullptr, -1, nullptr, false);
    } else if (ctx.CurrToken() == toSymbol) {
        SyntaxError(syntax_error::ReservedWordAsGotoLabel);
    } else {
        SyntaxError(syntax_error::BadTokenAsGotoLabel);
    }
}

}  // namespace orl
