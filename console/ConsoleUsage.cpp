/*
 * Builds the program's own texts: the banner, returned as a string without a line end, and the
 * usage, written straight to the given stream. The switches are listed by hand, so a change in
 * ParseConsoleSwitches needs one here too, while the compiler codes come from
 * WriteCompilerCodeTable.
 */
#include "console/ConsoleUsage.h"

#include "console/CompilerCodes.h"
#include "foundation/Virelan.AppInfo.h"

namespace orl {

std::string ConsoleBanner() {
    std::string copyright = GetLegalCopyright();
    // The first copyright sign is written out; the console may not show it.
    const size_t sign = copyright.find("\xC2\xA9");
    // The sign takes two bytes in UTF-8, hence the length 2; a text without it stays as it is.
    if (sign != std::string::npos) copyright.replace(sign, 2, "(c)");
    return GetProductName() + " (64-bits) version " + GetFileVersionText() + " " + copyright;
}

void WriteConsoleUsage(std::ostream& Out) {
    Out << "Options are read from ORL.INI.\n"
           "\n"
           "Syntax: ORLCMD projectpath|sourcepath [options]\n"
           "\n"
           "        /A+        Parse both source/form files\n"
           "        /A-        Parse source files only\n"
           "        /FA        Parse all files\n"
           "        /FR        Parse main file and directly used files\n"
           "        /FM        Parse main file only\n"
           "        /PRIO=flag Set process priority, see SetPriorityClass for possible values\n"
           "        /Q         Quiet mode\n"
           "\n";
    WriteCompilerCodeTable(Out, 8, 15);
    Out << "\n"
           "        /BUILD=x   Build configuration\n";
}

}  // namespace orl
