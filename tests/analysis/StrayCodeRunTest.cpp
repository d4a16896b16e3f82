// A stray end closes a routine before its true end and leaves the routine's
// tail at section level of the unit's implementation. The run names the file
// and line where such statements begin, once per stretch and a bounded
// number of times per unit; a begin of that tail is no initialization part
// and the tail's calls are the routine's. A unit's own initialization (begin
// ... end. or initialization ... finalization ... end.) stays as it is.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/PSrcMod.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing::TempFolder;
using testing_driver::TDriverRun;

const char* const kProgram = "program Main;\nuses U;\nbegin\nend.\n";

// The unit U: the heading, then Impl after the implementation keyword.
std::string Unit(const std::string& Impl) {
    return "unit U;\n\ninterface\n\nprocedure A;\nprocedure B;\n\nimplementation\n\n" + Impl;
}

// The routine A with a stray end; its tail calls B. Lines from the first
// given (A's heading) on: the tail begins three lines down.
const char* const kStrayA =
    "procedure A;\n"
    "var X: Integer;\n"
    "begin\n"
    "  X := 1;\n"
    "  end;\n"
    "  if X = 1 then begin\n"
    "    B;\n"
    "  end else begin\n"
    "    X := 2;\n"
    "  end;\n"
    "end;\n\n";

const char* const kPlainA = "procedure A;\nbegin\nend;\n\n";
const char* const kB = "procedure B;\nbegin\n  A;\nend;\n\n";

struct TStrayCase {
    const char* Name;
    std::string UnitText;
    const char* Include;  // text of U.inc, or empty
    // The warnings of the run, in order; "<dir>" stands for the folder.
    std::vector<std::string> Warnings;
    int InitBlocks;
    int FinalBlocks;
    // The line (one-based, of U.pas) where the initialization begins; 0: none.
    int InitLine;
    bool TailCallsB;  // A calls B (from the tail of A)
};

std::vector<TStrayCase> Cases() {
    std::string many;
    for (int i = 0; i < 7; ++i)
        many += "procedure P" + std::to_string(i) + ";\nbegin\n  end;\n  if True then begin B; end;\nend;\n";
    return {
        // Lines 10 to 20: A, its tail from line 15.
        {"StrayEndBeforeIf", Unit(std::string(kStrayA) + kB + "end.\n"), "",
         {"<dir>/U.pas(15): statements outside any routine"}, 0, 0, 0, true},
        // The tail is plain statements and the routine's own end (passed
        // over: only a begin ... end of a tail is read as code).
        {"StrayEndBeforeStatements", Unit("procedure A;\nbegin\n  end;\n  B;\nend;\n\n" + std::string(kB) + "end.\n"),
         "", {"<dir>/U.pas(13): statements outside any routine"}, 0, 0, 0, false},
        // The tail opens with a begin, as an initialization would, but more
        // follows its end.
        {"StrayEndBeforeBegin",
         Unit("procedure A;\nvar X: Integer;\nbegin\n  if X = 1 then\n    X := 2;\n  end;\n  begin\n    B;\n"
              "  end;\nend;\n\n" + std::string(kB) + "end.\n"),
         "", {"<dir>/U.pas(16): statements outside any routine"}, 0, 0, 0, true},
        // One end too many after a routine.
        {"OneEndTooMany", Unit(std::string(kPlainA) + "end;\n\n" + kB + "end.\n"), "",
         {"<dir>/U.pas(14): statements outside any routine"}, 0, 0, 0, false},
        // A tail, then the unit's own initialization: that one stays.
        {"StrayEndAndOwnInitialization",
         Unit(std::string(kStrayA) + kB + "initialization\n  B;\nfinalization\n  A;\nend.\n"), "",
         {"<dir>/U.pas(15): statements outside any routine"}, 1, 1, 27, true},
        {"OldStyleInitialization", Unit(std::string(kPlainA) + kB + "begin\n  A;\nend.\n"), "", {}, 1, 0, 19, false},
        // Its blocks' ends are not its own.
        {"OldStyleInitializationWithBlocks",
         Unit(std::string(kPlainA) + kB +
              "begin\n  try\n    A;\n  except\n  end;\n  case 1 of\n    1: begin B; end;\n  end;\n"
              "  asm\n    nop\n  end;\nend.\n"),
         "", {}, 1, 0, 19, false},
        {"InitializationAndFinalization",
         Unit(std::string(kPlainA) + kB + "initialization\n  A;\nfinalization\n  B;\nend.\n"), "", {}, 1, 1, 19,
         false},
        {"NoInitialization", Unit(std::string(kPlainA) + kB + "end.\n"), "", {}, 0, 0, 0, false},
        // Bounded: five named, the rest counted.
        {"ManyStretches", Unit(many + kPlainA + kB + "end.\n"), "",
         {"<dir>/U.pas(13): statements outside any routine", "<dir>/U.pas(18): statements outside any routine",
          "<dir>/U.pas(23): statements outside any routine", "<dir>/U.pas(28): statements outside any routine",
          "<dir>/U.pas(33): statements outside any routine",
          "2 more stretches of statements outside any routine in unit U"},
         0, 0, 0, false},
        // Named in the file that holds it, at its line there.
        {"StrayEndInAnIncludeFile", Unit("{$I U.inc}\n" + std::string(kB) + "end.\n"), kStrayA,
         {"<dir>/U.inc(6): statements outside any routine"}, 0, 0, 0, true},
    };
}

int CountBlocks(TDriverRun& Run, TModIndex Module, TElementFlags Kind, int* Line) {
    int n = 0;
    for (TAbsElement* e : Run.Handler->Globals().AllIds().ModuleBlocksList->Items())
        if (e != nullptr && e->IsExactlyModuleBlock() && e->ModuleIndex() == Module &&
            static_cast<TModuleBlock*>(e)->BlockType() == Kind) {
            ++n;
            if (Line != nullptr) *Line = Run.Modules().Loc2RealLine(static_cast<TModuleBlock*>(e)->CodeBeginsLoc()) + 1;
        }
    return n;
}

TAbsSubprog* Routine(TDriverRun& Run, TModIndex Module, const std::string& Name) {
    for (TAbsElement* e : Run.Handler->Globals().AllIds().ProcsList->Items())
        if (e != nullptr && e->ModuleIndex() == Module && e->Name() == Name) return static_cast<TAbsSubprog*>(e);
    return nullptr;
}

TEST(StrayCode, StatementsOutsideRoutinesAreWarnedAndMakeNoInitialization) {
    for (const TStrayCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        TempFolder dir;
        dir.Write("Main.dpr", kProgram);
        dir.Write("U.pas", c.UnitText);
        if (*c.Include) dir.Write("U.inc", c.Include);
        TDriverRun run(dir / "Main.dpr");
        ASSERT_TRUE(run.Run()) << run.Error;
        std::vector<std::string> expected;
        for (std::string w : c.Warnings) {
            if (const auto at = w.find("<dir>"); at != std::string::npos) w.replace(at, 5, dir.Path().string());
            expected.push_back(w);
        }
        EXPECT_EQ(run.Handler->Warnings(), expected);
        for (const std::string& w : expected)
            EXPECT_NE(std::find(run.Captions.begin(), run.Captions.end(), "Warning: " + w), run.Captions.end()) << w;

        const TModIndex u = run.Modules().IndexOf("U");
        ASSERT_GE(u, 0);
        int initLine = 0;
        EXPECT_EQ(CountBlocks(run, u, efInit_Block, &initLine), c.InitBlocks);
        EXPECT_EQ(initLine, c.InitLine);
        EXPECT_EQ(CountBlocks(run, u, efFinal_Block, nullptr), c.FinalBlocks);

        // The routines after the stray code are read as before.
        TAbsSubprog* a = Routine(run, u, "A");
        TAbsSubprog* b = Routine(run, u, "B");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->CallsOrNull(), nullptr);
        EXPECT_NE(std::find(b->CallsOrNull()->begin(), b->CallsOrNull()->end(), a), b->CallsOrNull()->end());
        const bool aCallsB = a->CallsOrNull() != nullptr &&
                             std::find(a->CallsOrNull()->begin(), a->CallsOrNull()->end(), b) != a->CallsOrNull()->end();
        EXPECT_EQ(aCallsB, c.TailCallsB);
    }
}

}  // namespace
}  // namespace orl
