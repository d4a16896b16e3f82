// Golden dumps of designators, expressions, type specifications and the
// type, variable and constant sections: every fixture of these folders is
// parsed and its model dump compared with the expected dump in the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/PCodElem.h"
#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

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
            if (found != nullptr && found->IsSubprog()) StopGapCallTail(static_cast<TAbsSubprog*>(found));
            if (ctx.ReadNextToken()) GetNextToken();
        }
        while (ctx.CurrToken() != toSemicolon && ctx.CurrToken() != toEndOfFile && ctx.CurrKeyword() != sEnd)
            GetNextToken();
        if (ctx.CurrToken() == toSemicolon) GetNextToken();
        return true;
    }
};

std::unique_ptr<TCodeParser> MakeProbe(IParserSourceModule* SrcMod, const std::string& Name,
                                       const TModuleUsesLists& Uses, IDynPointerArray Ids) {
    return std::make_unique<TStatementProbe>(SrcMod, Name, nullptr, Uses, std::move(Ids));
}

std::vector<std::string> DeclarationFixtures() {
    std::vector<std::string> paths;
    const std::filesystem::path root = std::filesystem::path(ORTOLANE_FIXTURES_DIR) / "parser";
    for (const char* folder :
         {"designators", "expressions", "typespecs", "typesections", "varsections", "constsections"}) {
        const std::filesystem::path dir = root / folder;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".golden") paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string FixtureName(const std::string& Path) {
    const std::filesystem::path p(Path);
    std::string name = p.parent_path().filename().string() + "_" + p.stem().string();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                    '_');
    return name;
}

class DeclarationGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(DeclarationGolden, MatchesExpected) {
    // Statements of the code folders are read by the probe.
    const std::string folder = std::filesystem::path(GetParam()).parent_path().filename().string();
    const bool code = folder == "designators" || folder == "expressions";
    const std::string problem = CheckGoldenFixture(GetParam(), code ? TParseRun::TParserFactory(MakeProbe)
                                                                   : TParseRun::TParserFactory());
    EXPECT_TRUE(problem.empty()) << problem;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DeclarationGolden, ::testing::ValuesIn(DeclarationFixtures()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return FixtureName(info.param); });

}  // namespace
}  // namespace orl::testing_parser
