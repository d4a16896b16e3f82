// Lines that point into a shared text (an include file loaded once for the
// run) must come out of the line pass exactly as lines of their own do, and
// the pass must never write into the shared text.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CodeLinesTestSupport.h"
#include "source/PCodLine.h"

namespace orl {
namespace {

using testing_support::Dump;
using testing_support::ScannedText;
using V = TCompilerVersion;

std::shared_ptr<const std::vector<std::string>> SplitText(const std::string& Text) {
    auto lines = std::make_shared<std::vector<std::string>>();
    std::size_t from = 0;
    for (;;) {
        const std::size_t lf = Text.find('\n', from);
        lines->push_back(Text.substr(from, lf == std::string::npos ? std::string::npos : lf - from));
        if (lf == std::string::npos) break;
        from = lf + 1;
    }
    return lines;
}

// The dump of Text's lines after the pass, the lines added as views into a
// shared copy of the text; Shared receives that copy.
std::string DumpShared(V Target, const std::string& Text, const std::string& Defines,
                       std::shared_ptr<const std::vector<std::string>>& Shared) {
    Shared = SplitText(Text);
    ScannedText t(Target, "", Defines);
    t.Lines->KeepText(Shared);
    for (std::size_t i = 0; i < Shared->size(); ++i)
        t.Lines->AddSharedLine((*Shared)[i], 0, static_cast<int>(i), 0);
    t.Lines->ConcludeAdding();
    return Dump(*t.Lines) + t.Lines->SaveToString();
}

std::string DumpOwned(V Target, const std::string& Text, const std::string& Defines) {
    ScannedText t(Target, Text, Defines);
    t.Lines->ConcludeAdding();
    return Dump(*t.Lines) + t.Lines->SaveToString();
}

TEST(CodeLinesShared, SharedLinesComeOutAsOwnedOnesAndLeaveTheTextAlone) {
    const std::string longLine(700, 'x');
    const struct {
        const char* Name;
        std::string Text;
        const char* Defines;
    } cases[] = {
        {"inactive branch", "{$IFDEF X}\n  a := 1; b := 'q';\n  { c }\n{$ELSE}\n  a := 2;\n{$ENDIF}\nend.", ""},
        {"active branch", "{$IFDEF X}\n  a := 1; b := 'q';\n  { c }\n{$ELSE}\n  a := 2;\n{$ENDIF}\nend.", "X"},
        {"partly inactive line", "a; {$IFDEF X} b; (* c *) 'd' {$ENDIF} e;\nend.", ""},
        {"excluded line longer than the blank run", "{$IFDEF X}\n" + longLine + "\n{$ENDIF}\nend.", ""},
        {"directives with leading blanks", "    {$DEFINE Y}\n  {$IFDEF Y}\n  ok;\n  {$ENDIF}\nend.", ""},
        {"multi-line comments", "a { one\n two\n three } b;\n(* x\n *) c;\n{ $not }.\nend.", ""},
        {"line comments", "  x := 1; // note\n// whole\ny;\nend.", ""},
        {"short strings", "{$H-}\nvar s: string;\n t: string[20];\nend.", ""},
        {"comment before a dot", "end{x}.", ""},
        {"text after the final end", "unit A;\nend. trailing\nmore text", ""},
    };
    for (const auto& c : cases) {
        std::shared_ptr<const std::vector<std::string>> shared;
        const std::string got = DumpShared(V::D13Win64, c.Text, c.Defines, shared);
        EXPECT_EQ(got, DumpOwned(V::D13Win64, c.Text, c.Defines)) << c.Name;
        EXPECT_EQ(*shared, *SplitText(c.Text)) << c.Name << ": the shared text was written to";
    }
}

// Two modules read one include text under different conditions: each gets
// its own result, and the lines stay valid after the text's loader let go.
TEST(CodeLinesShared, ModulesSharingOneTextKeepTheirOwnResults) {
    auto text = SplitText("{$IFDEF A}\nconst C = 1;\n{$ELSE}\nconst C = 2;\n{$ENDIF}");
    ScannedText withA(V::D13Win64, "", "A");
    ScannedText withoutA(V::D13Win64, "", "");
    for (ScannedText* t : {&withA, &withoutA}) {
        t->Lines->KeepText(text);
        for (std::size_t i = 0; i < text->size(); ++i)
            t->Lines->AddSharedLine((*text)[i], 1, static_cast<int>(i), 0);
    }
    text.reset();
    withA.Lines->ConcludeAdding();
    withoutA.Lines->ConcludeAdding();
    EXPECT_EQ(withA.Lines->GetSourceLine(1), "const C = 1;");
    EXPECT_EQ(withA.Lines->GetSourceLine(3), "            ");
    EXPECT_EQ(withoutA.Lines->GetSourceLine(1), "            ");
    EXPECT_EQ(withoutA.Lines->GetSourceLine(3), "const C = 2;");
    EXPECT_EQ(withoutA.Lines->LineView(3), "const C = 2;");
    EXPECT_EQ(withoutA.Lines->LineView(99), "");
}

}  // namespace
}  // namespace orl
