// Statement structures of modules that are not reported are dropped after
// parsing; those of reported modules stay.

#include <gtest/gtest.h>

#include "analysis/PManager.h"
#include "model/PStruct.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing::TempFolder;
using testing_driver::TDriverRun;

int IfCount(TCodeHandler& Handler) { return Handler.Structures().IfStructures->Count(); }

TEST(DriverStructures, StructuresOfUnreportedModulesAreDropped) {
    TempFolder dir;
    dir.Write("Main.dpr",
              "program Main;\nuses Helper;\nvar X: Integer;\nbegin\n  if X > 0 then X := 1;\nend.\n");
    dir.Write("lib/Helper.pas",
              "unit Helper;\ninterface\nprocedure Run(A: Integer);\nimplementation\n"
              "procedure Run(A: Integer);\nbegin\n  if A > 0 then A := 1;\n  if A > 1 then A := 2;\nend;\nend.\n");

    TDriverRun reported(dir / "Main.dpr");
    reported.Options.SearchDirs = dir / "lib";
    reported.Options.CompleteParsing = true;
    ASSERT_TRUE(reported.Run()) << reported.Error;
    EXPECT_EQ(IfCount(*reported.Handler), 3);

    TDriverRun excluded(dir / "Main.dpr");
    excluded.Options.SearchDirs = dir / "lib";
    excluded.Options.ExcludedReportDirs = dir / "lib";
    excluded.Options.CompleteParsing = true;
    ASSERT_TRUE(excluded.Run()) << excluded.Error;
    ASSERT_EQ(IfCount(*excluded.Handler), 1);
    EXPECT_EQ(excluded.Handler->Structures().IfStructures->Get(0)->StartLoc().Module, 0);
}

}  // namespace
}  // namespace orl
