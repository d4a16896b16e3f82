// Random declarations and statements made of the grammar's own words and
// tokens end either parsed or with a syntax error: no other exception, no
// crash, no endless loop.

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "tests/parser/StatementProbe.h"

namespace orl::testing_parser {
namespace {

const char* const kWords[] = {
    "type", "var", "const", "resourcestring", "threadvar", "T", "X", "Integer", "=", ":", ";", "(", ")", "[",
    "]", ",", "..", "^", "array", "of", "set", "string", "record", "end", "class", "1", "'s'", "+", "-", "*",
    "absolute", "deprecated", "platform", "<", ">", ".", "@", ":=", "packed", "file", "procedure", "function",
    "object", "interface", "reference", "to", "System", "not", "is", "begin", "if", "then", "$FF", "2.5", "#13",
};

std::string RandomText(std::mt19937& Random, int Count) {
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
    std::string text;
    for (int i = 0; i < Count; ++i) {
        text += kWords[pick(Random)];
        text += ' ';
    }
    return text;
}

TEST(DeclarationRobustness, RandomDeclarationsEndParsedOrWithASyntaxError) {
    std::mt19937 random(4711);
    for (TCompilerVersion target : {TCompilerVersion::D1, TCompilerVersion::D7, TCompilerVersion::D12Win64}) {
        for (int i = 0; i < 400; ++i) {
            const std::string text = RandomText(random, 24);
            TParseRun run(target);
            EXPECT_NO_THROW(run.ParseMain("R.pas", "unit R;\ninterface\n" + text + "\nimplementation\nend.\n"))
                << text;
        }
    }
}

TEST(DeclarationRobustness, RandomStatementsEndParsedOrWithASyntaxError) {
    std::mt19937 random(815);
    for (TCompilerVersion target : {TCompilerVersion::D7, TCompilerVersion::D12Win64}) {
        for (int i = 0; i < 400; ++i) {
            const std::string text = RandomText(random, 24);
            TParseRun run(target);
            run.SetParserFactory(MakeProbe);
            EXPECT_NO_THROW(run.ParseMain("P.dpr", "program P;\nvar X: Integer;\nbegin\n" + text + "\nend.\n"))
                << text;
        }
    }
}

}  // namespace
}  // namespace orl::testing_parser
