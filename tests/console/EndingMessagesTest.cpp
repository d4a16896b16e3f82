// Every message that ends a run for what a source holds names the file and
// the row: a class never ended, a unit without its implementation part, a
// comment, a directive or a conditional never closed, a file in another
// encoding, units that use one another. Some named the module alone ("in
// U1 in U1"), and the encoding error dropped the row it had found.

#include <gtest/gtest.h>

#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

constexpr long long kTimeLimitMs = 60000;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

std::string Replaced(std::string Text, const std::string& What, const std::string& With) {
    for (std::size_t at = Text.find(What); at != std::string::npos; at = Text.find(What, at + With.size()))
        Text.replace(at, What.size(), With);
    return Text;
}

TEST(EndingMessagesTest, EachNamesTheFileAndTheRow) {
    const struct {
        const char* Name;
        const char* Unit;     // U1.pas, used by the program
        const char* Include;  // Inc.inc, when the unit includes it
        const char* Said;     // "@" stands for the sources' folder
        int ExitCode;
    } cases[] = {
        {"ClassNeverEnded", "unit U1;\ninterface\ntype T = class\n", nullptr,
         "Syntax error type #104 () at @/U1.pas row 3", 99},
        {"ClassEndedByTheFile", "unit U1;\ninterface\ntype T = class\n  end\n", nullptr,
         "Implementation expected at @/U1.pas row 4 in U1", 99},
        {"LineSeparators", "unit U1;\xE2\x80\xA8interface\xE2\x80\xA8implementation\xE2\x80\xA8end.\xE2\x80\xA8",
         nullptr, "Implementation expected at @/U1.pas row 1 in U1", 99},
        {"BraceCommentOpen", "unit U1;\ninterface\nimplementation\n{ never closed\nend.\n", nullptr,
         "Syntax error at row 4 in @/U1.pas", 99},
        {"ParenCommentOpen", "unit U1;\ninterface\nimplementation\n(* never closed\nend.\n", nullptr,
         "Syntax error at row 4 in @/U1.pas", 99},
        {"IncludeDirectiveOpen", "unit U1;\ninterface\nimplementation\n{$I Inc.inc\nend.\n", nullptr,
         "Syntax error at row 4 in @/U1.pas", 99},
        {"CommentOpenInInclude", "unit U1;\ninterface\n{$I Inc.inc}\nimplementation\nend.\n",
         "const A = 1;\n(* open\n", "Syntax error at row 2 in @/Inc.inc", 99},
        {"StringTypeAtTheEnd", "unit U1;\ninterface\ntype T = string\n", nullptr, "Syntax error at row 3 in @/U1.pas",
         99},
        {"ConditionalOpen", "unit U1;\ninterface\n{$IFDEF NEVER}\nconst A = 1;\nimplementation\nend.\n", nullptr,
         "$ENDIF directive missing for the conditional at row 3 in @/U1.pas", 99},
        {"EndifAlone", "unit U1;\ninterface\nimplementation\n{$ENDIF}\nend.\n", nullptr, "at row 4 in @/U1.pas", 99},
        {"OneWindows1252Byte", "\xEF\xBB\xBFunit U1;\ninterface\n// caf\xC3\xA9\nconst S = '\xE9';\nimplementation\nend.\n",
         nullptr, "An encoding error occurred in @/U1.pas at row 4.", 2},
        {"NoModule", "This is no Pascal.\n", nullptr, "Error loading module U1 from @/U1.pas at row 1.", 99},
        {"UnitsUsingEachOther", "unit U1;\ninterface\nuses U2;\nimplementation\nend.\n", nullptr,
         "Circular reference between @/U2.pas and @/U1.pas (@/U1.pas row 3 names U2)", 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TConsoleHome home;
        const std::string src = home.Root + "/src";
        WriteText(src + "/P.dpr", "program P;\nuses U1;\nbegin\nend.\n");
        WriteText(src + "/U1.pas", c.Unit);
        WriteText(src + "/U2.pas", "unit U2;\ninterface\nuses U1;\nimplementation\nend.\n");
        if (c.Include != nullptr) WriteText(src + "/Inc.inc", c.Include);
        const TProgramResult r = home.Run({src + "/P.dpr", "/Q"}, {}, kTimeLimitMs);
        EXPECT_EQ(r.ExitCode, c.ExitCode) << r.Output;
        const std::string first = r.Lines.empty() ? std::string() : r.Lines[0];
        EXPECT_TRUE(Contains(first, Replaced(c.Said, "@", src))) << first;
        // Said once, not with the module again.
        EXPECT_FALSE(Contains(first, "in U1 in U1")) << first;
    }
}

}  // namespace
}  // namespace orl::test
