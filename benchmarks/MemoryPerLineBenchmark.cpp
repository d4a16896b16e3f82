// Peak memory per source line of whole runs of the console program: over
// generated programs of one shape of line each, and over libraries given
// by their project files.
//
//   bench_memory_per_line [--lines N] [--no-limit] [--program ORLCMD] [--library P.orp ...] [shape ...]
//
// The shapes (all by default), each a program of about N lines (200,000):
//   statements  "x:=x+1;", each on a line of its own
//   branches    one case statement of N branches "i: x := i + 1;"
//   overloads   N/4 overloads of one procedure, each taking a record type of
//               its own (a line), declared and implemented on a line each,
//               and each called once with a variable of its record type
//   variables   N/2 variables, each declared on a line and assigned on one
//   line        N statements "x:=x+1;" all on one line, at N, 2N and 4N
//               statements (the peak per statement and the slopes of
//               processor time and peak between sizes: 1 is linear)
//   units       a program using N/11 units of nine lines each (one
//               routine), none using another, each routine called once:
//               the cost of a unit itself (--lines 70400: 6,400 units)
//   includes    800 units, each using the one before in its interface and
//               each including the same 4,000-line include file of
//               conditional defines and comments (as a library's settings
//               file is), beside the same chain without the include and
//               the chain with each unit defining a symbol of its own
//               before the include (each reaches it in a state of its own,
//               so no unit takes another's pass over it): a chain of
//               interface uses keeps every unit's parse open at once
//   versions    200 and 400 units of ten lines, each including one settings
//               file that includes a 2,000-line file of conditional defines
//               and, each under an {$IFDEF} of a symbol never defined, 30
//               small files of a 160-line comment header and one define (a
//               file per compiler version, as large component libraries
//               lay out their settings): more files than the include cache
//               keeps, each read again at every inclusion
//   absent      a program whose uses list names 12,800 and 51,200 units
//               that are nowhere, per unit and between the two sizes
//   overriders  units of a line of 16, 32 and 64 classes each (as many as
//               make N lines), every class overriding the virtual method of
//               each level above it and adding one: a method of the root is
//               overridden in every class, so that the lists of overriding
//               methods grow as the square of the code
// A library's lines are those of its project's main file and of every
// ".pas", ".inc" and ".dpr" file in its search folders, each counted once
// (its distinct lines). Each run's address space is bounded at 4 GB (as by
// ulimit -v), so that a run whose memory grows without bound fails here
// rather than taking the machine's; with --no-limit it is not bounded.
// --program runs another build's console program (a build before a change)
// over the same projects. The
// run's whole memory ("run Pss") is the largest sum, read every 2 ms, of
// the proportional set sizes of the run's processes: the pages a document
// worker still shares with the main process count once, those it copied or
// made count for it. The peak is the largest resident set of
// the run and of the processes it waits for (the document workers, which
// see the main process's memory as it was when they were forked): the
// larger of the kernel's figure for them (ru_maxrss, given beside it) and
// the largest each was seen at, read every 2 ms. The kernel's misses a
// peak the heap gave back with malloc_trim(3), whose pages leave without
// the high-water mark being brought up to date. The main process's own
// peak, read so, is given beside them. The projects are written into
// $TMPDIR/ortolane_bench_memory_per_line, and the runs see a home folder of
// their own there: they use the default templates as this build installs
// them, not an older set that the user's documents folder may hold.
// A run of an empty program comes first: its peak is what any run takes
// before its first line (the program's code, its libraries, the run-time
// units' model), and each row also gives its KiB a line beyond that base.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "benchmarks/ProcessFigures.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& Path, const std::string& Text) {
    std::ofstream out(Path, std::ios::binary);
    out << Text;
}

long CountLines(const std::string& Text) {
    return static_cast<long>(std::count(Text.begin(), Text.end(), '\n'));
}

// The program of Shape of about N lines in Folder, with its project file;
// the project's path, and the program's lines in Lines.
// The depth of the overriders shape's lines of classes.
int OverriderDepth = 64;

std::string MakeProject(const std::string& Shape, long N, const fs::path& Folder, long& Lines) {
    Lines = 0;
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    std::string main = "program M;\n";
    if (Shape == "empty") {
        main += "begin\nend.\n";
    } else if (Shape == "statements" || Shape == "line") {
        const std::string statement = Shape == "statements" ? "x:=x+1;\n" : "x:=x+1;";
        main += "var x: Integer;\nbegin\n";
        main.reserve(main.size() + statement.size() * static_cast<std::size_t>(N) + 8);
        for (long i = 0; i < N; ++i) main += statement;
        main += "\nend.\n";
    } else if (Shape == "branches") {
        main += "var x: Integer;\nbegin\n  case x of\n";
        for (long i = 0; i < N; ++i) main += "    " + std::to_string(i) + ": x := " + std::to_string(i + 1) + ";\n";
        main += "  end;\nend.\n";
    } else if (Shape == "units") {
        const long n = std::max(1L, N / 11);
        main += "uses\n";
        for (long i = 0; i < n; ++i) {
            const std::string u = std::to_string(i);
            Write(Folder / ("U" + u + ".pas"), "unit U" + u + ";\ninterface\nprocedure P" + u +
                                                   ";\nimplementation\nprocedure P" + u + ";\nbegin\nend;\nend.\n");
            Lines += 9;
            main += "  U" + u + (i + 1 < n ? ",\n" : ";\n");
        }
        main += "begin\n";
        for (long i = 0; i < n; ++i) main += "  P" + std::to_string(i) + ";\n";
        main += "end.\n";
    } else if (Shape == "overloads") {
        const long n = N / 4;
        main += "type\n";
        for (long i = 0; i < n; ++i) main += "  TR" + std::to_string(i) + " = record F: Integer; end;\n";
        for (long i = 0; i < n; ++i)
            main += "procedure P(const A: TR" + std::to_string(i) + "); overload; begin end;\n";
        main += "var\n";
        for (long i = 0; i < n; ++i) main += "  V" + std::to_string(i) + ": TR" + std::to_string(i) + ";\n";
        main += "begin\n";
        for (long i = 0; i < n; ++i) main += "  P(V" + std::to_string(i) + ");\n";
        main += "end.\n";
    } else if (Shape == "includes" || Shape == "chain" || Shape == "own states") {
        constexpr int units = 800, includeLines = 4000;
        if (Shape != "chain") {
            std::string inc;
            for (int i = 0; i < includeLines / 4; ++i) {
                const std::string k = std::to_string(i);
                inc += "{ Setting " + k + " of the library: on where the compiler has it. }\n";
                inc += "{$IFDEF FEATURE" + k + "}\n  {$DEFINE HAS_FEATURE" + k + "}\n{$ENDIF}\n";
            }
            Write(Folder / "Shared.inc", inc);
        }
        for (int i = 0; i < units; ++i) {
            const std::string u = "U" + std::to_string(i);
            std::string unit = "unit " + u + ";\n";
            if (Shape == "own states") unit += "{$DEFINE OWN" + std::to_string(i) + "}\n";
            if (Shape != "chain") unit += "{$I Shared.inc}\n";
            unit += "interface\n";
            if (i > 0) unit += "uses U" + std::to_string(i - 1) + ";\n";
            unit += "procedure P" + std::to_string(i) + "(Value: Integer);\nimplementation\n";
            unit += "procedure P" + std::to_string(i) + "(Value: Integer);\nbegin\n";
            if (i > 0) unit += "  P" + std::to_string(i - 1) + "(Value + 1);\n";
            unit += "end;\nend.\n";
            Write(Folder / (u + ".pas"), unit);
            Lines += CountLines(unit);
        }
        if (Shape != "chain") Lines += includeLines;
        main += "uses U" + std::to_string(units - 1) + ";\nbegin\n  P" + std::to_string(units - 1) + "(1);\nend.\n";
    } else if (Shape == "versions") {
        constexpr int versions = 30, defines = 2000, header = 160;
        std::string top = "{$I Base.inc}\n";
        for (int k = 0; k < versions; ++k) {
            const std::string v = std::to_string(k);
            top += "{$IFDEF NEVER_VER" + v + "}\n  {$I V" + v + ".inc}\n{$ENDIF}\n";
            std::string inc = "{\n";
            for (int j = 1; j + 1 < header; ++j)
                inc += "  Settings of compiler version " + v + ", line " + std::to_string(j) + " of its notes.\n";
            inc += "}\n{$DEFINE HAS_VER" + v + "}\n";
            Write(Folder / ("V" + v + ".inc"), inc);
            Lines += CountLines(inc);
        }
        std::string base;
        for (int i = 0; i < defines; ++i)
            base += "{$IFDEF SYM" + std::to_string(i) + "} {$DEFINE DEF" + std::to_string(i) + "} {$ENDIF}\n";
        Write(Folder / "Top.inc", top);
        Write(Folder / "Base.inc", base);
        Lines += CountLines(top) + CountLines(base);
        main += "uses\n";
        for (long i = 0; i < N; ++i) {
            const std::string u = std::to_string(i);
            const std::string unit = "unit U" + u + ";\n{$I Top.inc}\ninterface\nprocedure P" + u +
                                     ";\nimplementation\nprocedure P" + u + ";\nbegin\nend;\n\nend.\n";
            Write(Folder / ("U" + u + ".pas"), unit);
            Lines += CountLines(unit);
            main += "  U" + u + (i + 1 < N ? ",\n" : ";\n");
        }
        main += "begin\nend.\n";
    } else if (Shape == "overriders") {
        const int depth = OverriderDepth;
        main += "uses\n";
        // A unit's lines: five of its own; of the class of level k, its
        // k + 4 lines of declaration and the bodies of its k overrides (four
        // lines each) and of its own method (three).
        long unitLines = 5;
        for (int k = 0; k < depth; ++k) unitLines += 5 * k + 7;
        const long chains = std::max(1L, N / unitLines);
        for (long c = 0; c < chains; ++c) {
            const std::string u = "H" + std::to_string(c);
            const auto cls = [&](int K) { return "T" + u + "C" + std::to_string(K); };
            std::string unit = "unit " + u + ";\ninterface\ntype\n";
            for (int k = 0; k < depth; ++k) {
                unit += "  " + cls(k) + " = class" + (k > 0 ? "(" + cls(k - 1) + ")" : "") + "\n  public\n";
                for (int j = 0; j < k; ++j) unit += "    procedure M" + std::to_string(j) + "; override;\n";
                unit += "    procedure M" + std::to_string(k) + "; virtual;\n  end;\n";
            }
            unit += "implementation\n";
            for (int k = 0; k < depth; ++k) {
                for (int j = 0; j < k; ++j)
                    unit += "procedure " + cls(k) + ".M" + std::to_string(j) + ";\nbegin\n  inherited;\nend;\n";
                unit += "procedure " + cls(k) + ".M" + std::to_string(k) + ";\nbegin\nend;\n";
            }
            unit += "end.\n";
            Write(Folder / (u + ".pas"), unit);
            Lines += CountLines(unit);
            main += "  " + u + (c + 1 < chains ? ",\n" : ";\n");
        }
        main += "begin\nend.\n";
    } else if (Shape == "absent") {
        main += "uses\n";
        for (long i = 0; i < N; ++i) main += "  X" + std::to_string(i) + (i + 1 < N ? ",\n" : ";\n");
        main += "begin\nend.\n";
    } else {
        const long n = N / 2;
        main += "var\n";
        for (long i = 0; i < n; ++i) main += "  V" + std::to_string(i) + ": Integer;\n";
        main += "begin\n";
        for (long i = 0; i < n; ++i) main += "  V" + std::to_string(i) + " := " + std::to_string(i) + ";\n";
        main += "end.\n";
    }
    Lines += CountLines(main);
    Write(Folder / "M.dpr", main);
    const fs::path project = Folder / "M.orp";
    Write(project, "[General]\nOutputRootDir=" + (Folder / "out").string() +
                       "\nCreateChmProjectFiles=0\nCompileChmProject=0\n[Parser]\nCompiler=118\n[Project]\n"
                       "Path=M.dpr\n");
    return project.string();
}

// The value of Key in the section [Section] of the ini file Path.
std::string IniValue(const std::string& Path, const std::string& Section, const std::string& Key) {
    std::ifstream in(Path);
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            current = line.substr(1, line.find(']') - 1);
        } else if (current == Section && line.compare(0, Key.size() + 1, Key + "=") == 0) {
            return line.substr(Key.size() + 1);
        }
    }
    return {};
}

// The distinct lines of a library's project: its main file and every Pascal
// source in its search folders, each file counted once.
long LibraryLines(const std::string& Project) {
    const fs::path base = fs::path(Project).parent_path();
    std::set<fs::path> files;
    const fs::path main = base / IniValue(Project, "Project", "Path");
    if (fs::is_regular_file(main)) files.insert(fs::weakly_canonical(main));
    std::stringstream dirs(IniValue(Project, "Project", "SearchDirs"));
    std::string dir;
    while (std::getline(dirs, dir, ';')) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(base / dir, ec)) {
            std::string ext = e.path().extension().string();
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if ((ext == ".pas" || ext == ".inc" || ext == ".dpr") && e.is_regular_file())
                files.insert(fs::weakly_canonical(e.path()));
        }
    }
    long lines = 0;
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        lines += CountLines(text) + (!text.empty() && text.back() != '\n' ? 1 : 0);
    }
    return lines;
}

bool Bounded = true;  // the runs' address space bounded at 4 GB
const char* Program = ORTOLANE_ORLCMD;

struct TFigures {
    double Seconds = 0;  // processor time of the run and its waited-for processes
    long RunPssKB = 0;   // the largest sum of the proportional set sizes of the run's processes
    long PeakKB = 0;     // the largest resident set among them, as seen or as the kernel says
    long KernelKB = 0;   // the kernel's figure alone (ru_maxrss)
    long MainKB = 0;     // the main process's own, as seen
    long AnonKB = 0;     // the largest part of any of them that is no file's pages (RssAnon), as seen
    int Exit = -1;
};

// What /proc says now of the process Pid, read once: its largest resident
// set so far and its memory that is no file's pages, in KB; 0 for a
// process gone.
struct TSeen {
    long KB = 0;
    long AnonKB = 0;
};
TSeen Seen(pid_t Pid) {
    std::ifstream in("/proc/" + std::to_string(Pid) + "/status");
    TSeen seen;
    std::string line;
    const auto Value = [&line](const char* Key) {
        const std::size_t n = std::char_traits<char>::length(Key);
        return line.compare(0, n, Key) == 0 ? std::atol(line.c_str() + n) : -1L;
    };
    while (std::getline(in, line)) {
        if (const long kb = std::max(Value("VmHWM:"), Value("VmRSS:")); kb >= 0) seen.KB = std::max(seen.KB, kb);
        if (const long kb = Value("RssAnon:"); kb >= 0) seen.AnonKB = kb;
    }
    return seen;
}

TFigures RunConsole(const std::string& Project, const fs::path& Home) {
    TFigures f;
    const pid_t child = fork();
    if (child == 0) {
        ::setenv("HOME", Home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (Home / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (Home / ".local/share").c_str(), 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        const rlim_t bound = rlim_t{4} << 30;
        const struct rlimit space {bound, bound};
        if (Bounded) ::setrlimit(RLIMIT_AS, &space);
        ::execl(Program, Program, Project.c_str(), "/Q", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0) return f;
    int status = 0;
    struct rusage usage {};
    // The high-water marks, read until the run ends.
    long seenKB = 0;
    while (true) {
        const pid_t done = ::wait4(child, &status, WNOHANG, &usage);
        if (done == child) break;
        if (done < 0) return f;
        const TSeen main = Seen(child);
        f.MainKB = std::max(f.MainKB, main.KB);
        f.AnonKB = std::max(f.AnonKB, main.AnonKB);
        long pssKB = orl::bench::PssKB(child);
        for (const pid_t p : orl::bench::Descendants(child)) {
            const TSeen worker = Seen(p);
            seenKB = std::max(seenKB, worker.KB);
            f.AnonKB = std::max(f.AnonKB, worker.AnonKB);
            pssKB += orl::bench::PssKB(p);
        }
        f.RunPssKB = std::max(f.RunPssKB, pssKB);
        ::usleep(2000);
    }
    f.Seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                usage.ru_stime.tv_usec / 1e6;
    f.KernelKB = usage.ru_maxrss;
    f.PeakKB = std::max({f.KernelKB, f.MainKB, seenKB});
    f.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return f;
}

void PrintHeader() {
    std::printf("%-28s %10s %8s %10s %10s %10s %10s %10s %11s %8s %10s %10s\n", "run", "lines", "cpu s", "peak MB",
                "KiB/line", "kernel MB", "main MB", "main/line", "beyond base", "anon MB", "run Pss MB", "run/line");
}

// BaseKB: the empty program's peak; a row's "beyond base" is its KiB a line
// beyond that. Its last figure, the largest part of a process that is its
// own (not pages of the program's or its libraries' files, which the
// system shares and maps more or fewer of as its page cache holds them):
// the part of the peak that varies least from machine to machine.
void PrintRow(const std::string& Name, long Lines, const TFigures& F, long BaseKB) {
    std::printf("%-28s %10ld %8.2f %10.1f %10.3f %10.1f %10.1f %10.3f %11.3f %8.1f %10.1f %10.3f\n", Name.c_str(), Lines,
                F.Seconds, F.PeakKB / 1024.0, Lines > 0 ? double(F.PeakKB) / Lines : 0.0, F.KernelKB / 1024.0,
                F.MainKB / 1024.0, Lines > 0 ? double(F.MainKB) / Lines : 0.0,
                Lines > 0 ? double(std::max(0L, F.PeakKB - BaseKB)) / Lines : 0.0, F.AnonKB / 1024.0,
                F.RunPssKB / 1024.0, Lines > 0 ? double(F.RunPssKB) / Lines : 0.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    long n = 200000;
    std::vector<std::string> shapes, libraries;
    const std::vector<std::string> all = {"statements", "branches", "overloads", "variables", "line",
                                          "units",      "includes", "versions",  "absent",    "overriders"};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--lines" && i + 1 < argc) {
            n = std::max(100L, std::atol(argv[++i]));
        } else if (a == "--library" && i + 1 < argc) {
            libraries.push_back(argv[++i]);
        } else if (a == "--program" && i + 1 < argc) {
            Program = argv[++i];
        } else if (a == "--no-limit") {
            Bounded = false;
        } else if (std::find(all.begin(), all.end(), a) != all.end()) {
            shapes.push_back(a);
        } else {
            std::fprintf(stderr,
                         "usage: bench_memory_per_line [--lines N] [--no-limit] [--program ORLCMD] [--library P.orp ...] "
                         "[statements|branches|overloads|variables|line|units|includes|versions|absent|overriders ...]\n");
            return 2;
        }
    }
    if (shapes.empty() && libraries.empty()) shapes = all;
    const char* tmp = std::getenv("TMPDIR");
    const fs::path root = fs::path(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") / "ortolane_bench_memory_per_line";
    const fs::path home = root / "home";
    fs::remove_all(home);
    fs::create_directories(home);
    int failed = 0;
    PrintHeader();
    const auto Check = [&](const std::string& Name, const TFigures& F) {
        if (F.Exit == 0) return;
        std::fprintf(stderr, "%s: exit %d\n", Name.c_str(), F.Exit);
        ++failed;
    };
    long baseKB = 0;
    {
        long lines = 0;
        const TFigures f = RunConsole(MakeProject("empty", 0, root / "empty", lines), home);
        Check("empty program", f);
        baseKB = f.PeakKB;
        PrintRow("empty program (the base)", lines, f, baseKB);
    }
    for (const std::string& project : libraries) {
        const long lines = LibraryLines(project);
        const TFigures f = RunConsole(project, home);
        const std::string name = fs::path(project).stem().string();
        Check(name, f);
        PrintRow(name, lines, f, baseKB);
    }
    for (const std::string& s : shapes) {
        if (s == "includes") {
            // The chain with its include, without it, and with a state of each unit's own.
            for (const std::string shape : {"includes", "chain", "own states"}) {
                long lines = 0;
                const TFigures f = RunConsole(MakeProject(shape, n, root / "includes", lines), home);
                const std::string name = shape == "includes" ? "800 units, each an include"
                                         : shape == "chain"  ? "800 units, no include"
                                                             : "800 units, own states";
                Check(name, f);
                PrintRow(name, lines, f, baseKB);
            }
            continue;
        }
        if (s == "versions") {
            for (const long units : {200L, 400L}) {
                long lines = 0;
                const std::string name = std::to_string(units) + " units, 32 includes";
                const TFigures f = RunConsole(MakeProject(s, units, root / s, lines), home);
                Check(name, f);
                PrintRow(name, lines, f, baseKB);
            }
            continue;
        }
        if (s == "absent") {
            // Per absent unit, and the growth between the two sizes.
            TFigures last;
            long lastN = 0;
            for (const long k : {12800L, 51200L}) {
                long lines = 0;
                const std::string name = std::to_string(k) + " absent units";
                const TFigures f = RunConsole(MakeProject(s, k, root / s, lines), home);
                Check(name, f);
                PrintRow(name + " (per unit)", k, f, baseKB);
                if (lastN > 0 && f.Exit == 0)
                    std::printf("%-28s %.2f KiB a unit between the sizes (run Pss %.2f)\n", "",
                                double(f.PeakKB - last.PeakKB) / double(k - lastN),
                                double(f.RunPssKB - last.RunPssKB) / double(k - lastN));
                last = f;
                lastN = k;
            }
            continue;
        }
        if (s == "overriders") {
            for (const int depth : {16, 32, 64}) {
                OverriderDepth = depth;
                long lines = 0;
                const std::string name = "overriders, depth " + std::to_string(depth);
                const TFigures f = RunConsole(MakeProject(s, n, root / s, lines), home);
                Check(name, f);
                PrintRow(name, lines, f, baseKB);
            }
            continue;
        }
        if (s != "line") {
            long lines = 0;
            const TFigures f = RunConsole(MakeProject(s, n, root / s, lines), home);
            Check(s, f);
            PrintRow(s, lines, f, baseKB);
            continue;
        }
        // Per statement of the one line, and the slopes between sizes.
        TFigures last;
        long lastN = 0;
        for (long k = n; k <= 4 * n; k *= 2) {
            long lines = 0;
            const std::string name = "line of " + std::to_string(k);
            const TFigures f = RunConsole(MakeProject(s, k, root / s, lines), home);
            Check(name, f);
            PrintRow(name + " (per statement)", k, f, baseKB);
            if (lastN > 0 && last.Seconds > 0 && last.PeakKB > 0 && f.Exit == 0)
                std::printf("%-28s cpu slope %.2f, peak slope %.2f\n", "",
                            std::log(f.Seconds / last.Seconds) / std::log(double(k) / lastN),
                            std::log(double(f.PeakKB) / last.PeakKB) / std::log(double(k) / lastN));
            last = f;
            lastN = k;
        }
    }
    fs::remove_all(root);
    return failed == 0 ? 0 : 1;
}
