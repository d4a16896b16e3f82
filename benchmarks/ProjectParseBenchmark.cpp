// Parses a whole project through the analysis driver and prints what it
// took: modules, lines, syntax errors, seconds, lines per second and peak
// memory. Lines are given twice: as the driver counts them (every include
// counted where it is included) and distinct (each unit and include file
// counted once, the size of the code base as its authors see it).
//
//   bench_project <main file> [search folders ;-separated] [target] [defines ;-separated | @file]
//
// The target is a compiler name such as D11Win32 (default D13Win64); the
// defines may be read from a file (for lists too long for a command line).
// With ORTOLANE_BENCH_DUMP=<file> in the environment the run's result (lines
// and model) is written to that file after the timing, for comparing two builds.
//
// ORTOLANE_BENCH_OVERLOAD_INDEX_MIN_SET=N looks up the calls of names of at
// least N overloads in the overload index (0: all it can take; a large N:
// none), for dumps that compare its choices with full scoring;
// ORTOLANE_BENCH_WITH_LOOKUP_FROM=N seeks the names inside with statements
// of at least N objects through the index of their members (0: every with
// statement; a large N: none), for dumps that compare its bindings with
// those of the search object by object.
//
// With ORTOLANE_BENCH_KEEP_GOING=1 a syntax error does not end the
// measurement: the unit it stopped in is left out (as an excluded file) and
// the project is parsed again, until a run ends without one. Every failing
// unit is listed with its full message; the figures are those of the last run.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analysis/PManager.h"
#include "analysis/PSrcMod.h"
#include "analysis/PRunResult.h"
#include "benchmarks/ModelDump.h"
#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"

using namespace orl;

namespace {

// Lines of every distinct file the loaded modules read, each counted once.
long DistinctLines(const TSourceModuleList& Modules) {
    std::unordered_map<std::string, int> files;
    for (int i = 0; i < Modules.Count(); ++i) {
        const TSourceModule* m = Modules.GetSrcModule(i);
        if (m == nullptr || !m->CodeLoaded()) continue;
        const std::vector<std::string>& paths = m->SourcePaths();
        const std::vector<int>& counts = m->SourceLineCounts();
        for (size_t k = 0; k < paths.size() && k < counts.size(); ++k) {
            std::string key = AsciiLowerCase(paths[k]);
            for (char& c : key)
                if (c == '\\') c = '/';
            int& n = files[key];
            n = std::max(n, counts[k]);
        }
    }
    long total = 0;
    for (const auto& [path, n] : files) total += n;
    return total;
}

// The module whose text (its own file or one of its include files) holds
// the path the message names; nullptr when none does.
const TSourceModule* FailingModule(const TSourceModuleList& Modules, const std::string& Message) {
    const TSourceModule* best = nullptr;
    std::size_t bestLength = 0;
    for (int i = 0; i < Modules.Count(); ++i) {
        const TSourceModule* m = Modules.GetSrcModule(i);
        if (m == nullptr || m->SourcePaths().empty() || m->MainFile()) continue;
        const std::string firstLine = Message.substr(0, Message.find_first_of("\r\n"));
        for (const std::string& path : m->SourcePaths()) {
            const bool named = (firstLine + " ").find(" " + path + " ") != std::string::npos;
            if (!named || path.size() <= bestLength) continue;
            // An include file shared by several units: the one still being parsed.
            if (best != nullptr && path.size() == bestLength && m->ImplDone()) continue;
            best = m;
            bestLength = path.size();
        }
    }
    if (best != nullptr) return best;
    // Messages without a path end with " in <unit>".
    const std::string firstLine = Message.substr(0, Message.find('\n'));
    for (int i = 0; i < Modules.Count(); ++i) {
        const TSourceModule* m = Modules.GetSrcModule(i);
        if (m == nullptr || m->SourcePaths().empty() || m->MainFile()) continue;
        const std::string tail = " in " + m->Name();
        if (firstLine.size() >= tail.size() &&
            SameTextAscii(firstLine.substr(firstLine.size() - tail.size()), tail))
            return m;
    }
    return nullptr;
}

// Processor time of the calling thread.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

long PeakMemoryKB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <main file> [search folders] [target] [defines]\n", argv[0]);
        return 2;
    }
    TParserOptions options;
    options.SetDefaults(true);
    options.MainSourcePath = argv[1];
    if (argc > 2) options.SearchDirs = argv[2];
    if (argc > 3) {
        const auto target = CompilerVersionFromIdent(argv[3]);
        if (!target) {
            std::fprintf(stderr, "unknown target %s\n", argv[3]);
            return 2;
        }
        options.Compiler = *target;
    }
    if (argc > 4) {
        options.GlobDefines = argv[4];
        if (argv[4][0] == '@') {
            std::ifstream in(argv[4] + 1, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "cannot read %s\n", argv[4] + 1);
                return 2;
            }
            options.GlobDefines.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    options.ExcludedReportDirs.clear();
    options.CompleteParsing = true;

    // Earlier runs in the same process, each timed, show what a run costs
    // once the process is warm (the pools and tables made).
    const char* warmRuns = std::getenv("ORTOLANE_BENCH_WARM_RUNS");
    for (int run = 0, runs = warmRuns != nullptr ? std::atoi(warmRuns) : 0; run < runs; ++run) {
        const auto warmStart = std::chrono::steady_clock::now();
        TCodeHandler warm(nullptr, false, nullptr, nullptr, nullptr, false);
        std::string warmConfig;
        warm.BeforeWork(std::string(), warmConfig, options, true, false, std::string());
        try {
            warm.Parse();
        } catch (const Exception&) {
        }
        std::printf("warm run %d:     %.2f ms\n", run + 1,
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - warmStart).count());
    }


    const char* keepGoingText = std::getenv("ORTOLANE_BENCH_KEEP_GOING");
    const bool keepGoing = keepGoingText != nullptr && *keepGoingText != '\0' && std::string(keepGoingText) != "0";
    const long memoryBefore = PeakMemoryKB();
    int errors = 0;
    std::string error;
    std::vector<std::pair<std::string, std::string>> failures;  // unit file, message
    // The handler's construction is part of a run's set-up, so it is timed.
    auto start = std::chrono::steady_clock::now();
    const double threadStart = ThreadCpuSeconds();
    auto handler = std::make_unique<TCodeHandler>(nullptr, false, nullptr, nullptr, nullptr, false);
    for (;;) {
        std::string config;
        handler->BeforeWork(std::string(), config, options, true, false, std::string());
        // The dump lists every line as the parse left it.
        handler->Globals().KeepParseData = std::getenv("ORTOLANE_BENCH_DUMP") != nullptr;
        // The overload index's threshold, to compare its choices with full
        // scoring on real code (0: every call it can take; a large number: none).
        if (const char* minSet = std::getenv("ORTOLANE_BENCH_OVERLOAD_INDEX_MIN_SET"))
            handler->Globals().OverloadIndexMinSet = std::atoi(minSet);
        if (const char* withFrom = std::getenv("ORTOLANE_BENCH_WITH_LOOKUP_FROM"))
            handler->Globals().WithLookupFrom = std::atoi(withFrom);
        try {
            handler->Parse();
            break;
        } catch (const Exception& e) {
            ++errors;
            error = e.Message();
        }
        if (!keepGoing) break;
        const TSourceModule* failing = FailingModule(handler->SrcModules(), error);
        if (failing == nullptr) {
            failures.emplace_back(std::string(argv[1]), error);
            break;
        }
        const std::string file = failing->SourcePaths()[0];
        failures.emplace_back(file, error);
        const std::string name = file.substr(file.find_last_of("/\\") + 1);
        options.ExcludedFiles += (options.ExcludedFiles.empty() ? "" : ";") + name;
        error.clear();
        // One run at a time: the old one's state goes before the next begins.
        handler.reset();
        start = std::chrono::steady_clock::now();
        handler = std::make_unique<TCodeHandler>(nullptr, false, nullptr, nullptr, nullptr, false);
    }
    if (keepGoing) {
        std::printf("failing units:  %zu\n", failures.size());
        for (const auto& [file, message] : failures) std::printf("--- %s\n%s\n", file.c_str(), message.c_str());
        errors = static_cast<int>(failures.size());
    }
    TCodeHandler& handlerRef = *handler;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double threadSeconds = ThreadCpuSeconds() - threadStart;
    const TSourceModuleList& modules = handlerRef.SrcModules();
    const int lines = handlerRef.LinesParsed();
    const long distinct = DistinctLines(modules);
    const long peak = PeakMemoryKB();
    std::printf("modules:        %d (%d loaded, %d include files)\n", modules.Count(), modules.NumLoaded(),
                modules.NumLoadedIncFiles());
    std::printf("lines:          %d\n", lines);
    std::printf("syntax errors:  %d\n", errors);
    if (!error.empty()) std::printf("error:          %s\n", error.substr(0, error.find('\n')).c_str());
    std::printf("seconds:        %.4f (set-up and predefined environment included)\n", seconds);
    // Steadier than the wall time on a busy machine; the helper threads'
    // work (heap pages made ready, files read ahead) is not in it.
    std::printf("parse thread:   %.4f s of processor time\n", threadSeconds);
    std::printf("driver summary: %s\n", handlerRef.SpeedInfo().c_str());
    std::printf("distinct lines: %ld (each unit and include file once)\n", distinct);
    std::printf("lines/second:   %.0f (%.0f distinct)\n", seconds > 0 ? lines / seconds : 0.0,
                seconds > 0 ? distinct / seconds : 0.0);
    std::printf("peak memory:    %ld KB (%ld KB before the run, %.0f bytes per line, %.0f per distinct line)\n", peak,
                memoryBefore, lines > 0 ? (peak - memoryBefore) * 1024.0 / lines : 0.0,
                distinct > 0 ? (peak - memoryBefore) * 1024.0 / distinct : 0.0);
    if (const char* dumpPath = std::getenv("ORTOLANE_BENCH_DUMP")) {
        std::ofstream out(dumpPath, std::ios::binary);
        WriteProjectDump(TRunResult(handlerRef), out);
    }
    return errors == 0 ? 0 : 1;
}
