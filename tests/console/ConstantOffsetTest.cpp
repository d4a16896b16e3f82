// The type of an untyped constant whose value is a name and an integer
// literal joined by an operator (EXIT_INTERNAL + 2, WM_USER + 123): the
// name's, as a name alone gives it; the literal gives none, where the name is
// of no type the run knows. An expression of literals is of the kind its
// value needs. Run end to end, the export kept.

#include <gtest/gtest.h>

#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

TEST(ConstantOffset, TheNamesTypeStaysAndTheLiteralGivesNone) {
    TConsoleHome home;
    const std::string dir = home.Root + "/src";
    WriteText(dir + "/Codes.pas", R"(unit Codes;

interface

const
  ExitInternal = Integer($80000000);
  ExitCancelled = ExitInternal + 2;
  ExitStale = ExitInternal - 1;
  LoadTests = WM_USER + 123;
  Scaled = WM_USER * 4;
  Flag = 1 shl 20;

implementation

end.
)");
    WriteText(dir + "/Main.dpr", "program Main;\n\nuses\n  Codes in 'Codes.pas';\n\nbegin\nend.\n");
    WriteText(home.Root + "/Main.orp", "[General]\nOutputRootDir=" + home.Root + "/Out\nKeepXML=1\n[Project]\nPath=" +
                                           dir + "/Main.dpr\n");
    const TProgramResult r = home.Run({home.Root + "/Main.orp", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::string xml = ReadFileBytes(home.Root + "/Out/Main/Main.xml");
    const struct {
        const char* Name;
        const char* TypeName;  // null: none
    } cases[] = {
        {"ExitCancelled", "Integer"},
        {"ExitStale", "Integer"},
        {"LoadTests", nullptr},
        {"Scaled", nullptr},
        {"Flag", "Signed 32-bit Integer"},
    };
    for (const auto& c : cases) {
        const std::string record = ExportRecordOf(xml, c.Name);
        ASSERT_FALSE(record.empty()) << c.Name;
        if (c.TypeName == nullptr)
            EXPECT_EQ(record.find("<TypeName>"), std::string::npos) << c.Name << ":\n" << record;
        else
            EXPECT_NE(record.find(std::string("<TypeName>") + c.TypeName + "</TypeName>"), std::string::npos)
                << c.Name << ":\n" << record;
    }
}

}  // namespace
}  // namespace orl::test
