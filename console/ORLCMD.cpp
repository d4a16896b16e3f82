// The console program: documents a project or a single source file.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "console/ConsoleOutput.h"
#include "console/ConsoleRun.h"
#include "console/ConsoleSignals.h"
#include "console/ConsoleSwitches.h"
#include "console/ConsoleText.h"
#include "console/ConsoleUsage.h"
#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"
#include "foundation/OutOfMemory.h"
#include "foundation/ProcessHeap.h"
#include "foundation/StackLimit.h"
#include "foundation/StandardDescriptors.h"
#include "foundation/Virelan.FolderUtils.h"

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

// The exit code of a program that ended with Code: 128 + the signal's
// number once a stop signal came, whatever the run did after it.
int ExitCodeAfter(int Code) {
    const int signal = StopSignal();
    if (signal == 0) return Code;
    std::cerr << "Stopped by " << StopSignalName(signal) << std::endl;
    return 128 + signal;
}

bool IsOneOf(const std::string& Arg, std::initializer_list<const char*> Names) {
    for (const char* name : Names)
        if (Arg == name) return true;
    return false;
}

int Run(const std::vector<std::string>& args) {
    InitializeConsoleFolders();
    const std::string banner = ConsoleBanner();
    // The usual requests of a command line are no file names.
    const bool help = !args.empty() && std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return IsOneOf(a, {"--help", "-h", "-?"});
    });
    if (args.empty() || help) {
        std::cout << banner << '\n';
        WriteConsoleUsage(std::cout);
        return ExitOk;
    }
    if (std::find(args.begin(), args.end(), "--version") != args.end()) {
        std::cout << banner << '\n';
        return ExitOk;
    }
    if (SameTextAscii(args[0], "-testError")) throw EOwnHandledError("Exception to test error handled by app itself");
    const TConsoleSwitches switches = ParseConsoleSwitches(args, &SetProcessPriority);
    if (!switches.Quiet) {
        std::cout << banner << "\n\n";
        for (const std::string& line : switches.Ignored) std::cerr << line << '\n';
    }
    const int done = RunConsoleProject(args[0], switches, std::cout, {}, kLeaveRunToExit, nullptr, &std::cerr);
    if (kLeaveRunToExit) {
        const int code = ExitCodeAfter(done);
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return ExitCodeAfter(done);
}

}  // namespace

int main(int argc, char** argv) {
    orl::OpenClosedStandardDescriptors();
    orl::SayOutOfMemoryAtTermination(orl::ExitOtherError);
    orl::MakeHomeAbsolute();
    if (const std::string said = orl::RaiseStackLimit(); !said.empty()) {
        std::cerr << said << std::endl;
        return orl::ExitOtherError;
    }
    orl::ShareOneHeapAcrossThreads();
    InstallStopSignals();
    // A reader of the output that goes away (ORLCMD … | head) ends no run
    // half-way, its staging folder and lock left behind: the output is lost,
    // the run goes on.
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit (ulimit -f) makes a write fail with EFBIG, which
    // names the file and ends the run as a full disk does, instead of ending
    // the process at once with its lock and staging folder left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // Every line printed, the error messages included, shows control
    // characters escaped; each stream gets its own buffer back before its
    // filter goes. The progress and the usage go to standard output, errors
    // and warnings to standard error (which flushes standard output first).
    // Neither waits for a reader that does not read once a stop came.
    struct TEscapedOutput {
        std::ostream& Stream;
        std::streambuf* Own = Stream.rdbuf();
        TConsoleOutputBuf Raw;
        TControlEscapingBuf Filter{&Raw};
        TEscapedOutput(std::ostream& S, int Fd) : Stream(S), Raw(Fd, StopAsked()) { Stream.rdbuf(&Filter); }
        ~TEscapedOutput() {
            Stream.flush();
            Stream.rdbuf(Own);
        }
    } escapedOutput{std::cout, 1}, escapedErrors{std::cerr, 2};
    std::vector<std::string> args(argv + 1, argv + argc);
    // A run a stop signal ended says so in place of the failure it caused.
    const auto failed = [](const std::string& Message, int Code) {
        if (StopSignal() == 0) std::cerr << Message << std::endl;
        const int code = ExitCodeAfter(Code);
        // As a finished run ends: without the destructors of static objects
        // (the model's pools), which a stopped run would otherwise spend
        // seconds in.
        if (kLeaveRunToExit) {
            std::cout.flush();
            std::cerr.flush();
            std::fflush(nullptr);
            std::_Exit(code);
        }
        return code;
    };
    try {
        return Run(args);
    } catch (const EOwnHandledError& e) {
        // Syntax errors of source and form files are handled errors too.
        return failed(e.what(), ExitHandledError);
    } catch (const std::bad_alloc&) {
        // Where memory ran out is said where it is known (the file being
        // read or parsed); here only that it did.
        return failed(OutOfMemoryMessage({}), ExitOtherError);
    } catch (const std::system_error& e) {
        // A thread the system would not start: for want of memory (its
        // stack, under ulimit -v) or of room under the user's limit of
        // processes and threads (ulimit -u).
        if (e.code() == std::errc::resource_unavailable_try_again)
            return failed(ThreadNotStartedMessage(), ExitOtherError);
        return failed(std::string("Error: ") + e.what(), ExitOtherError);
    } catch (const std::exception& e) {
        // Not one of the program's own reports (a file that cannot be
        // written, a broken form …): said all the same, with its own exit
        // code, instead of ending the program abnormally.
        return failed(std::string("Error: ") + e.what(), ExitOtherError);
    } catch (...) {
        return failed("Error: unknown failure", ExitOtherError);
    }
}
