// The windowed program keeps, per reported module, which element is named on
// which line (the console program keeps none); the classes of a run are
// listed from these tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "analysis/PManager.h"
#include "gui/DAppHand.h"
#include "model/PCodElem.h"
#include "model/PSourceObjects.h"
#include "tests/gui/GuiTestSupport.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

TEST(SourceReferencesTest, TheWindowedProgramKeepsThemForReportedModules) {
    TGuiHome home;
    TQsAppHandler app(nullptr, nullptr, nullptr, home.Settings());
    app.WriteSettingsOnExit = false;
    const fs::path sample = fs::path(ORTOLANE_FIXTURES_DIR) / "analysis/sample";
    app.OpenProject((sample / "SampleApp.orp").string());
    TQsProjectHandler& project = *app.ProjectHandler();
    ASSERT_TRUE(project.KeepSourceReferences());
    project.PreAnalysis();
    project.Parse();
    const IAllSourceObjects& all = project.CodeHandler()->AllSourceObjects();
    ASSERT_GT(all->NumModules(), 0u);
    // Shapes.pas declares TShape on its line 9 and TCircle on its line 17;
    // the table names each there, eight lines apart.
    const TSourceCodeRefs* shapes = all->RefsForModule((sample / "Shapes.pas").string());
    ASSERT_NE(shapes, nullptr);
    auto firstLineOf = [shapes](const std::string& name) {
        for (const TSourceCodeRef& ref : shapes->Objects())
            if (ref.Obj != nullptr && ref.Obj->Name() == name) return static_cast<long>(ref.PhysLine);
        return -1L;
    };
    ASSERT_GE(firstLineOf("TShape"), 0);
    EXPECT_EQ(firstLineOf("TCircle") - firstLineOf("TShape"), 8);
    EXPECT_EQ(firstLineOf("TSquare") - firstLineOf("TShape"), 16);
    // The run's classes are listed from the tables.
    all->PrepareAll();
    std::vector<std::string> classes;
    for (int i = 0; i < all->GetClasses()->Count(); ++i) classes.push_back(all->GetClasses()->Get(i));
    for (const char* name : {"TCircle", "TShape", "TSquare", "TMainForm", "TAboutBox"})
        EXPECT_NE(std::find(classes.begin(), classes.end(), name), classes.end()) << name;
    project.PostAnalysis();
}

}  // namespace
}  // namespace orl::test
