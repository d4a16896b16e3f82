// A whole documentation run, step by step, through the console program's own
// run (the same function ORLCMD calls): parse, XML export, documents
// (listings included), HTML Help project and compile when the project asks
// for them, status report and the release of the model; with the wall time,
// processor time and peak memory of each step.
//
//   bench_run [--runs N] [--workers N] [--on-disk] <project.orp>
//   bench_run [--runs N] [--workers N] [--on-disk] <main file> [search folders "a;b"] [compiler code] [defines]
//   bench_run [--runs N] [--workers N] [--on-disk] --indy <Indy folder>
//
// "--workers" sets the number of document processes (the console makes one
// per core). "--on-disk" writes the old site out to the disk (sync) before
// each run, as a user's old site is: the last run's is otherwise still only
// in memory, and its erase and the writing over it cost much less.
//
// A project file runs as it is: its output folder, its templates. For a main
// file the benchmark writes a project into a work folder of its own (output
// and the templates of this build there). "--indy" documents every unit of
// the System, Core and Protocols folders of the Indy library (the public
// IndySockets/Indy repository) through one generated program, for D13Win32.
//
// The last run ends as the console program's does: its model is left to the
// process's end (the release step then only lets go of the output folder);
// the runs before it free theirs, so that the next starts as a new process
// would. Every run hands its old site to an erasing process, as the console
// does; the next run starts once that erase is done.
//
// Peak memory per step: the larger of the resident set's high-water mark,
// reset as the step starts ("5" into /proc/self/clear_refs) and read (VmHWM)
// as it ends, and the memory of the run sampled every 2 ms: the resident set
// and what the worker processes hold of their own (see TResidentSampler; the
// kernel updates the mark only on some of the ways memory goes back, so it
// alone can miss a peak). Processor time is that of all threads of the process and of the
// child processes waited for (the HTML Help compiler).

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/ProcessFigures.h"
#include "console/CompilerCodes.h"
#include "console/ConsoleRun.h"
#include "docwriter/site/NDefaultTemplates.h"
#include "foundation/Exceptions.h"
#include "foundation/ProcessHeap.h"
#include "project/FolderEraser.h"
#include "project/NavHand.h"

using namespace orl;
using orl::bench::Now;
using orl::bench::ProcessCpuSeconds;
using orl::bench::StatusKB;
namespace fs = std::filesystem;

namespace {

struct TArgs {
    int Runs = 1;
    int Workers = 0;  // document processes; 0: as the console (DefaultDocumentProcesses)
    bool Indy = false;
    bool OnDisk = false;  // the old site written out before each run
    std::vector<std::string> Positional;
};

void Usage() {
    std::printf(
        "usage: bench_run [--runs N] [--workers N] [--on-disk] <project.orp>\n"
        "       bench_run [--runs N] [--workers N] [--on-disk] <main file> [search folders \"a;b\"] [compiler code]"
        " [defines]\n"
        "       bench_run [--runs N] [--workers N] [--on-disk] --indy <Indy folder>\n"
        "The Indy library: the IndySockets/Indy repository on GitHub.\n");
}

// Returns false for a command line that names no project.
bool ParseArgs(int argc, char** argv, TArgs& Args) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            Args.Runs = std::atoi(argv[++i]);
            if (Args.Runs < 1) return false;
        } else if (a == "--workers" && i + 1 < argc) {
            Args.Workers = std::atoi(argv[++i]);
            if (Args.Workers < 1) return false;
        } else if (a == "--indy")
            Args.Indy = true;
        else if (a == "--on-disk")
            Args.OnDisk = true;
        else if (a.starts_with("--"))
            return false;
        else
            Args.Positional.push_back(a);
    }
    if (Args.Positional.empty()) return false;
    return Args.Indy ? Args.Positional.size() == 1 : Args.Positional.size() <= 4;
}

// Writes a project for Main into Work, with the output and this build's
// templates there (not whatever an earlier version left in the user's
// default templates folder); returns its path.
std::string WriteProject(const fs::path& Work, const fs::path& Main, const std::string& SearchDirs,
                         const std::string& Defines) {
    const fs::path templates = Work / "Templates";
    fs::remove_all(templates);
    InstallDefaultTemplates(templates.string());
    const fs::path project = Work / (Main.stem().string() + ".orp");
    std::ofstream out(project, std::ios::binary | std::ios::trunc);
    out << "[General]\r\nOutputRootDir=" << (Work / "Output").string() << "\r\nIdExcludeDirs=\r\n"
        << "UseDefaultTemplates=0\r\nTemplatesDir=" << templates.string() << "\r\n"
        << "[Project]\r\nPath=" << fs::absolute(Main).string() << "\r\nSearchDirs=" << SearchDirs << "\r\n"
        << "[Parser]\r\nDefines=" << Defines << "\r\n";
    return project.string();
}

// The program using every unit of Indy's System, Core and Protocols folders;
// returns its path and sets the search folders.
fs::path WriteIndyProgram(const fs::path& Library, const fs::path& Work, std::string& SearchDirs) {
    const fs::path lib = Library / "Lib";
    std::vector<std::string> units;
    for (const char* sub : {"System", "Core", "Protocols"}) {
        const fs::path folder = lib / sub;
        if (!fs::is_directory(folder)) throw Exception(folder.string() + " not found: not the Indy library");
        SearchDirs += folder.string() + ";";
        for (const auto& entry : fs::directory_iterator(folder))
            // IdStackDotNet is for .NET only and has a surplus {$ENDIF} of its own.
            if (entry.path().extension() == ".pas" && entry.path().stem() != "IdStackDotNet")
                units.push_back(entry.path().stem().string());
    }
    std::sort(units.begin(), units.end());
    const fs::path main = Work / "RunIndy.dpr";
    std::ofstream out(main, std::ios::binary | std::ios::trunc);
    out << "program RunIndy;\r\n\r\nuses\r\n";
    for (size_t i = 0; i < units.size(); ++i) out << "  " << units[i] << (i + 1 < units.size() ? ",\r\n" : ";\r\n");
    out << "\r\nbegin\r\nend.\r\n";
    return main;
}

long ResidentKB() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    long size = 0, resident = 0;
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(f);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The processes this one made and has not waited for: the document workers,
// the old site's eraser, a help compiler. Every thread's, as a worker is the
// child of the thread that forked it (or its forker's).
std::vector<std::string> ChildProcesses() {
    std::vector<std::string> pids;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
        std::ifstream in(task.path() / "children");
        std::string pid;
        while (in >> pid) pids.push_back(pid);
    }
    return pids;
}

// The largest memory of the run seen since the last Restart: the process's
// resident set and what its child processes hold of their own. A worker is
// forked with its forker's pages, shared until written: it holds of its own
// what it has beyond the anonymous memory it had when first seen. That is
// its own figure, not the parent's: a worker forked by another worker starts
// with its forker's growth too, and the parent's own memory moves while the
// workers run. The copies of shared pages a worker writes to are not counted
// (the kernel's exact count, smaps_rollup, takes milliseconds for each
// worker), nor what a worker takes before it is first seen (a sample is
// taken every 2 ms): the children's figure is a lower bound, and a loose one
// in a later run, whose workers find the free memory the run before left.
class TResidentSampler {
public:
    TResidentSampler() : FThread([this] {
        while (!FStop.load()) {
            Sample();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }) {}
    ~TResidentSampler() {
        FStop = true;
        FThread.join();
    }
    void Restart() {
        const std::lock_guard lock(FMutex);
        FMax = ResidentKB();
        FMaxChildren = 0;
    }
    long MaxKB() {
        Sample();
        const std::lock_guard lock(FMutex);
        return FMax;
    }
    // The children's share of the largest figure.
    long MaxChildrenKB() {
        const std::lock_guard lock(FMutex);
        return FMaxChildren;
    }

private:
    void Sample() {
        const long own = ResidentKB();
        long children = 0;
        const std::vector<std::string> pids = ChildProcesses();
        const std::lock_guard lock(FMutex);
        for (const std::string& pid : pids) {
            const long anonymous = StatusKB("RssAnon:", pid);
            const long base = FBase.try_emplace(pid, anonymous).first->second;
            children += std::max(0L, anonymous - base);
        }
        if (own + children > FMax) {
            FMax = own + children;
            FMaxChildren = children;
        }
    }

    std::mutex FMutex;
    std::map<std::string, long> FBase;  // a child's anonymous memory when first seen
    long FMax = 0, FMaxChildren = 0;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

bool ResetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}

double CpuSeconds() {
    double s = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        getrusage(who, &u);
        s += u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }
    return s;
}

struct TFigures {
    double Wall = 0, Cpu = 0;
    long PeakKB = 0;
    long WorkersKB = 0;  // the child processes' own memory at the peak
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    orl::ShareOneHeapAcrossThreads();
    TArgs args;
    if (!ParseArgs(argc, argv, args)) {
        Usage();
        return 2;
    }
    // Forked while this process is small and has one thread.
    TFolderEraserProcess eraser;
    try {
        InitializeConsoleFolders();
        TConsoleSwitches switches;
        switches.DocumentProcesses = args.Workers;
        std::string project;
        const fs::path work = fs::temp_directory_path() / "ortolane_bench_run";
        if (args.Indy) {
            const fs::path library = args.Positional[0];
            if (!fs::is_directory(library)) throw Exception(library.string() + " is no folder");
            fs::create_directories(work);
            std::string searchDirs;
            const fs::path main = WriteIndyProgram(library, work, searchDirs);
            project = WriteProject(work, main, searchDirs, "RELEASE");
            switches.Compiler = TCompilerVersion::D13Win32;
            switches.CompilerGiven = true;
        } else if (fs::path(args.Positional[0]).extension() == ".orp") {
            if (args.Positional.size() > 1) throw Exception("a project file takes no further arguments");
            project = args.Positional[0];
        } else {
            const fs::path main = args.Positional[0];
            if (!fs::is_regular_file(main)) throw Exception(main.string() + " not found");
            fs::create_directories(work);
            project = WriteProject(work, main, args.Positional.size() > 1 ? args.Positional[1] : std::string(),
                                   args.Positional.size() > 3 ? args.Positional[3] : std::string());
            if (args.Positional.size() > 2) {
                switches.Compiler = CompilerFromSwitchCode(args.Positional[2]);
                switches.CompilerGiven = true;
            }
        }

        const bool peakPerStep = ResetPeak();
        TResidentSampler sampler;
        std::map<TRunStep, std::vector<TFigures>> steps;
        std::vector<TFigures> wholes;
        // The console waits for the old site's erase before it ends, with
        // its model left to the process's end. Here the run waits for it
        // where the release of its model starts: the wait and the eraser's
        // processor time are shown apart, the whole run's figures without.
        std::vector<TFigures> erases, withErase;
        std::string lastLines;
        long documentCount = 0;
        for (int run = 0; run < args.Runs; ++run) {
            TFigures start;
            TFigures erase;
            const auto hook = [&](TRunStep step, bool done) {
                if (step == TRunStep::Release && !done) {
                    const double waited0 = Now();
                    eraser.WaitErased(600000);
                    erase.Wall = Now() - waited0;
                }
                if (!done) {
                    if (peakPerStep) ResetPeak();
                    sampler.Restart();
                    start = {Now(), CpuSeconds(), 0};
                    return;
                }
                const long sampled = sampler.MaxKB(), mark = peakPerStep ? StatusKB("VmHWM:") : 0;
                steps[step].push_back({Now() - start.Wall, CpuSeconds() - start.Cpu, std::max(mark, sampled),
                                       sampled >= mark ? sampler.MaxChildrenKB() : 0});
            };
            // The console's output as it prints it, kept for its last lines.
            std::ostringstream out;
            // What the allocator kept of the last run is not this run's, nor
            // is the erase of its old site.
            malloc_trim(0);
            eraser.WaitErased(600000);
            if (args.OnDisk) ::sync();
            const long startKB = ResidentKB();
            if (peakPerStep) ResetPeak();
            sampler.Restart();
            const double wall0 = Now(), cpu0 = CpuSeconds(), eraserCpu0 = ProcessCpuSeconds(eraser.Pid());
            RunConsoleProject(project, switches, out, hook, run + 1 == args.Runs, &eraser);
            // Without the wait for the erase, as before the erase was waited for.
            TFigures whole{Now() - wall0 - erase.Wall, CpuSeconds() - cpu0, 0};
            // A run that did not get as far waits here.
            const double waited0 = Now();
            eraser.WaitErased(600000);
            erase.Wall += Now() - waited0;
            erase.Cpu = ProcessCpuSeconds(eraser.Pid()) - eraserCpu0;
            erases.push_back(erase);
            for (auto& [step, figures] : steps)
                if (figures.back().PeakKB > whole.PeakKB) {
                    whole.PeakKB = figures.back().PeakKB;
                    whole.WorkersKB = figures.back().WorkersKB;
                }
            whole.PeakKB = std::max({whole.PeakKB, sampler.MaxKB(), peakPerStep ? StatusKB("VmHWM:") : 0});
            wholes.push_back(whole);
            withErase.push_back({whole.Wall + erases.back().Wall, whole.Cpu + erases.back().Cpu, whole.PeakKB,
                                 whole.WorkersKB});
            // What the run started with: what earlier runs left in memory.
            std::printf("run %d: %.3f s wall, %.3f s processor, %.0f MB peak (parse %.0f MB), %.0f MB at its start\n",
                        run + 1, whole.Wall, whole.Cpu, whole.PeakKB / 1024.0,
                        steps.count(TRunStep::Parse) ? steps[TRunStep::Parse].back().PeakKB / 1024.0 : 0.0,
                        startKB / 1024.0);
            std::fflush(stdout);
            const std::string text = out.str();
            size_t p = text.size();
            for (int lines = 0; lines < 4 && p > 0; ++lines) p = text.rfind('\n', p - 1);
            lastLines = text.substr(p == std::string::npos ? 0 : p + 1);
            if (const size_t at = text.rfind("Build speed: "); at != std::string::npos)
                documentCount = std::atol(text.c_str() + at + 13);
        }

        std::printf("\nproject: %s%s\n%s", project.c_str(),
                    args.OnDisk ? " (its old site written out to the disk before each run)" : "", lastLines.c_str());
        // A later run in this process starts with what the earlier ones
        // left in memory; the console program makes one run per process, so
        // the first run's peaks are shown beside the medians.
        // Peak memory is the run's: the process and what its worker
        // processes hold of their own ("workers", of it). A run after the
        // first starts with the free memory the one before left, which its
        // workers then write to unseen: the first run's figures are those of
        // the console, one run a process.
        std::printf("\n%-20s %9s %9s %9s %9s %9s %9s %9s   (median of %d run%s)\n", "step", "wall s", "CPU s",
                    "CPU/wall", "peak MB", "workers", "run 1 MB", "workers", args.Runs, args.Runs > 1 ? "s" : "");
        const auto row = [](const char* name, const std::vector<TFigures>& f) {
            std::vector<double> wall, cpu, peak, workers;
            for (const TFigures& x : f) {
                wall.push_back(x.Wall);
                cpu.push_back(x.Cpu);
                peak.push_back(x.PeakKB);
                workers.push_back(x.WorkersKB);
            }
            const double w = Median(wall), c = Median(cpu);
            std::printf("%-20s %9.3f %9.3f %9.2f %9.0f %9.0f %9.0f %9.0f\n", name, w, c, w >= 0.0005 ? c / w : 0,
                        Median(peak) / 1024.0, Median(workers) / 1024.0, f.empty() ? 0.0 : f.front().PeakKB / 1024.0,
                        f.empty() ? 0.0 : f.front().WorkersKB / 1024.0);
        };
        std::vector<TFigures> between(args.Runs);
        for (int run = 0; run < args.Runs; ++run) between[run] = wholes[run];
        for (const auto& [step, figures] : steps) {
            row(RunStepName(step), figures);
            for (int run = 0; run < args.Runs && run < static_cast<int>(figures.size()); ++run) {
                between[run].Wall -= figures[run].Wall;
                between[run].Cpu -= figures[run].Cpu;
                between[run].PeakKB = between[run].WorkersKB = 0;
            }
        }
        row("between the steps", between);
        row("whole run", wholes);
        row("old site's erase", erases);
        row("whole, with erase", withErase);
        const auto release = steps.find(TRunStep::Release);
        if (args.Runs > 1 && release != steps.end() && !release->second.empty())
            std::printf("release of the last run, its model left to the process's end as by the console: %.3f s\n",
                        release->second.back().Wall);
        if (const auto docs = steps.find(TRunStep::Documents); docs != steps.end() && documentCount > 0) {
            std::vector<double> wall;
            for (const TFigures& f : docs->second) wall.push_back(f.Wall);
            const double w = Median(wall);
            const unsigned workers = static_cast<unsigned>(args.Workers > 0 ? args.Workers : DefaultDocumentProcesses());
            std::printf("documents: %ld in %.3f s, %.0f per second on %u worker process%s\n", documentCount, w,
                        w > 0 ? documentCount / w : 0.0, workers, workers == 1 ? "" : "es");
        }
        const auto parse = steps.find(TRunStep::Parse);
        if (parse != steps.end()) {
            std::vector<double> ratio;
            for (int run = 0; run < args.Runs; ++run)
                if (parse->second[run].PeakKB > 0)
                    ratio.push_back(double(wholes[run].PeakKB) / parse->second[run].PeakKB);
            std::printf("peak memory of the whole run / of the parse: %.2f (run 1: %.2f)\n", Median(ratio),
                        ratio.empty() ? 0.0 : ratio.front());
        }
        if (!peakPerStep) std::printf("(no /proc/self/clear_refs: peak memory per step from samples only)\n");
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 1;
    }
    return 0;
}
