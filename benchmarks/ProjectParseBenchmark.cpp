// Parses a whole project through the analysis driver and prints what it
// took: modules, lines, syntax errors, seconds, lines per second and peak
// memory.
//
//   bench_project <main file> [search folders ;-separated] [target] [defines ;-separated]
//
// The target is a compiler name such as D11Win32 (default D13Win64).
// With ORTOLANE_BENCH_DUMP=<file> in the environment the run's result (lines
// and model) is written to that file after the timing, for comparing two builds.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "analysis/PManager.h"
#include "analysis/PRunResult.h"
#include "benchmarks/ProjectDump.h"
#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"

using namespace orl;

namespace {

bool TargetByName(const std::string& Name, TCompilerVersion& Target) {
    for (int i = 0; i < 256; ++i) {
        const auto v = CompilerVersionFromOrdinal(i);
        if (!v) break;
        if (SameTextAscii(CompilerVersionIdent(*v), Name)) {
            Target = *v;
            return true;
        }
    }
    return false;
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
    if (argc > 3 && !TargetByName(argv[3], options.Compiler)) {
        std::fprintf(stderr, "unknown target %s\n", argv[3]);
        return 2;
    }
    if (argc > 4) options.GlobDefines = argv[4];
    options.ExcludedReportDirs.clear();
    options.CompleteParsing = true;

    const long memoryBefore = PeakMemoryKB();
    int errors = 0;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    TCodeHandler handler(nullptr, false, nullptr, nullptr, nullptr, false);
    std::string config;
    handler.BeforeWork(std::string(), config, options, true, false, std::string());
    try {
        handler.Parse();
    } catch (const Exception& e) {
        ++errors;
        error = e.Message();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const TSourceModuleList& modules = handler.SrcModules();
    const int lines = handler.LinesParsed();
    const long peak = PeakMemoryKB();
    std::printf("modules:        %d (%d loaded, %d include files)\n", modules.Count(), modules.NumLoaded(),
                modules.NumLoadedIncFiles());
    std::printf("lines:          %d\n", lines);
    std::printf("syntax errors:  %d\n", errors);
    if (!error.empty()) std::printf("error:          %s\n", error.substr(0, error.find('\n')).c_str());
    std::printf("seconds:        %.3f (set-up and predefined environment included)\n", seconds);
    std::printf("driver summary: %s\n", handler.SpeedInfo().c_str());
    std::printf("lines/second:   %.0f\n", seconds > 0 ? lines / seconds : 0.0);
    std::printf("peak memory:    %ld KB (%ld KB before the run, %.0f bytes per line)\n", peak, memoryBefore,
                lines > 0 ? (peak - memoryBefore) * 1024.0 / lines : 0.0);
    if (const char* dumpPath = std::getenv("ORTOLANE_BENCH_DUMP")) {
        std::ofstream out(dumpPath, std::ios::binary);
        WriteProjectDump(TRunResult(handler), out);
    }
    return errors == 0 ? 0 : 1;
}
