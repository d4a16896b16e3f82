// Whole runs of the console program over generated projects of growing size:
// the processor time of the run and of every process it waits for (the
// document workers, the old site's erase) and its peak memory, each size
// twice the one before, with the log-log slope between each two sizes. A run
// that costs in proportion to its input has slopes near 1.
//
//   bench_run_scaling [--runs N] [--cpu-limit S] [--program ORLCMD] [--sizes N,N,...] [--stop K] [shape ...]
//
// The shapes (all by default):
//   units     a program using N units of one routine each, each routine
//             called once from the main program (1,600 to 12,800)
//   missing   a program whose uses list names N units that are nowhere
//             (5,000 to 20,000), each tried under every unit scope
//   folders   a program of one line searched along N folders that do not
//             exist (5,000 to 20,000), each named in the warnings, the
//             status report and the export
//   lines     a program of N statements "x:=x+1;", each on a line of its
//             own (100,000 to 400,000)
//   line      the same N statements on one line (250,000 to 1,000,000)
//   overloads a program using N units that each declare an overload of one
//             procedure taking a record type of the unit's own, each called
//             once from the main program with a variable of that type (200
//             to 1,600)
//   hierarchy 100 units, each a chain of N classes in which every class
//             overrides the virtual method its parent added and adds one
//             (depth 8 to 64)
//   chains    N such units, each a chain of 64 classes (25 to 200): every
//             method's name is overridden in each chain
//   overriders 100 units, each a chain of N classes in which every class
//             overrides the root's virtual method and adds one of its own
//             (depth 8 to 64): the root's method has N overrides in each
//   resolutions a unit of N classes implementing one interface of eight
//             methods, each through eight method resolution clauses naming
//             methods of its own (1,000 to 8,000)
//   misfits   a unit of N overloads of one procedure, each taking a record
//             type of its own, called N times with records of N other types,
//             which no overload takes (1,000 to 8,000)
//   names     N assignments to N variables, all on one line (8,000 to 64,000)
//   dotted    one name of N+2 parts (V.N1.N2. ... .X) of no element, which
//             a listing may take for a unit's dotted name (1,600 to 12,800)
//   with      one with statement of N records, each field of each set in its
//             body (1,000 to 8,000)
//   terms     one statement X := A.F + A.F + ... of N terms on one line
//             (50,000 to 400,000)
//   selfsets  N statements A.F := A.F; on one line (25,000 to 200,000)
//   spread    N units of one routine each, each in a folder of its own,
//             documented by a folder run (ORLCMD <folder>; 1,000 to 8,000)
//   inpaths   a program naming N units with their files (U5 in
//             'd5/U5.pas'), each in a folder of its own that the run does
//             not search, each unit using the one before and calling its
//             routine (1,000 to 8,000)
//   inpathsinc the same, each unit including a file that none of those
//             folders holds (1,000 to 8,000)
//   enumeration a unit of one enumeration of N values (12,500 to 100,000)
//   fields    a unit of one class of N fields (12,500 to 100,000)
// Each run's address space is bounded at 4 GB (as by ulimit -v), so that a
// run whose memory grows without bound fails here rather than taking the
// machine's; the peak is also given per N (per unit, missing unit, folder,
// line or statement). With --runs N each size runs N times and the least processor time is kept;
// with --cpu-limit S a run is ended after S seconds of processor time (as by
// ulimit -t), for a build whose run would not end in a useful time; with
// --program another build's console program is run (a build before a change);
// with --sizes the shapes given run at those sizes instead of their own;
// with --stop K each size is run K times more, a SIGTERM sent to the program
// at K moments spread over the length of its run (1/(K+1), 2/(K+1), ... of
// its wall time), and the longest wall time from the signal to the
// program's end is given with the exits seen (a stop's latency).
// The projects are written into $TMPDIR/ortolane_bench_run_scaling, and the
// runs see a home folder of their own beside it (so that they use the
// default templates as the program installs them).

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ProcessFigures.h"

namespace {

namespace fs = std::filesystem;
using orl::bench::Now;

struct TShape {
    const char* Name;
    std::vector<int> Sizes;
};

// The source lines of the project being written.
long LinesWritten = 0;

void Write(const fs::path& Path, const std::string& Text) {
    LinesWritten += std::count(Text.begin(), Text.end(), '\n');
    std::ofstream out(Path, std::ios::binary);
    out << Text;
}

// The project of Shape at size N in Folder; its project file's path.
std::string MakeProject(const std::string& Shape, int N, const fs::path& Folder) {
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    LinesWritten = 0;
    std::string main = "program M;\n", search;
    if (Shape == "units") {
        main += "uses\n";
        for (int i = 0; i < N; ++i) {
            const std::string n = std::to_string(i);
            Write(Folder / ("U" + n + ".pas"), "unit U" + n + ";\ninterface\nprocedure P" + n +
                                                   ";\nimplementation\nprocedure P" + n + ";\nbegin\nend;\nend.\n");
            main += "  U" + n + (i + 1 < N ? ",\n" : ";\n");
        }
        main += "begin\n";
        for (int i = 0; i < N; ++i) main += "  P" + std::to_string(i) + ";\n";
        main += "end.\n";
    } else if (Shape == "overloads") {
        main += "uses\n";
        for (int i = 0; i < N; ++i) {
            const std::string n = std::to_string(i);
            Write(Folder / ("U" + n + ".pas"), "unit U" + n + ";\ninterface\ntype\n  TR" + n +
                                                   " = record X: Integer; end;\nprocedure P(const A: TR" + n +
                                                   "); overload;\nimplementation\nprocedure P(const A: TR" + n +
                                                   ");\nbegin\nend;\nend.\n");
            main += "  U" + n + (i + 1 < N ? ",\n" : ";\n");
        }
        main += "var\n";
        for (int i = 0; i < N; ++i) main += "  V" + std::to_string(i) + ": TR" + std::to_string(i) + ";\n";
        main += "begin\n";
        for (int i = 0; i < N; ++i) main += "  P(V" + std::to_string(i) + ");\n";
        main += "end.\n";
    } else if (Shape == "hierarchy" || Shape == "chains") {
        const int chains = Shape == "chains" ? N : 100;
        const int depth = Shape == "chains" ? 64 : N;
        main += "uses\n";
        for (int c = 0; c < chains; ++c) {
            const std::string u = "H" + std::to_string(c);
            const auto cls = [&](int K) { return "T" + u + "C" + std::to_string(K); };
            std::string unit = "unit " + u + ";\ninterface\ntype\n";
            for (int k = 0; k < depth; ++k) {
                unit += "  " + cls(k) + " = class" + (k > 0 ? "(" + cls(k - 1) + ")" : "") + "\n  public\n";
                if (k > 0) unit += "    procedure M" + std::to_string(k - 1) + "; override;\n";
                unit += "    procedure M" + std::to_string(k) + "; virtual;\n  end;\n";
            }
            unit += "implementation\n";
            for (int k = 0; k < depth; ++k) {
                if (k > 0) unit += "procedure " + cls(k) + ".M" + std::to_string(k - 1) + ";\nbegin\n  inherited;\nend;\n";
                unit += "procedure " + cls(k) + ".M" + std::to_string(k) + ";\nbegin\nend;\n";
            }
            Write(Folder / (u + ".pas"), unit + "end.\n");
            main += "  " + u + (c + 1 < chains ? ",\n" : ";\n");
        }
        main += "begin\nend.\n";
    } else if (Shape == "overriders") {
        main += "uses\n";
        for (int c = 0; c < 100; ++c) {
            const std::string u = "H" + std::to_string(c);
            const auto cls = [&](int K) { return "T" + u + "C" + std::to_string(K); };
            std::string unit = "unit " + u + ";\ninterface\ntype\n";
            for (int k = 0; k < N; ++k) {
                unit += "  " + cls(k) + " = class" + (k > 0 ? "(" + cls(k - 1) + ")" : "") + "\n  public\n";
                unit += k > 0 ? "    procedure M0; override;\n    procedure M" + std::to_string(k) + "; virtual;\n"
                              : "    procedure M0; virtual;\n";
                unit += "  end;\n";
            }
            unit += "implementation\n";
            for (int k = 0; k < N; ++k) {
                unit += "procedure " + cls(k) + ".M0;\nbegin\n" + (k > 0 ? "  inherited;\n" : "") + "end;\n";
                if (k > 0) unit += "procedure " + cls(k) + ".M" + std::to_string(k) + ";\nbegin\nend;\n";
            }
            Write(Folder / (u + ".pas"), unit + "end.\n");
            main += "  " + u + (c + 1 < 100 ? ",\n" : ";\n");
        }
        main += "begin\nend.\n";
    } else if (Shape == "resolutions" || Shape == "misfits") {
        std::string unit = "unit MU;\ninterface\ntype\n";
        if (Shape == "resolutions") {
            // Eight methods of the interface, each named by a clause of
            // every class.
            constexpr int methods = 8;
            unit += "  IX = interface\n";
            for (int m = 0; m < methods; ++m) unit += "    function M" + std::to_string(m) + ": Integer;\n";
            unit += "  end;\n";
            for (int i = 0; i < N; ++i) {
                unit += "  TC" + std::to_string(i) + " = class(TInterfacedObject, IX)\n";
                for (int m = 0; m < methods; ++m)
                    unit += "    function IX.M" + std::to_string(m) + " = N" + std::to_string(m) + ";\n";
                for (int m = 0; m < methods; ++m) unit += "    function N" + std::to_string(m) + ": Integer;\n";
                unit += "  end;\n";
            }
            unit += "implementation\n";
            for (int i = 0; i < N; ++i)
                for (int m = 0; m < methods; ++m)
                    unit += "function TC" + std::to_string(i) + ".N" + std::to_string(m) + ": Integer;\nbegin\n  Result := " +
                            std::to_string(m) + ";\nend;\n";
        } else {
            for (int i = 0; i < N; ++i) unit += "  TR" + std::to_string(i) + " = record X: Integer; end;\n";
            for (int i = 0; i < N; ++i) unit += "  TQ" + std::to_string(i) + " = record X: Integer; end;\n";
            for (int i = 0; i < N; ++i) unit += "procedure P(const A: TR" + std::to_string(i) + "); overload;\n";
            unit += "implementation\n";
            for (int i = 0; i < N; ++i) unit += "procedure P(const A: TR" + std::to_string(i) + ");\nbegin\nend;\n";
            unit += "var\n";
            for (int i = 0; i < N; ++i) unit += "  Q" + std::to_string(i) + ": TQ" + std::to_string(i) + ";\n";
            // In routines of 100 calls each: what is timed is the choice, not
            // a routine's list of the routines it calls.
            for (int i = 0; i < N; ++i) {
                if (i % 100 == 0) unit += std::string(i > 0 ? "end;\n" : "") + "procedure Run" + std::to_string(i) + ";\nbegin\n";
                unit += "  P(Q" + std::to_string(i) + ");\n";
            }
            unit += "end;\n";
        }
        Write(Folder / "MU.pas", unit + "end.\n");
        main += "uses\n  MU;\nbegin\nend.\n";
    } else if (Shape == "names" || Shape == "dotted" || Shape == "with" || Shape == "terms" || Shape == "selfsets") {
        std::string text;
        text.reserve(static_cast<std::size_t>(N) * 24 + 256);
        if (Shape == "names") {
            text += "var\n";
            for (int i = 0; i < N; ++i) text += "  A" + std::to_string(i) + ": Integer;\n";
            text += "begin\n ";
            for (int i = 0; i < N; ++i) text += " A" + std::to_string(i) + " := " + std::to_string(i) + ";";
        } else if (Shape == "dotted") {
            text += "var\n  Y: Integer;\nbegin\n  Y := V";
            for (int i = 1; i <= N; ++i) text += ".N" + std::to_string(i);
            text += ".X;";
        } else if (Shape == "with") {
            text += "type\n";
            for (int i = 0; i < N; ++i) text += "  TR" + std::to_string(i) + " = record F" + std::to_string(i) + ": Integer; end;\n";
            text += "var\n";
            for (int i = 0; i < N; ++i) text += "  V" + std::to_string(i) + ": TR" + std::to_string(i) + ";\n";
            text += "begin\n  with V0";
            for (int i = 1; i < N; ++i) text += ", V" + std::to_string(i);
            text += " do\n  begin\n";
            for (int i = 0; i < N; ++i) text += "    F" + std::to_string(i) + " := " + std::to_string(i) + ";\n";
            text += "  end;";
        } else {
            text += "type\n  TA = class F: Integer; end;\nvar\n  A: TA;\n  X: Integer;\nbegin\n  ";
            if (Shape == "terms") {
                text += "X := A.F";
                for (int i = 1; i < N; ++i) text += " + A.F";
                text += ";";
            } else {
                for (int i = 0; i < N; ++i) text += "A.F := A.F; ";
            }
        }
        main += text + "\nend.\n";
    } else if (Shape == "enumeration" || Shape == "fields") {
        std::string unit = "unit MU;\ninterface\ntype\n";
        unit.reserve(static_cast<std::size_t>(N) * 16 + 64);
        if (Shape == "enumeration") {
            unit += "  TE = (";
            for (int i = 0; i < N; ++i) unit += (i > 0 ? ",\n    E" : "E") + std::to_string(i);
            unit += ");\n";
        } else {
            unit += "  TC = class\n";
            for (int i = 0; i < N; ++i) unit += "    F" + std::to_string(i) + ": Integer;\n";
            unit += "  end;\n";
        }
        Write(Folder / "MU.pas", unit + "implementation\nend.\n");
        main += "uses\n  MU;\nbegin\nend.\n";
    } else if (Shape == "spread") {
        // A folder run: the folder itself is what the program is given.
        const fs::path library = Folder / "lib";
        for (int i = 0; i < N; ++i) {
            const std::string n = std::to_string(i);
            const fs::path dir = library / ("d" + n);
            fs::create_directories(dir);
            Write(dir / ("U" + n + ".pas"), "unit U" + n + ";\ninterface\nprocedure P" + n +
                                                ";\nimplementation\nprocedure P" + n + ";\nbegin\nend;\nend.\n");
        }
        return library.string();
    } else if (Shape == "inpaths" || Shape == "inpathsinc") {
        const std::string include = Shape == "inpathsinc" ? "{$I nowhere.inc}\n" : "";
        main += "uses\n";
        for (int i = 0; i < N; ++i) {
            const std::string n = std::to_string(i), before = std::to_string(i - 1);
            std::string unit = "unit U" + n + ";\ninterface\n" + (i > 0 ? "uses U" + before + ";\n" : "") +
                               include + "procedure P" + n + ";\nimplementation\nprocedure P" + n + ";\nbegin\n" +
                               (i > 0 ? "  P" + before + ";\n" : "") + "end;\nend.\n";
            fs::create_directories(Folder / ("d" + n));
            Write(Folder / ("d" + n) / ("U" + n + ".pas"), unit);
            main += "  U" + n + " in 'd" + n + "/U" + n + ".pas'" + (i + 1 < N ? ",\n" : ";\n");
        }
        main += "begin\n  P" + std::to_string(N - 1) + ";\nend.\n";
    } else if (Shape == "missing") {
        main += "uses\n";
        for (int i = 0; i < N; ++i) main += "  X" + std::to_string(i) + (i + 1 < N ? ",\n" : ";\n");
        main += "begin\nend.\n";
    } else if (Shape == "lines" || Shape == "line") {
        const std::string statement = Shape == "lines" ? "x:=x+1;\n" : "x:=x+1;";
        main += "var x: Integer;\nbegin\n";
        main.reserve(main.size() + statement.size() * static_cast<std::size_t>(N) + 8);
        for (int i = 0; i < N; ++i) main += statement;
        main += "\nend.\n";
    } else {
        main += "begin\nend.\n";
        for (int i = 0; i < N; ++i) search += (i > 0 ? ";" : "") + (Folder / "none" / std::to_string(i)).string();
    }
    Write(Folder / "M.dpr", main);
    const fs::path project = Folder / "M.orp";
    // A target with unit scopes: every missing name is tried under each.
    Write(project, "[General]\nOutputRootDir=" + (Folder / "out").string() +
                       "\nCreateChmProjectFiles=0\nCompileChmProject=0\n[Parser]\nCompiler=118\n[Project]\nPath=M.dpr\n"
                       "SearchDirs=" + search + "\n");
    return project.string();
}

struct TFigures {
    double Seconds = 0;      // processor time, user and system, of the run and its waited-for processes
    long PeakKB = 0;         // the largest resident set among them
    int Exit = -1;
    double Wall = 0;         // wall time from the start to the end
    double StopSeconds = -1; // wall time from the SIGTERM to the end; -1 when it ended before the signal
};

// A run of Program over Project; with StopAfter >= 0 a SIGTERM is sent to it
// that many seconds after its start, unless it has ended by then.
TFigures RunConsole(const char* Program, const std::string& Project, int CpuLimit, const fs::path& Home,
                    double StopAfter = -1) {
    TFigures f;
    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        ::setenv("HOME", Home.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DOCUMENTS_DIR");
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        const rlim_t bound = rlim_t{4} << 30;
        const struct rlimit space {bound, bound};
        ::setrlimit(RLIMIT_AS, &space);
        if (CpuLimit > 0) {
            const struct rlimit cpu {static_cast<rlim_t>(CpuLimit), static_cast<rlim_t>(CpuLimit)};
            ::setrlimit(RLIMIT_CPU, &cpu);
        }
        ::execl(Program, Program, Project.c_str(), "/Q", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (child < 0) return f;
    pid_t ended = 0;
    if (StopAfter >= 0) {
        while ((ended = ::wait4(child, &status, WNOHANG, &usage)) == 0 && Now() - start < StopAfter)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (ended == 0) {
            const double sent = Now();
            ::kill(child, SIGTERM);
            ended = ::wait4(child, &status, 0, &usage);
            f.StopSeconds = Now() - sent;
        }
    } else {
        ended = ::wait4(child, &status, 0, &usage);
    }
    f.Wall = Now() - start;
    if (ended != child) return f;
    f.Seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                usage.ru_stime.tv_usec / 1e6;
    f.PeakKB = usage.ru_maxrss;
    f.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 1, cpuLimit = 0, stops = 0;
    std::vector<int> sizes;  // in place of each shape's own
    const char* program = ORTOLANE_ORLCMD;
    std::vector<TShape> shapes;
    const std::vector<TShape> all = {{"units", {1600, 3200, 6400, 12800}},
                                     {"missing", {5000, 10000, 20000}},
                                     {"folders", {5000, 10000, 20000}},
                                     {"lines", {100000, 200000, 400000}},
                                     {"line", {250000, 500000, 1000000}},
                                     {"overloads", {200, 400, 800, 1600}},
                                     {"hierarchy", {8, 16, 32, 64}},
                                     {"chains", {25, 50, 100, 200}},
                                     {"overriders", {8, 16, 32, 64}},
                                     {"resolutions", {1000, 2000, 4000, 8000}},
                                     {"misfits", {1000, 2000, 4000, 8000}},
                                     {"names", {8000, 16000, 32000, 64000}},
                                     {"dotted", {1600, 3200, 6400, 12800}},
                                     {"with", {1000, 2000, 4000, 8000}},
                                     {"terms", {50000, 100000, 200000, 400000}},
                                     {"selfsets", {25000, 50000, 100000, 200000}},
                                     {"spread", {1000, 2000, 4000, 8000}},
                                     {"inpaths", {1000, 2000, 4000, 8000}},
                                     {"inpathsinc", {1000, 2000, 4000, 8000}},
                                     {"enumeration", {12500, 25000, 50000, 100000}},
                                     {"fields", {12500, 25000, 50000, 100000}}};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
            program = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) {
            sizes.clear();
            for (const char* at = argv[++i]; *at != 0;) {
                char* end = nullptr;
                const long n = std::strtol(at, &end, 10);
                if (end == at) break;
                if (n > 0) sizes.push_back(static_cast<int>(n));
                at = *end == ',' ? end + 1 : end;
            }
            continue;
        }
        if (std::strcmp(argv[i], "--stop") == 0 && i + 1 < argc) {
            stops = std::max(0, std::atoi(argv[++i]));
            continue;
        }
        if (std::strcmp(argv[i], "--cpu-limit") == 0 && i + 1 < argc) {
            cpuLimit = std::max(0, std::atoi(argv[++i]));
            continue;
        }
        bool known = false;
        for (const TShape& s : all)
            if (s.Name == std::string(argv[i])) {
                shapes.push_back(s);
                known = true;
            }
        if (!known) {
            std::fprintf(stderr, "usage: bench_run_scaling [--runs N] [--cpu-limit S] [--program ORLCMD] [--sizes N,N,...] [--stop K]\n"
                                 "  [units|missing|folders|lines|line|overloads|hierarchy|chains|overriders|resolutions|\n"
                                 "   misfits|names|dotted|with|terms|selfsets|spread|inpaths|inpathsinc|enumeration|fields ...]\n");
            return 2;
        }
    }
    if (shapes.empty()) shapes = all;
    if (!sizes.empty())
        for (TShape& s : shapes) s.Sizes = sizes;
    const char* tmp = std::getenv("TMPDIR");
    const fs::path root = fs::path(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") / "ortolane_bench_run_scaling";
    // A home of the runs' own: they use the default templates as the
    // program run installs them (the leaner tree is for those alone), not
    // an older set the user's documents folder may hold.
    const fs::path home = fs::path(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") / "ortolane_bench_run_scaling_home";
    fs::remove_all(home);
    fs::create_directories(home);
    int failed = 0;
    for (const TShape& s : shapes) {
        std::printf("%s\n%10s %12s %12s %12s %12s %8s%s\n", s.Name, "N", "cpu s", "peak MB", "peak KB/N", "KB/line",
                    "slope", stops > 0 ? "   wall s  stops  stop s  exits" : "");
        double lastN = 0, lastSeconds = 0;
        for (const int n : s.Sizes) {
            const std::string project = MakeProject(s.Name, n, root / (std::string(s.Name) + std::to_string(n)));
            const double lines = static_cast<double>(std::max(LinesWritten, 1L));
            TFigures best;
            for (int r = 0; r < runs; ++r) {
                const TFigures f = RunConsole(program, project, cpuLimit, home);
                if (f.Exit != 0) {
                    std::fprintf(stderr, "%s %d: exit %d\n", s.Name, n, f.Exit);
                    ++failed;
                }
                if (r == 0 || f.Seconds < best.Seconds) best = f;
            }
            char slope[16] = "";
            if (lastN > 0 && lastSeconds > 0 && best.Seconds > 0)
                std::snprintf(slope, sizeof slope, "%.2f", std::log(best.Seconds / lastSeconds) / std::log(n / lastN));
            std::printf("%10d %12.2f %12.1f %12.2f %12.2f %8s", n, best.Seconds, best.PeakKB / 1024.0,
                        static_cast<double>(best.PeakKB) / n, static_cast<double>(best.PeakKB) / lines, slope);
            if (stops > 0) {
                // The signal at moments spread over the run's wall time; the
                // longest time from it to the end, and the exits it gave.
                int sent = 0;
                double longest = 0;
                std::string exits;
                for (int k = 1; k <= stops; ++k) {
                    const TFigures f = RunConsole(program, project, cpuLimit, home, best.Wall * k / (stops + 1));
                    if (f.StopSeconds < 0) continue;
                    ++sent;
                    longest = std::max(longest, f.StopSeconds);
                    const std::string e = std::to_string(f.Exit);
                    if (exits.find(e) == std::string::npos) exits += (exits.empty() ? "" : ",") + e;
                }
                std::printf(" %8.2f %6d %7.2f  %s", best.Wall, sent, longest, exits.c_str());
            }
            std::printf("\n");
            std::fflush(stdout);
            lastN = n;
            lastSeconds = best.Seconds;
        }
        fs::remove_all(root);
    }
    fs::remove_all(home);
    return failed == 0 ? 0 : 1;
}
