// Whole runs of the console program over generated library folders of which
// some units cannot be read: the parses the run makes, its wall time and
// the processor time of it and of every process it waits for, beside the
// same folder with no unit failing (the ratio the last column gives).
//
//   bench_left_out [--program ORLCMD] [--units N] [--runs N] [--keep] [shape ...]
//
// The shapes (all by default), each of N units (2,000) in which 0, 10, 100
// and 1,000 fail, each unit using up to three units before it:
//   early     one folder; a unit that fails includes a file that is nowhere
//             and guards it as such libraries do ({$IFNDEF X_INC} ALERT
//             {$ENDIF}) before its heading: it fails before it reads the
//             units it uses
//   late      600 folders; the guard (a record never ended) comes after the
//             unit's uses clause: it fails in its interface, having read
//             what it uses, and a unit that fails may use another that does
//   settings  600 folders, each unit including one settings file at the
//             top of the folder; the settings file of the units that fail
//             includes another library's file, which is not there, and
//             guards it with an invalid identifier
// With --runs N each folder is run N times, and the least wall time and the
// least processor time of them are kept (each on its own: on a machine
// shared with other work, the run least disturbed in each). The folders are written into $TMPDIR/ortolane_bench_left_out, and each run
// sees a home folder of its own there. With --keep the folders and the homes
// (with the sites made) stay there, <shape><failing> and <shape><failing>.home,
// to compare the sites of two programs.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessFigures.h"

namespace fs = std::filesystem;
using orl::bench::Now;

namespace {

struct TFigures {
    int Exit = -1;
    int Parses = 0;
    double Wall = 0;
    double Seconds = 0;  // user and system, the run's and its children's
};

void Write(const fs::path& Path, const std::string& Text) {
    fs::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary) << Text;
}

// The folder of Units units, Failing of them failing, in the shape's way.
void WriteLibrary(const fs::path& Root, const std::string& Shape, int Units, int Failing) {
    fs::remove_all(Root);
    std::mt19937 random(138);
    std::vector<int> order(static_cast<std::size_t>(Units));
    for (int i = 0; i < Units; ++i) order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), random);
    const std::set<int> failing(order.begin(), order.begin() + Failing);
    const int folders = Shape == "early" ? 1 : 600;
    if (Shape == "settings") {
        Write(Root / "Settings.inc", "{$DEFINE LIB_SETTINGS}\n");
        Write(Root / "SettingsOther.inc", "{$I OtherLibrary.inc}\n{$IFNDEF OTHER_LIBRARY_INC} ALERT {$ENDIF}\n"
                                          "{$DEFINE LIB_SETTINGS}\n");
    }
    for (int i = 0; i < Units; ++i) {
        const bool fails = failing.count(i) > 0;
        const std::string name = "U" + std::to_string(i);
        std::ostringstream u;
        if (Shape == "early" && fails) u << "{$I Missing" << i << ".inc}\n{$IFNDEF X_INC} ALERT {$ENDIF}\n";
        if (Shape == "settings") u << (fails ? "{$I SettingsOther.inc}\n" : "{$I Settings.inc}\n");
        u << "unit " << name << ";\ninterface\n";
        std::set<int> uses;
        for (int k = 0; k < 3 && i > 0; ++k) uses.insert(static_cast<int>(random() % static_cast<unsigned>(i)));
        if (!uses.empty()) {
            u << "uses ";
            const char* comma = "";
            for (const int j : uses) u << comma << "U" << j, comma = ", ";
            u << ";\n";
        }
        if (Shape == "late" && fails) u << "{$I Missing" << i << ".inc}\n{$IFNDEF X_INC} type TAlert = record {$ENDIF}\n";
        u << "type\n  TC" << i << " = class\n  public\n    F: Integer;\n    procedure Run(A: Integer);\n  end;\n";
        u << "const\n  C" << i << " = " << i << ";\nimplementation\nprocedure TC" << i
          << ".Run(A: Integer);\nbegin\n  F := A + C" << i << ";\n";
        for (const int j : uses) u << "  F := F + C" << j << ";\n";
        u << "end;\nend.\n";
        Write(Root / ("f" + std::to_string(i % folders)) / (name + ".pas"), u.str());
    }
}

TFigures RunFolder(const char* Program, const fs::path& Folder, const fs::path& Home) {
    TFigures f;
    fs::remove_all(Home);
    fs::create_directories(Home);
    const fs::path out = Home / "out.txt";
    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        ::setenv("HOME", Home.c_str(), 1);
        ::unsetenv("XDG_CACHE_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DOCUMENTS_DIR");
        const int file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(file, 1);
        ::dup2(null, 2);
        ::execl(Program, Program, Folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0) return f;
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child) return f;
    f.Wall = Now() - start;
    f.Seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                usage.ru_stime.tv_usec / 1e6;
    f.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Each parse begins by loading the program the folder is read through.
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("Loading ") && line.ends_with("_Library.dpr")) ++f.Parses;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = ORTOLANE_ORLCMD;
    int units = 2000;
    int runs = 1;
    bool keep = false;
    std::vector<std::string> shapes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
            program = argv[++i];
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--units") == 0 && i + 1 < argc) {
            units = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--keep") == 0) {
            keep = true;
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: %s [--program ORLCMD] [--units N] [--runs N] [--keep] [early|late|settings ...]\n", argv[0]);
            return 2;
        } else {
            shapes.emplace_back(argv[i]);
        }
    }
    if (shapes.empty()) shapes = {"early", "late", "settings"};
    const char* tmp = std::getenv("TMPDIR");
    const fs::path work = fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / "ortolane_bench_left_out";
    std::printf("%-9s %7s %7s %6s %9s %9s %7s %7s %7s\n", "shape", "units", "failing", "parses", "wall s", "cpu s",
                "exit", "wall x", "cpu x");
    for (const std::string& shape : shapes) {
        double none = 0, noneCpu = 0;
        for (const int failing : {0, 10, 100, 1000}) {
            if (failing > units) continue;
            const fs::path folder = work / (shape + std::to_string(failing));
            const fs::path home = keep ? work / (shape + std::to_string(failing) + ".home") : work / "home";
            WriteLibrary(folder, shape, units, failing);
            TFigures f = RunFolder(program, folder, home);
            for (int run = 1; run < runs; ++run)
                if (const TFigures again = RunFolder(program, folder, home); again.Exit == f.Exit) {
                    f.Wall = std::min(f.Wall, again.Wall);
                    f.Seconds = std::min(f.Seconds, again.Seconds);
                }
            if (failing == 0) {
                none = f.Wall;
                noneCpu = f.Seconds;
            }
            std::printf("%-9s %7d %7d %6d %9.2f %9.2f %7d %7.2f %7.2f\n", shape.c_str(), units, failing, f.Parses,
                        f.Wall, f.Seconds, f.Exit, none > 0 ? f.Wall / none : 0.0,
                        noneCpu > 0 ? f.Seconds / noneCpu : 0.0);
            std::fflush(stdout);
            if (!keep) fs::remove_all(folder);
        }
    }
    if (!keep) fs::remove_all(work);
    return 0;
}
