// The console program: documents a project or a single source file.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "console/ConsoleRun.h"
#include "console/ConsoleSwitches.h"
#include "console/ConsoleText.h"
#include "console/ConsoleUsage.h"
#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"
#include "foundation/ProcessHeap.h"

using namespace orl;

namespace {

// Freeing the model of a large run takes a good part of a second, and the
// process's end gives all its memory back at once: a finished run leaves it
// there, and the program ends without the destructors of static objects.
// Under the sanitizers everything is freed, for the leak check.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeaveRunToExit = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeaveRunToExit = false;
#else
constexpr bool kLeaveRunToExit = true;
#endif
#else
constexpr bool kLeaveRunToExit = true;
#endif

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
    if (!switches.Quiet) {
        std::cout << banner << "\n\n";
        for (const std::string& line : switches.Ignored) std::cout << line << '\n';
    }
    RunConsoleProject(args[0], switches, std::cout, {}, kLeaveRunToExit);
    if (kLeaveRunToExit) {
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(ExitOk);
    }
    return ExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    orl::ShareOneHeapAcrossThreads();
    // Every line printed, the error messages included, shows control
    // characters escaped; the stream gets its own buffer back before the
    // filter goes.
    struct TEscapedOutput {
        std::streambuf* Own = std::cout.rdbuf();
        TControlEscapingBuf Filter{Own};
        TEscapedOutput() { std::cout.rdbuf(&Filter); }
        ~TEscapedOutput() {
            std::cout.flush();
            std::cout.rdbuf(Own);
        }
    } escapedOutput;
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
