// Declarations a target refuses are syntax errors of the run, naming file
// and row: an exports entry that gives its index after its name, and the
// event accessors add and remove outside the .NET targets.

#include <gtest/gtest.h>

#include <string>

#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

// Writes small Pascal sources into a temporary home, runs the console program on them and checks
// the exit code and the start of the output. The first test puts one exports entry at a time into
// this library; the second keeps its sources and changes only the target switch. A refused source
// must end with 99 and name its file and row. The entry stands on the ninth line here, hence "row
// 9" below.
const char* const kLibrary =
    "library L;\n"
    "\n"
    "function Foo: Integer;\n"
    "begin\n"
    "  Result := 0;\n"
    "end;\n"
    "\n"
    "exports\n"
    "  Foo %s;\n"
    "\n"
    "begin\n"
    "end.\n";

std::string LibraryWith(const std::string& Entry) {
    std::string text = kLibrary;
    // Plain text replacement, not printf formatting: the first "%s" gives way to the entry, and a
    // text without one would make replace throw.
    text.replace(text.find("%s"), 2, Entry);
    return text;
}

TEST(ExportsEntries, AnIndexAfterTheNameIsSyntaxError25) {
    TConsoleHome home;
    const struct {
        const char* Entry;
        int ErrorType;  // 0: the run goes through
    } cases[] = {
        {"name 'x' index 1", 25},
        {"name 'x' + 'y' index 1", 25},
        {"index 1 name 'x'", 0},
        {"index 1 name 'x' resident", 0},
        {"resident name 'x'", 26},
    };
    for (const auto& c : cases) {
        // The loop variable is a reference, so its address minus the array's start is the case's
        // index: folders 0 to 4, one per case.
        const std::string dir = home.Root + "/src/" + std::to_string(&c - cases);
        WriteText(dir + "/L.dpr", LibraryWith(c.Entry));
        const TProgramResult r = home.Run({dir + "/L.dpr", "/Q"});
        if (c.ErrorType == 0) {
            EXPECT_EQ(r.ExitCode, 0) << c.Entry << "\n" << r.Output;
            continue;
        }
        EXPECT_EQ(r.ExitCode, 99) << c.Entry << "\n" << r.Output;
        // rfind from position 0 matches only at the very start. The space after the number keeps
        // "#25 " from matching a longer number such as 250.
        EXPECT_EQ(r.Output.rfind("Syntax error type #" + std::to_string(c.ErrorType) + " ", 0), 0u)
            << c.Entry << "\n" << r.Output;
        EXPECT_NE(r.Output.find("L.dpr row 9"), std::string::npos) << c.Entry << "\n" << r.Output;
    }
}

// The property with the accessors must stay on the twelfth line, which the refused targets are
// expected to report. The error is named in this unit, though the run is given App.dpr.
const char* const kButtonUnit =
    "unit Buttons;\n"
    "\n"
    "interface\n"
    "\n"
    "type\n"
    "  TNotifyEvent = procedure(Sender: TObject) of object;\n"
    "  TButton = class\n"
    "  private\n"
    "    procedure AddClick(E: TNotifyEvent);\n"
    "    procedure RemoveClick(E: TNotifyEvent);\n"
    "  public\n"
    "    property OnClick: TNotifyEvent add AddClick remove RemoveClick;\n"
    "  end;\n"
    "\n"
    "implementation\n"
    "\n"
    "procedure TButton.AddClick(E: TNotifyEvent);\n"
    "begin\n"
    "end;\n"
    "\n"
    "procedure TButton.RemoveClick(E: TNotifyEvent);\n"
    "begin\n"
    "end;\n"
    "\n"
    "end.\n";

TEST(EventAccessors, AreAcceptedOnDotNetOnlyAndSyntaxError5Elsewhere) {
    TConsoleHome home;
    const std::string dir = home.Root + "/src/events";
    WriteText(dir + "/App.dpr", "program App;\nuses Buttons;\nbegin\nend.\n");
    WriteText(dir + "/Buttons.pas", kButtonUnit);
    const struct {
        const char* Target;
        bool Accepted;
    } cases[] = {{"/CD11N", true}, {"/CD8", true}, {"/CD11W", false}, {"/CD7", false}, {"/CD12W", false}};
    for (const auto& c : cases) {
        const TProgramResult r = home.Run({dir + "/App.dpr", c.Target, "/Q"});
        if (c.Accepted) {
            EXPECT_EQ(r.ExitCode, 0) << c.Target << "\n" << r.Output;
            continue;
        }
        EXPECT_EQ(r.ExitCode, 99) << c.Target << "\n" << r.Output;
        EXPECT_EQ(r.Output.rfind("Syntax error type #5 ", 0), 0u) << c.Target << "\n" << r.Output;
        EXPECT_NE(r.Output.find("Buttons.pas row 12"), std::string::npos) << c.Target << "\n" << r.Output;
    }
}

}  // namespace
}  // namespace orl::test
