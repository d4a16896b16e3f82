// A constant's library directive, which Delphi 6 brought, is a directive of
// that constant in the export, alone, beside platform, and on a typed
// constant, from Delphi 6 on; an earlier target reads the word and keeps no
// directive. Run end to end, the export kept.

#include <gtest/gtest.h>

#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

TEST(ConstantDirectives, LibraryIsKeptFromDelphi6On) {
    TConsoleHome home;
    const std::string dir = home.Root + "/src";
    WriteText(dir + "/Consts.pas", R"(unit Consts;

interface

const
  Plain = 1;
  Lib = 2 library;
  Both = 3 platform library;
  Typed: Integer = 4 library;

implementation

end.
)");
    WriteText(dir + "/Main.dpr", "program Main;\n\nuses\n  Consts in 'Consts.pas';\n\nbegin\nend.\n");
    WriteText(home.Root + "/Main.orp", "[General]\nOutputRootDir=" + home.Root + "/Out\nKeepXML=1\n[Project]\nPath=" +
                                           dir + "/Main.dpr\n");
    const struct {
        const char* Switch;
        bool Kept;
    } targets[] = {{"/CD5", false}, {"/CD6", true}, {"/CD7", true}, {"/CD12W64", true}};
    for (const auto& t : targets) {
        const TProgramResult r = home.Run({home.Root + "/Main.orp", "/Q", t.Switch});
        ASSERT_EQ(r.ExitCode, 0) << t.Switch << "\n" << r.Output;
        const std::string xml = ReadFileBytes(home.Root + "/Out/Main/Main.xml");
        for (const char* name : {"Lib", "Both", "Typed"}) {
            const std::string record = ExportRecordOf(xml, name);
            ASSERT_FALSE(record.empty()) << t.Switch << " " << name;
            EXPECT_EQ(record.find("<Item>Library</Item>") != std::string::npos, t.Kept)
                << t.Switch << " " << name << ":\n" << record;
        }
        // The hint directives came with it.
        EXPECT_EQ(ExportRecordOf(xml, "Both").find("<Item>Platform</Item>") != std::string::npos, t.Kept) << t.Switch;
        EXPECT_EQ(ExportRecordOf(xml, "Plain").find("<Directives>"), std::string::npos) << t.Switch;
    }
}

}  // namespace
}  // namespace orl::test
