// Robustness of the whole parser: random bytes and mutated real units (the
// parser fixtures) are parsed as programs and units for several targets, and
// form-file texts the same way through the form-file parser. Every input
// must end in a parse or a syntax error: no crash, no hang, no other
// exception, and (in the sanitizer build) no sanitizer report. The inputs
// come from a fixed seed, so a failure repeats.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "foundation/Exceptions.h"
#include "parser/PDfmPars.h"
#include "tests/parser/ParserHarness.h"
#include "tests/parser/ParserTestSupport.h"

namespace orl::testing_parser {
namespace {

namespace fs = std::filesystem;

const char* const kFragments[] = {
    "begin", "end", "case", "of", ":", ";", "else", "(", ")", "[", "]", "try", "except", "finally", "with", "do",
    "if", "then", "repeat", "until", ":=", "object", "<", ">", "var", "const", "for", "to", "while", "raise",
    "Exit", "procedure P;", "function F: Integer;", "type", "class", "record", "inherited", "on E: Exception do",
    "goto", "label", ".", ",", "..", "'s'", "42", "end.", "implementation", "item", "=", "@", "^", "asm",
};

// The program or unit texts of the parser fixtures (sections after a
// "#### main" or "#### unit" line) and the plain units.
std::vector<std::string> Corpus() {
    std::vector<std::string> texts;
    const fs::path root = fs::path(ORTOLANE_FIXTURES_DIR) / "parser";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        if (entry.path().extension() == ".pas") {
            texts.push_back(all.str());
            continue;
        }
        std::string line, current;
        bool inSource = false;
        while (std::getline(all, line)) {
            if (line.rfind("#### ", 0) == 0) {
                if (inSource && !current.empty()) texts.push_back(current);
                current.clear();
                inSource = line.rfind("#### main", 0) == 0 || line.rfind("#### unit", 0) == 0 ||
                           line.rfind("#### dfm", 0) == 0;
                continue;
            }
            if (inSource) current += line + "\n";
        }
        if (inSource && !current.empty()) texts.push_back(current);
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::string Mutate(std::string Text, std::mt19937& Rng) {
    auto pick = [&](std::size_t N) { return N == 0 ? std::size_t{0} : std::uniform_int_distribution<std::size_t>(0, N - 1)(Rng); };
    const int steps = 1 + static_cast<int>(pick(4));
    for (int i = 0; i < steps; ++i) {
        const std::size_t at = pick(Text.size() + 1);
        switch (pick(5)) {
        case 0:  // a fragment
            Text.insert(at, std::string(" ") + kFragments[pick(std::size(kFragments))] + " ");
            break;
        case 1:  // a slice removed
            Text.erase(at, pick(40));
            break;
        case 2:  // a slice repeated
            if (at < Text.size()) Text.insert(at, Text.substr(at, pick(60)));
            break;
        case 3:  // a byte changed
            if (at < Text.size()) Text[at] = static_cast<char>(pick(256));
            break;
        default:  // cut off
            Text.resize(at);
        }
    }
    return Text;
}

std::string RandomBytes(std::mt19937& Rng) {
    std::string text(std::uniform_int_distribution<std::size_t>(0, 300)(Rng), ' ');
    for (char& c : text) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(Rng));
    return text;
}

TEST(ParserFuzz, MutatedAndRandomSourcesEndInAParseOrASyntaxError) {
    const std::vector<std::string> corpus = Corpus();
    ASSERT_FALSE(corpus.empty());
    std::mt19937 rng(20261217);
    const TCompilerVersion targets[] = {TCompilerVersion::D7, TCompilerVersion::D2009Win, TCompilerVersion::D12Win32,
                                        TCompilerVersion::BP7};
    const char* names[] = {"Fuzz.pas", "Fuzz.dpr"};
    for (int i = 0; i < 3000; ++i) {
        const std::string text = i % 8 == 7 ? RandomBytes(rng) : Mutate(corpus[rng() % corpus.size()], rng);
        const TCompilerVersion target = targets[rng() % std::size(targets)];
        const char* name = names[rng() % 2];
        SCOPED_TRACE("input " + std::to_string(i) + " (" + name + "):\n" + text);
        try {
            TParseRun run(target);
            run.ParseMain(name, text);
        } catch (const std::exception& e) {  // our own exceptions included
            ADD_FAILURE() << "unexpected exception: " << e.what();
        }
    }
}

class DfmFuzz : public ParserRunTest {};

TEST_F(DfmFuzz, MutatedFormFilesEndInAParseOrASyntaxError) {
    const std::string form =
        "object Form1: TForm1\n  Left = -8\n  Caption = 'a' + 'b'\n  Items.Strings = (\n    'x'\n    'y')\n"
        "  BorderIcons = [biSystemMenu]\n  object Panel1: TPanel\n    Columns = <\n      item\n        Width = 3\n"
        "      end>\n    inherited B: TButton [2]\n      OnClick = B1Click\n    end\n  end\n  object TLabel\n  end\nend\n";
    std::mt19937 rng(1217);
    for (int i = 0; i < 3000; ++i) {
        const std::string text = i % 8 == 7 ? RandomBytes(rng) : Mutate(form, rng);
        SCOPED_TRACE("input " + std::to_string(i) + ":\n" + text);
        StartRun(i % 5 == 0 ? TCompilerVersion::BP7 : TCompilerVersion::D7);
        TModuleUsesLists uses;
        TFakeSourceModule main;
        TCodeParser parser(G(), &main, "Unit1", nullptr, uses, main.Interfaced);
        TDfmParser dfm(G(), &parser.Finder(), uses.UsesIntf, uses.UsesImpl, uses.StatusUsesIntf, uses.StatusUsesImpl);
        try {
            dfm.Parse(text, 0, "Unit1.dfm");
        } catch (const EOwnHandledError&) {
        } catch (const std::exception& e) {  // our own exceptions included
            ADD_FAILURE() << "unexpected exception: " << e.what();
        }
    }
}

}  // namespace
}  // namespace orl::testing_parser
