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
                  "P: PChar; X: Double; Q: ^Integer; D: ^Double;\nbegin\n" +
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

// A dereference takes the kind of what the pointer points to wherever it
// stands in the array, not only as its last element.
TEST(FormatRecording, ADereferenceHasItsKindAnywhereInTheArray) {
    const struct {
        const char* Args;
        std::vector<TFormatArgType> Kinds;
    } cases[] = {
        {"[Q^]", {atInteger}},
        {"[Q^, D^]", {atInteger, atFloat}},
        {"[D^, Count, Q^, S]", {atFloat, atInteger, atInteger, atString}},
        {"[P^, Q^]", {atString, atInteger}},
    };
    for (const auto& c : cases) {
        const std::vector<TRawFormatCall> calls = RecordedCalls(std::string("S := Format(Pattern, ") + c.Args + ");");
        ASSERT_EQ(calls.size(), 1u) << c.Args;
        std::vector<int> kinds, expected;
        for (const TFormatArg& a : calls[0].Args) kinds.push_back(a.Typ);
        for (const TFormatArgType k : c.Kinds) expected.push_back(k);
        EXPECT_EQ(kinds, expected) << c.Args;
    }
}

}  // namespace
}  // namespace orl::testing_parser
