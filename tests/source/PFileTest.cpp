#include "source/PFile.h"

#include <gtest/gtest.h>

#include <string>

#include "source/PKeyword.h"

namespace orl {
namespace {

constexpr int kD1 = 1, kD7 = 7;

struct SplitCase {
    const char* Line;
    bool Found;
    const char* FileName;
    const char* Before;
    const char* After;
    const char* Directive;
};

class SplitInclude : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitInclude, CutsTheLine) {
    InitializeKeywordsForTarget(kD7);
    const auto& c = GetParam();
    std::string name, before, after, directive;
    ASSERT_EQ(SplitIncludeDirective("Unit1", c.Line, name, before, after, directive), c.Found) << c.Line;
    if (!c.Found) return;
    EXPECT_EQ(name, c.FileName);
    EXPECT_EQ(before, c.Before);
    EXPECT_EQ(after, c.After);
    EXPECT_EQ(directive, c.Directive);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitInclude,
    ::testing::Values(
        SplitCase{"{$I defs}", true, "defs", "", "", "{$I defs}"},
        SplitCase{"a; {$INCLUDE 'my defs.inc'} b;", true, "my defs.inc", "a; ", " b;",
                  "{$INCLUDE 'my defs.inc'}"},
        SplitCase{"{$i *.inc}", true, "Unit1.inc", "", "", "{$i *.inc}"},
        SplitCase{"(*$I sub\\x.inc extra*)z", true, "sub\\x.inc", "", "z", "(*$I sub\\x.inc extra*)"},
        SplitCase{"{$IFDEF X}{$I a.inc}{$ENDIF}", true, "a.inc", "{$IFDEF X}", "{$ENDIF}", "{$I a.inc}"},
        SplitCase{"x := '{$I a.inc}';", false, "", "", "", ""},
        SplitCase{"x; // {$I a.inc}", false, "", "", "", ""},
        SplitCase{"{ comment {$I a.inc}", false, "", "", "", ""},  // the comment ends at }
        SplitCase{"{$I a.inc", false, "", "", "", ""},
        SplitCase{"{$I+}", false, "", "", "", ""},
        SplitCase{"{$IFDEF I}", false, "", "", "", ""}));

TEST(SplitIncludeDirective, LineCommentsCountFromD2) {
    std::string name, before, after, directive;
    InitializeKeywordsForTarget(kD1);
    EXPECT_TRUE(SplitIncludeDirective("U", "x // {$I a.inc}", name, before, after, directive));
    EXPECT_EQ(name, "a.inc");
}

TEST(SplitIncludeDirective, NamelessDirectiveIsBroken) {
    InitializeKeywordsForTarget(kD7);
    std::string name, before, after, directive;
    EXPECT_THROW(SplitIncludeDirective("U", "{$I   }", name, before, after, directive), EIncludeBroken);
    EXPECT_THROW(SplitIncludeDirective("U", "{$INCLUDE  }", name, before, after, directive), EIncludeBroken);
}

TEST(IsIncludeDirectiveAt, ShortAndLongForms) {
    int pos = -1;
    EXPECT_TRUE(IsIncludeDirectiveAt("i ab", 0, pos));
    EXPECT_EQ(pos, 2);
    EXPECT_FALSE(IsIncludeDirectiveAt("I a", 0, pos));  // the short form needs two characters
    EXPECT_TRUE(IsIncludeDirectiveAt("$Include x", 1, pos));
    EXPECT_EQ(pos, 9);
    EXPECT_FALSE(IsIncludeDirectiveAt("INCLUDE ", 0, pos));
    EXPECT_FALSE(IsIncludeDirectiveAt("IX ab", 0, pos));
}

TEST(IncludeChain, CycleAndDepthEndWithClearErrors) {
    TIncludeChain chain;
    chain.Enter("/src/a.inc");
    chain.Enter("/src/b.inc");
    try {
        chain.Enter("\\SRC\\A.inc");
        FAIL() << "a cycle must raise";
    } catch (const EOwnHandledError& e) {
        EXPECT_NE(e.Message().find("/src/a.inc -> /src/b.inc -> \\SRC\\A.inc"), std::string::npos)
            << e.Message();
    }
    chain.Leave();
    chain.Enter("/src/c.inc");  // a file may be included again once it is closed
    EXPECT_EQ(chain.Depth(), 2);

    TIncludeChain deep;
    for (int i = 0; i < TIncludeChain::kMaxDepth; ++i) deep.Enter("f" + std::to_string(i));
    EXPECT_THROW(deep.Enter("last"), EOwnHandledError);
}

}  // namespace
}  // namespace orl
