// Which file a unit name means when several folders hold a unit of that
// name (the FormMain of each demo of a library): the one the project names
// with "in", else the one beside the project, else the first search folder's.
// A program holds one unit of a name, so a unit elsewhere that uses the name
// gets that same file, and its names bind to that file's declarations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/PManager.h"
#include "foundation/WindowsPath.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "model/PRefList.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing::TempFolder;
using testing_driver::TDriverRun;

// A form unit whose main form's method is named after the folder it is in.
std::string FormUnit(const std::string& Method) {
    return "unit FormMain;\ninterface\ntype\n  TMainForm = class\n    procedure " + Method +
           ";\n  end;\nvar\n  MainForm: TMainForm;\nimplementation\nprocedure TMainForm." + Method +
           ";\nbegin\nend;\nend.\n";
}

// A unit of a third folder that uses FormMain.
const char* const kInit =
    "unit Init;\ninterface\nprocedure Start;\nimplementation\nuses\n  FormMain;\n"
    "procedure Start;\nbegin\n  MainForm.Proteus;\nend;\nend.\n";

struct TSearchCase {
    const char* Title;
    const char* Program;     // proj/App.dpr
    bool FormBesideProject;  // proj/FormMain.pas
    const char* Expected;    // the folder of the FormMain the run takes
};

class UnitSearchOrder : public ::testing::TestWithParam<TSearchCase> {};

TEST_P(UnitSearchOrder, OneFileOfTheNameForTheWholeProgram) {
    const TSearchCase& c = GetParam();
    TempFolder dir;
    dir.Write("proj/App.dpr", c.Program);
    if (c.FormBesideProject) dir.Write("proj/FormMain.pas", FormUnit("Proteus"));
    dir.Write("forms/FormMain.pas", FormUnit("Proteus"));
    dir.Write("demo/FormMain.pas", FormUnit("Internet"));
    dir.Write("lib/Init.pas", kInit);

    TDriverRun run(dir / "proj/App.dpr");
    // The search folders list another demo's FormMain first.
    run.Options.SearchDirs = dir / "demo" + ";" + dir / "lib";
    ASSERT_TRUE(run.Run()) << run.Error;
    const TSourceModule* form = run.Module("FormMain");
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->SourcePaths().empty());
    EXPECT_EQ(ExtractFileName(ExtractFileDir(form->SourcePaths().front())), c.Expected);
    // Init's call binds to the method of that file's form; another demo's
    // form has no such method.
    const TAbsBaseElement* proteus = nullptr;
    for (TAbsElement* e : run.Handler->Globals().AllIds().StrucProcsList->Items())
        if (e->Name() == "Proteus") proteus = static_cast<const TAbsBaseElement*>(e);
    const TSourceModule& init = *run.Module("Init");
    if (std::string(c.Expected) == "demo") {
        EXPECT_EQ(proteus, nullptr);
        return;
    }
    ASSERT_NE(proteus, nullptr);
    std::vector<int> lines;
    if (const TRefList* refs = proteus->RefsOrNull())
        for (const TRef& r : *refs)
            if (r.Loc.Module == init.ModuleIndex()) lines.push_back(init.GetFileLineIndex(r.Loc.Line));
    EXPECT_EQ(lines, std::vector<int>{8});  // "MainForm.Proteus;"
}

const TSearchCase kSearchCases[] = {
    {"BesideTheProject", "program App;\nuses\n  Init,\n  FormMain;\nbegin\nend.\n", true, "proj"},
    {"NamedWithIn", "program App;\nuses\n  Init,\n  FormMain in '../forms/FormMain.pas';\nbegin\nend.\n", false,
     "forms"},
    {"FirstSearchFolder", "program App;\nuses\n  Init,\n  FormMain;\nbegin\nend.\n", false, "demo"},
};
INSTANTIATE_TEST_SUITE_P(Cases, UnitSearchOrder, ::testing::ValuesIn(kSearchCases),
                         [](const auto& info) { return std::string(info.param.Title); });

}  // namespace
}  // namespace orl
