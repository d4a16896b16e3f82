// Source nested far deeper than real programs (generated or hostile text)
// ends in a syntax error that names the place, not in an exhausted stack;
// nesting as deep as real code has still parses.

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

std::string Repeat(const std::string& Text, int Count) {
    std::string result;
    for (int i = 0; i < Count; ++i) result += Text;
    return result;
}

struct TNestingCase {
    const char* Name;
    std::function<std::string(int)> Text;
};

const std::string kUnit = "unit U;\ninterface\nimplementation\n";

const TNestingCase kCases[] = {
    {"blocks", [](int n) { return kUnit + "procedure P;\nbegin\n" + Repeat("begin ", n) + Repeat("end; ", n) + "\nend;\nend.\n"; }},
    {"if statements", [](int n) {
         return kUnit + "procedure P;\nvar b: Boolean;\nbegin\n" + Repeat("if b then ", n) + "b := True;\nend;\nend.\n";
     }},
    {"case statements", [](int n) {
         return kUnit + "procedure P;\nbegin\n" + Repeat("case 1 of 1: ", n) + ";" + Repeat(" end", n) + ";\nend;\nend.\n";
     }},
    {"try statements", [](int n) {
         return kUnit + "procedure P;\nbegin\n" + Repeat("try ", n) + Repeat("finally end; ", n) + "\nend;\nend.\n";
     }},
    {"with statements", [](int n) { return kUnit + "procedure P;\nbegin\n" + Repeat("with Self do ", n) + ";\nend;\nend.\n"; }},
    {"local routines", [](int n) { return kUnit + Repeat("procedure P;\n", n) + Repeat("begin end;\n", n) + "end.\n"; }},
    {"records", [](int n) {
         return "unit U;\ninterface\ntype T = " + Repeat("record a: ", n) + "Integer;" + Repeat(" end;", n) +
                "\nimplementation\nend.\n";
     }},
    {"array types", [](int n) {
         return "unit U;\ninterface\ntype T = " + Repeat("array of ", n) + "Integer;\nimplementation\nend.\n";
     }},
    {"generic arguments", [](int n) {
         return "unit U;\ninterface\ntype T = " + Repeat("TArray<", n) + "Integer" + Repeat(">", n) +
                ";\nimplementation\nend.\n";
     }},
    {"call arguments", [](int n) {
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
         return kUnit + "procedure X(p: TProc);\nbegin\n  X(" + Repeat("procedure begin X(", n) + "nil" +
                Repeat(") end", n) + ");\nend;\nend.\n";
     }},
};

// The parse of Text on a thread with a stack of StackSize bytes (a worker
// thread of a program may have a small one); returns the run's error.
std::string ParseOnThread(const std::string& Text, std::size_t StackSize) {
    struct TJob {
        const std::string* Text;
        std::string Error;
    } job{&Text, {}};
    auto body = [](void* Arg) -> void* {
        auto* j = static_cast<TJob*>(Arg);
        TParseRun run(TCompilerVersion::D12Win32);
        run.ParseMain("U.pas", *j->Text);
        j->Error = run.Error();
        return nullptr;
    };
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, StackSize);
    pthread_t thread;
    const int started = pthread_create(&thread, &attr, body, &job);
    pthread_attr_destroy(&attr);
    if (started != 0) return "thread not started";
    pthread_join(thread, nullptr);
    return job.Error;
}

TEST(NestingDepth, FarTooDeepNestingIsASyntaxError) {
    for (const TNestingCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        const std::string error = ParseOnThread(c.Text(20000), 1024 * 1024);
        EXPECT_NE(error.find("Syntax error type #24 "), std::string::npos) << error.substr(0, 200);
        EXPECT_NE(error.find(" at U.pas row "), std::string::npos) << error.substr(0, 200);
    }
}

TEST(NestingDepth, NestingAsDeepAsRealCodeParses) {
    for (const TNestingCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        TParseRun run(TCompilerVersion::D12Win32);
        run.ParseMain("U.pas", c.Text(40));
        EXPECT_EQ(run.Error(), "");
    }
}

}  // namespace
}  // namespace orl::testing_parser
