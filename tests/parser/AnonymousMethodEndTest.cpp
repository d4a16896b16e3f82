// An anonymous method whose body is the last thing of a statement ends at
// its body's "end": the reserved word after it ("end" of the routine, "else"
// of an if) belongs to the enclosing code, and the routine after it is a
// routine of its own, whatever its kind.

#include <gtest/gtest.h>

#include <string>

#include "model/PCodElem.h"
#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

// The routines that call the declared procedure Helper of the unit.
std::string CallersOfHelper(TParseRun& Run) {
    std::string names;
    for (TAbsElement* e : Run.Globals().AllIds().ProcsList->Items()) {
        if (e == nullptr || !e->Declared() || e->Name() != "Helper") continue;
        for (const TAbsSubprog* caller : static_cast<TAbsSubprog*>(e)->CalledBy())
            names += (names.empty() ? "" : ",") + caller->Name();
    }
    return names;
}

TEST(AnonymousMethodEnd, TheWordAfterTheBodyBelongsToTheEnclosingCode) {
    const struct {
        const char* MakeBody;  // the statements of TReg.Make
        const char* Declaration;
        const char* Implementation;
        const char* Caller;
    } cases[] = {
        {"  Result :=\n    procedure\n    begin\n    end\n", "    constructor Create;\n",
         "constructor TReg.Create;\nbegin\n  Helper;\nend;\n", "Create"},
        {"  Result :=\n    procedure\n    begin\n    end\n", "    procedure Other;\n",
         "procedure TReg.Other;\nbegin\n  Helper;\nend;\n", "Other"},
        {"  Result :=\n    procedure\n    begin\n    end\n", "    function F: Integer;\n",
         "function TReg.F: Integer;\nbegin\n  Helper;\n  Result := 0;\nend;\n", "F"},
        {"  Result := procedure begin end\n", "    destructor Destroy; override;\n",
         "destructor TReg.Destroy;\nbegin\n  Helper;\n  inherited;\nend;\n", "Destroy"},
        {"  if Assigned(nil) then\n    Result := procedure begin end\n  else\n    Result := nil;\n",
         "    procedure Other;\n", "procedure TReg.Other;\nbegin\n  Helper;\nend;\n", "Other"},
    };
    for (const auto& c : cases) {
        TParseRun run(TCompilerVersion::D12Win32);
        run.ParseMain("A.pas", std::string("unit A;\ninterface\ntype\n  TP = reference to procedure;\n"
                                           "  TReg = class\n    class function Make: TP;\n") +
                                   c.Declaration +
                                   "  end;\nprocedure Helper;\nimplementation\nprocedure Helper;\nbegin\nend;\n"
                                   "class function TReg.Make: TP;\nbegin\n" +
                                   c.MakeBody + "end;\n" + c.Implementation + "end.\n");
        EXPECT_EQ(run.Error(), "") << c.Implementation;
        EXPECT_EQ(CallersOfHelper(run), c.Caller) << c.MakeBody << c.Implementation;
    }
}

}  // namespace
}  // namespace orl::testing_parser
