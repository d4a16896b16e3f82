// Speed of the XML export: a whole library is parsed once through the
// analysis driver, then its export is written again and again into memory.
// Reports MB/s of XML and the export's share of the parse time. The load
// benchmarks time what the run does with the text: the export written and
// parsed into the tree at once (the run's export step), and the tree loaded
// from the text alone.
//
//   bench_export [google benchmark flags]
//
// The library is Indy (System, Core and Protocols) under the folder named by
// ORTOLANE_INDY_DIR (a clone of the IndySockets/Indy repository): a program that uses every
// unit of those folders is written to a temporary folder and documented.
// Without the library the benchmark is skipped.

#include <benchmark/benchmark.h>

#include "benchmarks/IndyLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/PManager.h"
#include "docwriter/xml/GTagDoc_Xslt.h"
#include "docwriter/xml/GXmlStrm.h"
#include "docwriter/export/NXML.h"
#include "foundation/Exceptions.h"
#include "foundation/ProcessHeap.h"
#include "project/ExportFeed.h"

using namespace orl;
namespace fs = std::filesystem;

namespace {

struct TParsedLibrary {
    std::unique_ptr<TCodeHandler> Handler;
    double ParseSeconds = 0;
    int Lines = 0;
    std::string Error;
};

// Units that belong to other platforms than the target (.NET, Kylix).
bool ForeignUnit(const std::string& name) {
    return name.find("DotNet") != std::string::npos || name.find("NET.") != std::string::npos ||
           name == "IdAssemblyInfo.pas" || name.find("KylixCompat") != std::string::npos;
}

TParsedLibrary* ParsedIndy() {
    // Kept to the end of the process on purpose: the run's state must not be
    // torn down after the library's own globals.
    static TParsedLibrary* parsed = nullptr;
    if (parsed != nullptr) return parsed;
    parsed = new TParsedLibrary();
    const std::string root = bench::IndyDir();
    if (root.empty()) {
        parsed->Error = bench::kNoIndyDir;
        return parsed;
    }
    const fs::path lib = fs::path(root) / "Lib";
    std::vector<std::string> folders, units;
    for (const char* sub : {"System", "Core", "Protocols"}) {
        const fs::path folder = lib / sub;
        if (!fs::is_directory(folder)) {
            parsed->Error = "no Indy library at " + lib.string();
            return parsed;
        }
        folders.push_back(folder.string());
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".pas" && !ForeignUnit(name)) units.push_back(entry.path().stem().string());
        }
    }
    std::sort(units.begin(), units.end());
    const fs::path dir = fs::temp_directory_path() / "ortolane-bench-export";
    fs::create_directories(dir);
    const fs::path main = dir / "IndyAll.dpr";
    {
        std::ofstream out(main, std::ios::binary);
        out << "program IndyAll;\r\n\r\nuses\r\n";
        for (std::size_t i = 0; i < units.size(); ++i) out << "  " << units[i] << (i + 1 < units.size() ? ",\r\n" : ";\r\n");
        out << "\r\nbegin\r\nend.\r\n";
    }
    TParserOptions options;
    options.SetDefaults(true);
    options.MainSourcePath = main.string();
    options.Compiler = TCompilerVersion::D13Win32;
    options.GlobDefines = "RELEASE";
    options.ExcludedReportDirs.clear();
    options.CompleteParsing = true;
    for (const std::string& f : folders) options.SearchDirs += (options.SearchDirs.empty() ? "" : ";") + f;

    const auto start = std::chrono::steady_clock::now();
    parsed->Handler = std::make_unique<TCodeHandler>(nullptr, false, nullptr, nullptr, nullptr, false);
    std::string config;
    parsed->Handler->BeforeWork(std::string(), config, options, true, false, std::string());
    try {
        parsed->Handler->Parse();
    } catch (const Exception& e) {
        parsed->Error = e.Message();
    }
    parsed->ParseSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    parsed->Lines = parsed->Handler->LinesParsed();
    parsed->Handler->SortElements();
    return parsed;
}

void BM_ExportIndy(benchmark::State& state) {
    TParsedLibrary* lib = ParsedIndy();
    if (!lib->Handler || !lib->Error.empty()) {
        state.SkipWithError(lib->Error.c_str());
        return;
    }
    TQsProjectOptions options;
    options.CommentsCollectMode = state.range(0) == 0 ? TCommentCollectMode::cmNormal : TCommentCollectMode::cmTags;
    std::size_t bytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TXmlStreamWriter writer(true, true);
        TXmlExportResult result;
        WriteXmlExport(*lib->Handler, writer, TXmlExportSettings{"IndyAll", "", "", "", "/tmp/out", options, true},
                       result);
        bytes = writer.Size();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(writer.Text().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.counters["xml_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["lines_parsed"] = lib->Lines;
    state.counters["parse_s"] = lib->ParseSeconds;
    state.counters["share_of_parse_pct"] = 100.0 * (seconds / static_cast<double>(state.iterations())) / lib->ParseSeconds;
}
BENCHMARK(BM_ExportIndy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The export step of a run: written, handed on piece by piece to the loader
// on its own thread, and the loaded document made ready for the documents.
void BM_ExportAndLoadIndy(benchmark::State& state) {
    TParsedLibrary* lib = ParsedIndy();
    if (!lib->Handler || !lib->Error.empty()) {
        state.SkipWithError(lib->Error.c_str());
        return;
    }
    TQsProjectOptions options;
    std::size_t bytes = 0;
    for (auto _ : state) {
        TXmlExportLoader loader("/tmp/out/IndyAll.xml");
        TXmlStreamWriter writer(true, true);
        {
            TExportFeedThread feed(loader);
            writer.AttachSink([&feed](std::string_view piece) { feed.Feed(piece); });
            TXmlExportResult result;
            WriteXmlExport(*lib->Handler, writer,
                           TXmlExportSettings{"IndyAll", "", "", "", "/tmp/out", options, true}, result);
            writer.CloseFile();
            feed.Finish();
        }
        bytes = writer.Size();
        std::unique_ptr<TXmlExportDocument> doc = loader.Finish();
        benchmark::DoNotOptimize(doc->Handle());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_ExportAndLoadIndy)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The loader alone, from the whole text.
void BM_LoadIndy(benchmark::State& state) {
    TParsedLibrary* lib = ParsedIndy();
    if (!lib->Handler || !lib->Error.empty()) {
        state.SkipWithError(lib->Error.c_str());
        return;
    }
    TQsProjectOptions options;
    TXmlStreamWriter writer(true, true);
    TXmlExportResult result;
    WriteXmlExport(*lib->Handler, writer, TXmlExportSettings{"IndyAll", "", "", "", "/tmp/out", options, true},
                   result);
    const std::string text = writer.Bytes();
    for (auto _ : state) {
        std::unique_ptr<TXmlExportDocument> doc = TXmlExportLoader::OfText(text, "/tmp/out/IndyAll.xml")->Finish();
        benchmark::DoNotOptimize(doc->Handle());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_LoadIndy)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The heap as the programs have it: the writer and the loader share it.
    orl::ShareOneHeapAcrossThreads();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
