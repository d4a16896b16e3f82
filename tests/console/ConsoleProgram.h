#pragma once
// Runs the built console program in a home folder of its own (settings,
// documents and output all below it) and returns what it printed.

#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.ShellCommand.h"
#include "tests/MarkListing.h"
#include "tests/StartedProgram.h"

namespace orl::test {

using orl::testing::MarkListing;

// The lines the sample project's run reads: every line of every source file,
// include files once per inclusion (the analysis tests count them file by file).
inline constexpr int kSampleLines = 239;

inline const std::string kSampleDir = std::string(ORTOLANE_SOURCE_DIR) + "/tests/fixtures/analysis/sample";

// Writes Text to Path, making its folder first.
inline void WriteText(const std::string& Path, const std::string& Text) {
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
    std::ofstream(Path, std::ios::binary) << Text;
}

// Makes Folder a site of the program's own, as a run leaves it: its mark
// lists Paths (a folder's with a trailing "/") and names the site Site (an
// earlier version's names none).
inline void MarkAsSite(const std::string& Folder, const std::vector<std::string>& Paths,
                       const std::string& Site = {}) {
    std::string text = Site.empty() ? "Ortolane site 1\nMade by Ortolane\n"
                                    : "Ortolane site 1\nMade by Ortolane (ORLCMD or ORL) for the site " + Site +
                                          ": its runs erase the files listed below, and nothing else.\n";
    for (const std::string& p : Paths) text += p + "\n";
    WriteText(Folder + "/_Ortolane.site", text);
}

// The export's record of the element named Name, up to the next record.
inline std::string ExportRecordOf(const std::string& Xml, const std::string& Name) {
    const std::size_t at = Xml.find("<Name>" + Name + "</Name>");
    if (at == std::string::npos) return {};
    const std::size_t end = Xml.find("<Item kind=", at);
    return Xml.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

struct TProgramResult {
    int ExitCode = -1;
    std::string Output;
    std::vector<std::string> Lines;
};

class TConsoleHome {
public:
    TConsoleHome() {
        char pattern[] = "/tmp/orlcmd-home-XXXXXX";
        Root = mkdtemp(pattern);
    }
    ~TConsoleHome() {
        std::error_code ec;
        std::filesystem::remove_all(Root, ec);
    }
    std::string Documents() const { return Root + "/Documents"; }
    std::string OutputRoot() const { return Documents() + "/Ortolane/Projects/Output"; }
    std::string Settings() const { return Root + "/.config/Virelan/Ortolane/orl.ini"; }

    // With a time limit, a program still running then is killed (exit code
    // 128 + 9), so a run that would wait forever fails its test instead.
    TProgramResult Run(const std::vector<std::string>& Args, const std::string& Dir = {},
                       long long TimeLimitMs = 0) const {
        setenv("HOME", Root.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DOCUMENTS_DIR");
        // Dates in one known form: the C locale's.
        unsetenv("LC_ALL");
        setenv("LC_TIME", "C", 1);
        const std::string out = Root + "/.stdout";
        TProgramResult r;
        ExecuteAndWait(ORTOLANE_ORLCMD, Dir, Args, out, r.ExitCode, TimeLimitMs);
        r.Output = ReadFileBytes(out);
        size_t start = 0;
        while (start < r.Output.size()) {
            size_t end = r.Output.find('\n', start);
            if (end == std::string::npos) end = r.Output.size();
            r.Lines.push_back(r.Output.substr(start, end - start));
            start = end + 1;
        }
        return r;
    }

    // The same run with standard output and standard error apart, the
    // program started as a shell starts it.
    TProgramResult RunApart(const std::vector<std::string>& Args, std::string& Errors) const {
        setenv("HOME", Root.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DOCUMENTS_DIR");
        const std::string out = Root + "/.stdout", err = Root + "/.stderr";
        TProgramResult r;
        const int status = WaitForProgram(StartProgram(ORTOLANE_ORLCMD, Args, out, err));
        r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.Output = ReadFileBytes(out);
        Errors = ReadFileBytes(err);
        return r;
    }

    std::string Root;
};

// While it lives, the processes the program's runs leave behind (document
// workers, an eraser) become this process's children, so that a test can
// wait for them; on leaving it waits for every one still going.
struct TChildReaper {
    TChildReaper() { Adopting = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0; }
    ~TChildReaper() {
        (void)::prctl(PR_SET_CHILD_SUBREAPER, 0);
        WaitForAll();
    }
    TChildReaper(const TChildReaper&) = delete;
    TChildReaper& operator=(const TChildReaper&) = delete;
    // Every child of this process, and every orphan of theirs, ended.
    static void WaitForAll() {
        while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }
    }
    bool Adopting = false;
};

}  // namespace orl::test
