// Calls of the SysUtils Format function in code: the format text from a
// literal or constant, and one segment per element of the argument array
// whose tokens tell the kind of value passed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/PCodElem.h"
#include "parser/PFormatAnalyzer.h"
#include "tests/parser/StatementProbe.h"

namespace orl::testing_parser {
namespace {

// Declares every routine heading of an interface as a function, so that
// SysUtils can offer its Format function before routine headings are part
// of the parser.
class TFormatProbe : public TStatementProbe {
public:
    using TStatementProbe::TStatementProbe;

protected:
    void ParseSubprogHeading(TPascalIdKind) override {
        TParserContext& ctx = Context();
        GetNextToken();
        TPascalFunction* f = ObjectHandler().AddFunc(ctx.CurrTokenString(), Location());
        if (SrcMod() != nullptr) SrcMod()->InterfacedIds()->Add(f);
        RememberIfFormatFunction(Run(), f);
        int depth = 0;
        for (;;) {
            GetNextToken();
            if (ctx.CurrToken() == toEndOfFile) return;
            if (ctx.CurrToken() == toLeftPar) ++depth;
            if (ctx.CurrToken() == toRightPar) --depth;
            if (ctx.CurrToken() == toSemicolon && depth == 0) return;
        }
    }
};

std::unique_ptr<TCodeParser> MakeFormatProbe(TAnalysisGlobals& Run, IParserSourceModule* SrcMod,
                                             const std::string& Name, const TModuleUsesLists& Uses,
                                             IDynPointerArray Ids) {
    return std::make_unique<TFormatProbe>(Run, SrcMod, Name, nullptr, Uses, std::move(Ids));
}

const char* const kSysUtils =
    "unit SysUtils;\ninterface\nfunction Format(const F: string; const Args: array of const): string;\n"
    "implementation\nend.\n";

std::vector<TRawFormatCall> RecordedCalls(const std::string& Statements) {
    TParseRun run(TCompilerVersion::D2010Win);
    run.SetParserFactory(MakeFormatProbe);
    run.AddUnit("SysUtils.pas", kSysUtils);
    run.ParseMain("Fmt.dpr",
                  "program Fmt;\nuses SysUtils;\nconst Pattern = '%s: %d';\nvar S: string; Count: Integer; "
                  "P: PChar; X: Double;\nbegin\n" +
                      Statements + "\nend.\n");
    EXPECT_EQ(run.Error(), "");
    return FormatCalls(run.Globals());
}

TEST(FormatRecording, LiteralFormatAndOneSegmentPerArgument) {
    const std::vector<TRawFormatCall> calls = RecordedCalls("S := Format('%d items', [Count]);");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Format, "%d items");
    ASSERT_EQ(calls[0].Args.size(), 1u);
    EXPECT_EQ(calls[0].Args[0].Typ, atInteger);
}

TEST(FormatRecording, ConstantFormatAndArgumentKinds) {
    const std::vector<TRawFormatCall> calls = RecordedCalls("S := Format(Pattern, [S, Count * 2, X, P^]);");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Format, "%s: %d");
    ASSERT_EQ(calls[0].Args.size(), 4u);
    EXPECT_EQ(calls[0].Args[0].Typ, atString);
    EXPECT_EQ(calls[0].Args[1].Typ, atInteger);
    EXPECT_EQ(calls[0].Args[2].Typ, atFloat);
}

}  // namespace
}  // namespace orl::testing_parser
