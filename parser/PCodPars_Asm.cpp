// Assembler blocks and routines written in assembler.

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

// Walks assembler code up to its closing end, looking up names that are not reserved words and
// recording a read of what is found. ParseAsmSubprogBody first registers the routine's start, then
// uses that walk for the body and pops the routine.
void TCodeParser::ParseAsmBlock() {
    TParserContext& ctx = *FContext;
    bool afterAt = false;
    for (;;) {
        GetNextToken();
        if (ctx.CurrToken() == toEndOfFile) SyntaxError(syntax_error::EofInAsmBlock);
        if (ctx.CurrToken() == toSymbol && ctx.CurrKeyword() == sEnd) {
            if (!afterAt) return;
            // @end: a local label, unless the block ends right here.
            TToken next = toNone;
            FStatementBuf->PeekNext(next);
            if (next == toSemicolon) return;
        } else if (ctx.CurrToken() == toSymbol && !IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
            bool isSelf = false;
            TAbsElement* found = FSymbolFinder->FindSymbol(ctx.CurrStringKey(), isSelf, nullptr, -1, false, false);
            if (auto* element = ElemCast<TAbsBaseElement>(found))
                FRefRegistrator->AddPlainRead(Location(), element, true, true);
        }
        // Updated after each token, so only an end directly behind "@" can be a label: in @end:
        // nop end the second one closes the block.
        afterAt = ctx.CurrTokenString() == "@";
    }
}

void TCodeParser::ParseAsmSubprogBody(TAbsSubprog* Routine, const TLoc& HeadingLoc) {
    TParserContext& ctx = *FContext;
    // A routine already implemented is not registered a second time.
    if (Routine != nullptr && !Routine->Implemented()) {
        FRefRegistrator->AddImplementationBegins(HeadingLoc, Routine);
        Routine->SetCodeBeginsLoc(Location());
        if (FSrcMod != nullptr) {
            // One entry goes into each of the three lists, which keeps their indexes in step.
            FSrcMod->SubCodeBegins().push_back(ctx.CurrLine());
            FSrcMod->SubCodeEnds().push_back(ctx.CurrLine());
            FSrcMod->SubWithCode().push_back(Routine);
        }
        AddDirective(Routine, pdAsmMacro);
    }
    // Also runs for a null Routine, so the tokens up to end are consumed.
    ParseAsmBlock();
    PopSubProg(true);
}

}  // namespace orl
