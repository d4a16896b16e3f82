// Broken module texts end in a syntax error (or parse), never in a crash, a
// hang or an exception of another kind.

#include <gtest/gtest.h>

#include <exception>
#include <random>
#include <string>
#include <vector>

#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

const std::vector<std::string> kWords = {
    "unit", "program", "library", "package", "interface", "implementation", "uses", "in", "'x.pas'",
    "begin", "end", ".", ";", ",", "initialization", "finalization", "procedure", "function", "var",
    "const", "type", "X", "Y", "A.B", "(", ")", "[", "]", "=", ":=", "class", "operator", "threadvar",
    "label", "10", "asm", "exports", "contains", "requires", "record", "case", "of", "try", "\n", "&begin",
};

TEST(FrameRobustness, RandomModuleTextsEndCleanly) {
    std::mt19937 random(20261217);
    const char* mains[] = {"M.pas", "M.dpr", "M.dpk"};
    const TCompilerVersion targets[] = {TCompilerVersion::BP7, TCompilerVersion::D6, TCompilerVersion::D2006NET,
                                        TCompilerVersion::D12Win64};
    for (int round = 0; round < 400; ++round) {
        // Most texts start well so that the parse gets past the heading.
        const char* starts[] = {"", "unit M;\ninterface\n", "unit M;\ninterface\nimplementation\n",
                                "program M;\n", "library M;\n", "package M;\n"};
        std::string text = starts[random() % 6];
        const int length = static_cast<int>(random() % 60);
        for (int i = 0; i < length; ++i) text += kWords[random() % kWords.size()] + " ";
        const std::string main = mains[random() % 3];
        TParseRun run(targets[random() % 4]);
        run.AddUnit("X.pas", "unit X; interface uses Y; implementation begin end.");
        try {
            run.ParseMain(main, text);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "round " << round << " (" << main << "): " << e.what() << "\n" << text;
        }
    }
}

}  // namespace
}  // namespace orl::testing_parser
