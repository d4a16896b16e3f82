#pragma once
// A source parser for tests of designators and expressions in code, until
// the statement grammar is part of the parser.

#include <memory>
#include <string>

#include "model/PCodElem.h"
#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {

// A source parser whose statements are read in the simplest way that shows
// designators and expressions at work: an inline variable declaration, or a
// designator (an assignment parses its value, a call its arguments), then
// the rest of the statement up to its semicolon.
class TStatementProbe : public TCodeParser {
public:
    using TCodeParser::TCodeParser;

protected:
    bool ParseStatement() override {
        TParserContext& ctx = Context();
        const TCodeKind first = ctx.CurrKeyword();
        if (ctx.CurrToken() == toEndOfFile || first == sEnd || first == sFinalization || first == sInitialization)
            return false;
        ctx.NewStatement(ctCode);
        if (first == sVar) {
            ctx.PushMinorCodeType(mtInlineVar);
            GetNextToken();
            ParseVarDeclaration();
            ctx.PopMinorCodeType(mtInlineVar);
        } else if (ctx.CurrToken() == toSymbol && first == sNone) {
            TAbsElement* found = ParseDesignator(TIdKinds{}, nullptr, nullptr, -1, nullptr, false);
            if (found != nullptr && found->IsSubprog()) ParseCallTail(static_cast<TAbsSubprog*>(found));
            if (ctx.ReadNextToken()) GetNextToken();
        }
        while (ctx.CurrToken() != toSemicolon && ctx.CurrToken() != toEndOfFile && ctx.CurrKeyword() != sEnd)
            GetNextToken();
        if (ctx.CurrToken() == toSemicolon) GetNextToken();
        return true;
    }
};

inline std::unique_ptr<TCodeParser> MakeProbe(TAnalysisGlobals& Run, IParserSourceModule* SrcMod,
                                              const std::string& Name, const TModuleUsesLists& Uses,
                                              IDynPointerArray Ids) {
    return std::make_unique<TStatementProbe>(Run, SrcMod, Name, nullptr, Uses, std::move(Ids));
}

}  // namespace orl::testing_parser
