// Attributes ("[Name(Arguments)]") before declarations.

#include <vector>
#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "source/PKeyword.h"

namespace orl {

// Reads an attribute as an expression with FInAttribute set, and returns true only if "]" was the
// token peeked beforehand and the reading changed the last found element.
bool TCodeParser::ParseAttribute() {
    TParserContext& ctx = *FContext;
    FInAttribute = true;
    // Peeked first, because ParseExpression moves past the name.
    const bool singleName = ctx.PeekNextTokenNoFill2(1) == toRightBrack;
    TAbsBaseElement* before = ctx.LastFound();
    ParseExpression(2, nullptr, -1, nullptr, false);
    FInAttribute = false;
    ctx.SetReadNextToken(true);
    return singleName && ctx.LastFound() != before;
}

}  // namespace orl
