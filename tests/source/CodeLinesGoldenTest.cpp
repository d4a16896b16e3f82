// Golden tests of the line pass and the tokenizer over small modules: each
// fixture is loaded the way a source module loads one (include directives
// expanded along the search folders), concluded, and its lines, comments,
// counts and tokens are compared with the expected dump next to it.
// ORTOLANE_UPDATE_GOLDEN=1 rewrites the expected files.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "CodeLinesTestSupport.h"
#include "foundation/Virelan.FileUtils.h"
#include "source/PCodTok.h"
#include "source/PFile.h"
#include "source/PKeyword.h"
#include "tests/GoldenFile.h"

namespace orl {
namespace {

using testing_support::ScannedText;
using V = TCompilerVersion;

const std::string kDir = std::string(ORTOLANE_FIXTURES_DIR) + "/source/lines/";

// Expands include directives as the analysis driver's source module does.
class ModuleLoader {
public:
    explicit ModuleLoader(ScannedText& t) : T(t) { Run.Compiler = t.Lines->Settings().Compiler; }

    void LoadMain(const std::string& path) {
        SearchDirs.Add(ExtractFileDir(path));
        T.Module.ModuleName = ExtractFileNameWithoutExt(path);
        T.Module.SourcePaths = {path};
        Load(path, 0);
    }

private:
    void Load(const std::string& path, int fileIndex) {
        Chain.Enter(path);
        const std::vector<std::string> lines = LoadStringsFromFile(path);
        for (int k = 0; k < static_cast<int>(lines.size()); ++k) {
            std::string text = lines[k], name, before, after, directive;
            while (SplitIncludeDirective(Run.Compiler, T.Module.ModuleName, text, name, before, after, directive)) {
                std::string found;
                bool excluded = false;
                if (!FindSourceFile(Run, name, ExtractFileDir(path), SearchDirs, nullptr, found, false,
                                    ExtractFileExt(name).empty(), excluded))
                    break;  // not found: the directive stays in the text
                if (!before.empty()) T.Lines->AddLine(before, fileIndex, k, 0);
                T.Module.SourcePaths.push_back(found);
                Load(found, static_cast<int>(T.Module.SourcePaths.size()) - 1);
                text = after;
            }
            T.Lines->AddLine(text, fileIndex, k, 0);
        }
        Chain.Leave();
    }

    ScannedText& T;
    TSourceRun Run;
    TStringList SearchDirs;
    TIncludeChain Chain;
};

// Every token of a processed text, each written by Write.
template <typename TWrite>
std::string EachToken(const TKeywordSet& keywords, const std::string& processed, TWrite Write) {
    std::unique_ptr<TAnsiTokenizer> tk = CreateTokenizer(keywords);
    tk->Initialize(processed);
    std::ostringstream out;
    TToken t;
    TCodeKind k;
    std::string s;
    do {
        tk->NextToken(t, k, s);
        Write(out, *tk, t, k, s);
    } while (t != toEndOfFile);
    return out.str();
}

std::string Tokens(const TKeywordSet& keywords, const std::string& processed) {
    return EachToken(keywords, processed,
                     [](std::ostream& out, TAnsiTokenizer& tk, TToken t, TCodeKind k, const std::string& s) {
        out << "tok " << int(t) << " line " << tk.SourceLine() << (k != sNone ? " kw" : "") << " |"
            << testing_support::Escape(s) << "|\n";
    });
}

// Tokens with their lines and places in the line.
std::string PlacedTokens(const TKeywordSet& keywords, const std::string& processed) {
    return EachToken(keywords, processed,
                     [](std::ostream& out, TAnsiTokenizer& tk, TToken t, TCodeKind, const std::string& s) {
        out << int(t) << " " << tk.SourceLine() << ":" << tk.LinePos() << " |" << s << "|\n";
    });
}

// Lines conditional compilation wholly excludes are left out of the parser's
// text; every token keeps its line and place.
TEST(CodeLinesParserText, ExcludedLinesAreEmptyAndTokensStay) {
    const struct {
        const char* Name;
        V Target;
        const char* Text;
        const char* Expected;  // the parser's text
    } cases[] = {
        {"excluded lines", V::D13Win64, "a;\n{$IFDEF X}\n  b := 'q';\n  { c }\n{$ENDIF}\nd;",
         "a;\r\n\r\n\r\n\r\n \r\nd;\r\n"},
        {"partly excluded lines", V::D13Win64, "a; {$IFDEF X} b; {$ENDIF} c;\n{$IFDEF X} d;\n e; {$ENDIF} f;",
         "a;        c;\r\n\r\n      f;\r\n"},
        {"blank lines of the source stay", V::D13Win64, "a;\n   \n\nb;", "a;\r\n   \r\n\r\nb;\r\n"},
        {"a multi-line string keeps its blank lines", V::D12Win64, "s := '''\n   \n  x\n  ''';\n{$IFDEF X}\n'''\n{$ENDIF}",
         "s := '''\r\n   \r\n  x\r\n  ''';\r\n\r\n\r\n \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TKeywordSet& keywords = KeywordSetOf(c.Target);
        ScannedText t(c.Target, c.Text);
        t.Lines->SetEncoding(TEncoding::Utf8);
        t.Lines->ConcludeAdding();
        EXPECT_EQ(testing_support::Escape(t.Lines->ParserText()), testing_support::Escape(c.Expected));
        EXPECT_EQ(PlacedTokens(keywords, t.Lines->ParserText()), PlacedTokens(keywords, t.Lines->SaveToString()));
    }
}

struct GoldenCase {
    const char* Name;
    const char* Fixture;
    V Target;
    const char* Expected;
};

class CodeLinesGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(CodeLinesGolden, MatchesExpectedDump) {
    const GoldenCase& c = GetParam();
    const TKeywordSet& keywords = KeywordSetOf(c.Target);
    ScannedText t(c.Target, "");
    t.Lines->SetEncoding(TEncoding::Utf8);
    std::string dump;
    try {
        ModuleLoader(t).LoadMain(kDir + c.Fixture);
        t.Lines->ConcludeAdding();
        dump = testing_support::Dump(*t.Lines) + Tokens(keywords, t.Lines->SaveToString());
        // The parser's text leaves excluded lines empty: the same tokens on the same lines.
        EXPECT_EQ(PlacedTokens(keywords, t.Lines->ParserText()), PlacedTokens(keywords, t.Lines->SaveToString()));
    } catch (const Exception& e) {
        dump = "error: " + e.Message() + "\n";
        // Paths in messages depend on where the sources lie.
        for (std::size_t at; (at = dump.find(kDir)) != std::string::npos;) dump.replace(at, kDir.size(), "<dir>/");
    }
    EXPECT_TRUE(testing_golden::MatchesGoldenFile(kDir + c.Expected, dump));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, CodeLinesGolden,
    ::testing::Values(GoldenCase{"Comments", "comments.pas", V::D7, "comments.expected"},
                      GoldenCase{"Conditional", "conditional.pas", V::D2009Win, "conditional.expected"},
                      GoldenCase{"MultiLineStrings12", "multiline.pas", V::D12Win32, "multiline.d12.expected"},
                      GoldenCase{"MultiLineStrings11", "multiline.pas", V::D11Win32, "multiline.d11.expected"},
                      GoldenCase{"NestedIncludes", "includes/Main.pas", V::D7, "includes.expected"},
                      GoldenCase{"IncludeCycle", "cycle/Cycle.pas", V::D7, "cycle.expected"},
                      GoldenCase{"ErrorInInclude", "errinc/Err.pas", V::D7, "errinc.expected"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace orl
