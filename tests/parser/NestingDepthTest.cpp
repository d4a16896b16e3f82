// Source nested far deeper than real programs (generated or hostile text)
// ends in a syntax error that names the place, not in an exhausted stack;
// nesting as deep as real code has still parses.

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

#include "tests/parser/ParserHarness.h"
#include "tests/parser/ParserTestSupport.h"

namespace orl::testing_parser {
namespace {

// Adds no separator of its own, so a caller that needs one puts it in Text: Repeat("(", 3) gives
// "(((", Repeat("end; ", 2) gives "end; end; ". A Count of zero or less gives an empty string.
std::string Repeat(const std::string& Text, int Count) {
    std::string result;
    for (int i = 0; i < Count; ++i) result += Text;
    return result;
}

// One shape of nesting. Text turns a depth into a complete module, so the same shape serves the
// test that must fail and the test that must parse.
struct TNestingCase {
    const char* Name;
    std::function<std::string(int)> Text;
};

// Leaves the unit open in its implementation part, so each text built on it has to bring its own
// closing "end.".
const std::string kUnit = "unit U;\ninterface\nimplementation\n";

// Every opener gets its closer, where the syntax has one, so that depth alone can make a text
// fail. A shape with an unrelated mistake would break the test at depth 40, which wants no error.
const TNestingCase kCases[] = {
    {"blocks", [](int n) { return kUnit + "procedure P;\nbegin\n" + Repeat("begin ", n) + Repeat("end; ", n) + "\nend;\nend.\n"; }},
    {"if statements", [](int n) {
         // Nothing closes an if: each one is the whole statement of the one before, and the single
         // assignment ends them all.
         return kUnit + "procedure P;\nvar b: Boolean;\nbegin\n" + Repeat("if b then ", n) + "b := True;\nend;\nend.\n";
     }},
    {"case statements", [](int n) {
         // At depth 2 this gives "case 1 of 1: case 1 of 1: ; end end;". The first semicolon ends
         // the empty innermost branch, then each end closes one case from the inside out.
         return kUnit + "procedure P;\nbegin\n" + Repeat("case 1 of 1: ", n) + ";" + Repeat(" end", n) + ";\nend;\nend.\n";
     }},
    {"try statements", [](int n) {
         // The innermost try has an empty body. At depth 2 the text is "try try finally end;
         // finally end;", so the first finally belongs to the inner try.
         return kUnit + "procedure P;\nbegin\n" + Repeat("try ", n) + Repeat("finally end; ", n) + "\nend;\nend.\n";
     }},
    {"with statements", [](int n) { return kUnit + "procedure P;\nbegin\n" + Repeat("with Self do ", n) + ";\nend;\nend.\n"; }},
    {"local routines", [](int n) { return kUnit + Repeat("procedure P;\n", n) + Repeat("begin end;\n", n) + "end.\n"; }},
    {"records", [](int n) {
         // The type of each field is itself a record written in place, so at depth 2 the field a
         // of the outer record holds a record with its own a.
         return "unit U;\ninterface\ntype T = " + Repeat("record a: ", n) + "Integer;" + Repeat(" end;", n) +
                "\nimplementation\nend.\n";
     }},
    {"array types", [](int n) {
         return "unit U;\ninterface\ntype T = " + Repeat("array of ", n) + "Integer;\nimplementation\nend.\n";
     }},
    {"generic arguments", [](int n) {
         // The closers run together, as in "TArray<TArray<Integer>>", so the parser also has to
         // take ">>" as two closing brackets.
         return "unit U;\ninterface\ntype T = " + Repeat("TArray<", n) + "Integer" + Repeat(">", n) +
                ";\nimplementation\nend.\n";
     }},
    {"call arguments", [](int n) {
         // F takes and returns an Integer, so its result fits as its own argument at any depth:
         // F(F(1)).
         return kUnit + "function F(i: Integer): Integer;\nbegin\n  Result := " + Repeat("F(", n) + "1" + Repeat(")", n) +
                ";\nend;\nend.\n";
     }},
    {"parentheses", [](int n) {
         return kUnit + "procedure P;\nvar i: Integer;\nbegin\n  i := " + Repeat("(", n) + "1" + Repeat(")", n) +
                ";\nend;\nend.\n";
     }},
    {"set constructors", [](int n) {
         return kUnit + "procedure P;\nvar b: Boolean;\nbegin\n  b := 1 in " + Repeat("[", n) + "1" + Repeat("]", n) +
                ";\nend;\nend.\n";
     }},
    {"anonymous methods", [](int n) {
         // Each level adds two kinds of nesting, a method body and the brackets of the call in it.
         // Depth 1 gives "X(procedure begin X(nil) end);".
         return kUnit + "procedure X(p: TProc);\nbegin\n  X(" + Repeat("procedure begin X(", n) + "nil" +
                Repeat(") end", n) + ");\nend;\nend.\n";
     }},
};

// The parse of Text on a thread with a small stack; returns the run's error.
std::string ParseOnSmallStack(const std::string& Text) {
    // Stays in place if the body never runs. It matches none of the expected messages, so the test
    // then fails with this text instead of passing on an empty error.
    std::string error = "thread not started";
    // The body captures by reference and error is read right after the call, so RunOnStack may
    // return only when the body has finished. The run is also created and destroyed inside, which
    // keeps all its work on the one-megabyte stack.
    RunOnStack(1024 * 1024, [&] {
        TParseRun run(TCompilerVersion::D12Win32);
        run.ParseMain("U.pas", Text);
        error = run.Error();
    });
    return error;
}

TEST(NestingDepth, FarTooDeepNestingIsASyntaxError) {
    for (const TNestingCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        // 20000 levels lie far above both limits, 64 and 1000, so no shape can get through by
        // staying just under one.
        const std::string error = ParseOnSmallStack(c.Text(20000));
        // The blank after the number keeps a longer one, such as #240, from matching.
        EXPECT_NE(error.find("Syntax error type #24 "), std::string::npos) << error.substr(0, 200);
        EXPECT_NE(error.find(" at U.pas row "), std::string::npos) << error.substr(0, 200);
        // Which limit: the declarations' 64 levels, the statements' or
        // brackets' thousand, or the stack.
        const bool limit = std::regex_search(error, std::regex(" row [0-9]+: the nesting limit of (64|1000) was reached\r\n"));
        // Which stop comes first depends on how much stack a level of that shape takes, so either
        // message is accepted.
        const bool stack = error.find(": the nesting is deeper than the parser's stack holds\r\n") != std::string::npos;
        EXPECT_TRUE(limit || stack) << error.substr(0, 200);
    }
}

TEST(NestingDepth, NestingAsDeepAsRealCodeParses) {
    for (const TNestingCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        TParseRun run(TCompilerVersion::D12Win32);
        // 40 stays below 64, the lowest limit, so every shape has to parse without an error.
        run.ParseMain("U.pas", c.Text(40));
        EXPECT_EQ(run.Error(), "");
    }
}

}  // namespace
}  // namespace orl::testing_parser

namespace orl::testing_parser {
namespace {

// Declarations nested in their own kind, and chains of ancestors, share one
// bound, far below the statements': each level is an element whose
// documentation shows the levels inside (or below) it. Past the bound the parse stops with the file and row, on a
// normal stack too (not only when the stack runs short).
TEST(NestingDepth, DeclarationsNestedInTheirOwnKindStopAtOneBound) {
    // The expected message below spells out 64 as well, so the two have to change together.
    const int kBound = 64;
    struct TCase {
        const char* Name;
        std::function<std::string(int)> Text;
    };
    const TCase cases[] = {
        {"local routines", [](int n) { return kUnit + Repeat("procedure P;\n", n) + Repeat("begin end;\n", n) + "end.\n"; }},
        {"records", [](int n) {
             return "unit U;\ninterface\ntype T = " + Repeat("record a: ", n) + "Integer;" + Repeat(" end;", n) +
                    "\nimplementation\nend.\n";
         }},
        {"classes", [](int n) {
             // Each class declares a nested type C that is the next class; the innermost C is just
             // Integer.
             return "unit U;\ninterface\ntype T = " + Repeat("class type C = ", n) + "Integer;" + Repeat(" end;", n) +
                    "\nimplementation\nend.\n";
         }},
        {"ancestors", [](int n) {
             // The classes stand side by side in the text and only the ancestry is deep. C1 is the
             // first level, so the loop starts at 2 and a depth of 3 ends with C3 = class(C2).
             std::string Text = "unit U;\ninterface\ntype\n  C1 = class end;\n";
             for (int i = 2; i <= n; ++i)
                 Text += "  C" + std::to_string(i) + " = class(C" + std::to_string(i - 1) + ") end;\n";
             return Text + "implementation\nend.\n";
         }},
        {"interface ancestors", [](int n) {
             std::string Text = "unit U;\ninterface\ntype\n  I1 = interface end;\n";
             for (int i = 2; i <= n; ++i)
                 Text += "  I" + std::to_string(i) + " = interface(I" + std::to_string(i - 1) + ") end;\n";
             return Text + "implementation\nend.\n";
         }},
        {"generic arguments", [](int n) {
             return "unit U;\ninterface\ntype T = " + Repeat("TArray<", n) + "Integer" + Repeat(">", n) +
                    ";\nimplementation\nend.\n";
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TParseRun within(TCompilerVersion::D12Win32);
        // The bound itself is still allowed: 64 levels parse and 65 do not, which pins the limit
        // to the exact level. Each half gets its own run, so nothing declared in the first can
        // affect the second.
        within.ParseMain("U.pas", c.Text(kBound));
        EXPECT_EQ(within.Error(), "");
        TParseRun past(TCompilerVersion::D12Win32);
        past.ParseMain("U.pas", c.Text(kBound + 1));
        EXPECT_NE(past.Error().find("Syntax error type #24 "), std::string::npos) << past.Error().substr(0, 200);
        // Only the limit message will do here. Running short of stack, accepted in the test above,
        // would mean that the bound came too late.
        EXPECT_TRUE(std::regex_search(past.Error(),
                                      std::regex(" at U\\.pas row [0-9]+: the nesting limit of 64 was reached\r\n")))
            << past.Error().substr(0, 200);
    }
}

}  // namespace
}  // namespace orl::testing_parser
