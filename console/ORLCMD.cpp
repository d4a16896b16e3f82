// The console program: documents a project or a single source file.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "console/ConsoleRun.h"
#include "console/ConsoleSwitches.h"
#include "console/ConsoleUsage.h"
#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"

using namespace orl;

namespace {

int Run(const std::vector<std::string>& args) {
    InitializeConsoleFolders();
    const std::string banner = ConsoleBanner();
    if (args.empty()) {
        std::cout << banner << '\n';
        WriteConsoleUsage(std::cout);
        return ExitOk;
    }
    if (SameTextAscii(args[0], "-testError")) throw EOwnHandledError("Exception to test error handled by app itself");
    const TConsoleSwitches switches = ParseConsoleSwitches(args, &SetProcessPriority);
    if (!switches.Quiet) std::cout << banner << "\n\n";
    RunConsoleProject(args[0], switches, std::cout);
    return ExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return Run(args);
    } catch (const EOwnHandledError& e) {
        // Syntax errors of source and form files are handled errors too.
        std::cout << e.what() << std::endl;
        return ExitHandledError;
    } catch (const std::exception& e) {
        // Not one of the program's own reports (a file that cannot be
        // written, a broken form …): said all the same, with its own exit
        // code, instead of ending the program abnormally.
        std::cout << "Error: " << e.what() << std::endl;
        return ExitOtherError;
    } catch (...) {
        std::cout << "Error: unknown failure" << std::endl;
        return ExitOtherError;
    }
}
