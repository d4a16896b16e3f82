// Every unit file of a library folder is documented or named with why it is
// not. Some were dropped with no word and exit code 0: the System unit, one
// of two units the default unit aliases read as one (WinTypes and WinProcs
// as Windows), and a unit in an encoding the run does not read, which was
// taken for no unit at all and listed by its users as not found.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

std::string UnitText(const std::string& Name) {
    return "unit " + Name + ";\ninterface\nconst\n  " + Name + "Value = 1;\nimplementation\nend.\n";
}

TEST(LibraryUnitsAccountedTest, EachUnitTheSiteDoesNotDocumentIsNamedWithWhy) {
    const struct {
        const char* Name;
        std::vector<std::string> Units;
        std::vector<std::string> Lines;
    } cases[] = {
        {"the System unit", {"System", "Alpha"},
         {"Warning: Not documented: System.pas (System is the compiler's own unit, which no run reads)\n"}},
        {"two units aliased to one", {"WinTypes", "WinProcs"},
         {"Warning: Unit Windows found twice, passed over: WinTypes.pas (WinTypes is read as Windows through the unit "
          "aliases; documented: WinProcs.pas)\n"}},
        {"a unit aliased to its neighbour", {"WinTypes", "Windows"},
         {"Warning: Unit Windows found twice, passed over: WinTypes.pas (WinTypes is read as Windows through the unit "
          "aliases; documented: Windows.pas)\n"}},
        {"three units aliased to one", {"DbiErrs", "DbiProcs", "DbiTypes"},
         {"Warning: Unit BDE found twice, passed over: DbiProcs.pas (DbiProcs is read as BDE through the unit aliases; "
          "documented: DbiErrs.pas)\n",
          "Warning: Unit BDE found twice, passed over: DbiTypes.pas (DbiTypes is read as BDE through the unit aliases; "
          "documented: DbiErrs.pas)\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TConsoleHome home;
        const std::string lib = home.Root + "/src/NamedLib";
        for (const std::string& unit : c.Units) WriteText(lib + "/" + unit + ".pas", UnitText(unit));
        std::string errors;
        const TProgramResult r = home.RunApart({lib, "/A-"}, errors);
        EXPECT_EQ(r.ExitCode, 0) << r.Output << errors;
        for (const std::string& line : c.Lines) EXPECT_TRUE(Contains(errors, line)) << line << "\n" << errors;
        // And in the status report's warnings.
        const std::string report = ReadFileBytes(home.OutputRoot() + "/NamedLib/_Status.txt");
        for (const std::string& line : c.Lines)
            EXPECT_TRUE(Contains(report, line.substr(9, line.size() - 10))) << line << "\n" << report;
    }
}

// A unit in an encoding the run does not read is a unit the run could not
// read: left out, named, the run ends with 3, and its users see it outside
// the run, not as a unit not found.
TEST(LibraryUnitsAccountedTest, AUnitInAnEncodingTheRunDoesNotReadIsLeftOut) {
    const std::string text = "unit Wide;\ninterface\nconst\n  WideValue = 1;\nimplementation\nend.\n";
    std::string le32, be32;
    for (const char ch : text) {
        le32 += std::string{ch, '\0', '\0', '\0'};
        be32 += std::string{'\0', '\0', '\0', ch};
    }
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"UTF-32 LE", std::string("\xFF\xFE\0\0", 4) + le32},
        {"UTF-32 BE", std::string("\0\0\xFE\xFF", 4) + be32},
        {"UTF-7", "+/v8-" + text},
        {"GB18030", "\x84\x31\x95\x33" + text},
        {"UTF-EBCDIC", "\xDD\x73\x66\x73" + text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TConsoleHome home;
        const std::string lib = home.Root + "/src/WideLib";
        WriteText(lib + "/Wide.pas", c.Bytes);
        WriteText(lib + "/User.pas", "unit User;\ninterface\nuses Wide;\nconst\n  UserValue = 1;\nimplementation\nend.\n");
        std::string errors;
        const TProgramResult r = home.RunApart({lib, "/A-"}, errors);
        EXPECT_EQ(r.ExitCode, 3) << r.Output << errors;
        EXPECT_TRUE(Contains(errors, "Warning: 1 unit left out")) << errors;
        EXPECT_TRUE(Contains(errors, "\n  Wide.pas: ")) << errors;
        EXPECT_TRUE(Contains(errors, "; used by User\n")) << errors;
        EXPECT_FALSE(Contains(errors, "Not a unit")) << errors;
        EXPECT_FALSE(Contains(errors, "unit Wide, used by")) << errors;
    }
}

}  // namespace
}  // namespace orl::test
