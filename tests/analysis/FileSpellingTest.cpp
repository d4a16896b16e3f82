// A unit or include file found by a name written in another letter case
// than the file's (uses Foo.WinAPI finding Foo.WinApi.pas) is named as the
// file is: its path, the module's name and the titles of its elements
// follow the file found, not the spelling that found it.

#include <gtest/gtest.h>

#include <string>

#include "analysis/PSrcMod.h"
#include "foundation/WindowsPath.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "tests/analysis/DriverTestSupport.h"

namespace orl::testing_driver {
namespace {

TEST(FileSpelling, AModuleFoundInAnotherLetterCaseIsNamedAsItsFile) {
    TDriverRun run(kAnalysisFixtures + "filecase/Main.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    struct TCase {
        const char* Uses;     // as the uses clause spells it
        const char* Routine;  // declared in it
        const char* Module;   // the name, as the file spells it
        const char* File;
    };
    const TCase cases[] = {
        {"Foo.WinAPI", "Hello", "Foo.WinApi", "Foo.WinApi.pas"},
        {"winconsts", "Shout", "WinConsts", "WinConsts.pas"},
        {"Tools", "Tool", "Tools", "Tools.pas"},
    };
    const TIdentifierLists& ids = run.Handler->Globals().AllIds();
    for (const TCase& c : cases) {
        TSourceModule* module = run.Module(c.Uses);
        ASSERT_NE(module, nullptr) << c.Uses;
        EXPECT_EQ(module->Name(), c.Module) << c.Uses;
        EXPECT_EQ(ExtractFileName(module->MainFilePath()), c.File) << c.Uses;
        const TAbsElement* routine = ids.ProcsList->FindByNameKey(run.Handler->Globals().StringTable(), c.Routine);
        ASSERT_NE(routine, nullptr) << c.Routine;
        EXPECT_EQ(run.Handler->GetTitle(routine), std::string(c.Module) + "." + c.Routine) << c.Uses;
        EXPECT_EQ(run.Modules().LocPath(routine->DeclarationBeginsLoc()), c.Module) << c.Uses;
    }
    // An include file named in another letter case.
    const TAbsElement* local = ids.ProcsList->FindByNameKey(run.Handler->Globals().StringTable(), "Local");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(ExtractFileName(run.Modules().LocPath(local->DeclarationBeginsLoc())), "shared.inc");
}

}  // namespace
}  // namespace orl::testing_driver
