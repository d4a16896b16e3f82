// Speed of the source listings: every module of a large real project listed
// as a document's "Source" would list it (highlighted, every identifier
// looked up and linked), after one parse of the project. The project is
// Indy's System, Core and Protocols units (a clone of the IndySockets/Indy
// repository, named by ORTOLANE_INDY_DIR; all but the .NET stack) used from one
// generated program; skips when absent. Reports source bytes and lines listed per second and the HTML
// bytes written per second.
//
// With ORTOLANE_BENCH_LISTING_DUMP=<folder> every module's listing is also
// written there (<module>.html) once, for checking the pages themselves.

#include <benchmark/benchmark.h>

#include "benchmarks/IndyLibrary.h"
#include "benchmarks/LibraryProgram.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/PManager.h"
#include "analysis/PSrcMod.h"
#include "docwriter/base/NElementIds.h"
#include "docwriter/listings/NSiteBui_Source.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"

namespace {

using namespace orl;
namespace fs = std::filesystem;

struct ParsedProject {
    std::unique_ptr<TCodeHandler> Handler;
    std::vector<TAbsElement*> Modules;  // module elements with their code loaded
    std::int64_t SourceBytes = 0;
    std::int64_t SourceLines = 0;
    std::string Error;
};


void DumpListings(ParsedProject& P, const fs::path& Folder);

ParsedProject& Project() {
    static ParsedProject project = [] {
        ParsedProject p;
        if (bench::IndyDir().empty()) {
            p.Error = bench::kNoIndyDir;
            return p;
        }
        const fs::path lib = fs::path(bench::IndyDir()) / "Lib";
        const std::vector<fs::path> folders = {lib / "System", lib / "Core", lib / "Protocols"};
        std::vector<std::string> units;
        std::string searchDirs;
        for (const fs::path& folder : folders) {
            if (!fs::is_directory(folder)) {
                p.Error = folder.string() + " not found";
                return p;
            }
            searchDirs += folder.string() + ";";
            for (const auto& entry : fs::directory_iterator(folder))
                // IdStackDotNet has a surplus {$ENDIF} of its own and is for .NET only.
                if (entry.path().extension() == ".pas" && entry.path().stem() != "IdStackDotNet")
                    units.push_back(entry.path().stem().string());
        }
        std::sort(units.begin(), units.end());
        p.Handler = std::make_unique<TCodeHandler>(nullptr, false, nullptr, nullptr, nullptr, false);
        p.Error = library::ParseUnitsProgram(*p.Handler, fs::temp_directory_path() / "ortolane_bench_listing", "ListIndy",
                                             units, searchDirs);
        if (!p.Error.empty()) return p;
        const TIdList& modules = *p.Handler->Globals().AllIds().ModulesList;
        for (TAbsElement* m : modules.Items()) {
            if (m == nullptr || m->GetModuleIndex() < 0) continue;
            const TSourceModule* src = p.Handler->SrcModules().GetSrcModule(m->GetModuleIndex());
            if (src == nullptr || !src->CodeLoaded() || src->SourcePaths().empty()) continue;
            p.Modules.push_back(m);
            p.SourceBytes += static_cast<std::int64_t>(fs::file_size(src->SourcePaths()[0]));
            p.SourceLines += src->SourceLineCounts().empty() ? 0 : src->SourceLineCounts()[0];
        }
        if (const char* dump = std::getenv("ORTOLANE_BENCH_LISTING_DUMP")) DumpListings(p, dump);
        return p;
    }();
    return project;
}

void DumpListings(ParsedProject& P, const fs::path& Folder) {
    fs::create_directories(Folder);
    TSourceExcerptOptions options;
    options.SourceHiLiUnusedID = options.SourceHiLiExposedID = true;
    TElementIds ids;
    TSiteSourceExcerpts excerpts(
        *P.Handler, options,
        [&ids](TAbsElement* E, TModIndex) { return "<a href=\"" + ids.IdOf(E) + ".html\">" + E->Name() + "</a>"; }, &ids);
    for (TAbsElement* m : P.Modules) {
        std::ofstream out(Folder / (m->Name() + ".html"), std::ios::binary | std::ios::trunc);
        out << excerpts.GetSourceExcerpt(m, m->DeclarationBeginsLoc(), m->DeclarationBeginsLoc(), true, false);
    }
}

void ListEveryModule(benchmark::State& State, bool Links) {
    ParsedProject& p = Project();
    if (!p.Error.empty() || p.Modules.empty()) {
        State.SkipWithError(p.Error.empty() ? "no modules" : p.Error.c_str());
        return;
    }
    TSourceExcerptOptions options;
    options.SourceHiLiUnusedID = options.SourceHiLiExposedID = true;
    std::int64_t htmlBytes = 0;
    // The ids of a run are given by the export before any document is written.
    TElementIds ids;
    for (auto _ : State) {
        TLinkToElementFunc link;
        if (Links)
            link = [&ids](TAbsElement* E, TModIndex) { return "<a href=\"" + ids.IdOf(E) + ".html\">" + E->Name() + "</a>"; };
        TSiteSourceExcerpts excerpts(*p.Handler, options, link, &ids);
        for (TAbsElement* m : p.Modules) {
            const std::string html =
                excerpts.GetSourceExcerpt(m, m->DeclarationBeginsLoc(), m->DeclarationBeginsLoc(), true, false);
            htmlBytes += static_cast<std::int64_t>(html.size());
            benchmark::DoNotOptimize(html.data());
        }
    }
    State.SetBytesProcessed(State.iterations() * p.SourceBytes);
    State.counters["modules"] = static_cast<double>(p.Modules.size());
    State.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(State.iterations() * p.SourceLines), benchmark::Counter::kIsRate);
    State.counters["HTML bytes/s"] = benchmark::Counter(static_cast<double>(htmlBytes), benchmark::Counter::kIsRate);
}

void BM_ListIndyModules(benchmark::State& State) { ListEveryModule(State, true); }
void BM_ListIndyModulesNoLinks(benchmark::State& State) { ListEveryModule(State, false); }

BENCHMARK(BM_ListIndyModules)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListIndyModulesNoLinks)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
