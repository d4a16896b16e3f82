// Speed of the site builder.
//
// BM_SiteIndy: the documents of a large real project per second with the
// default templates, on one thread, on eight (as the windowed program) and on
// every core; BM_SiteIndyWorkers: on 1, 8 and 16 worker processes (the
// console makes one per core). The project is Indy's System, Core and Protocols units
// (a clone of the IndySockets/Indy repository, named by ORTOLANE_INDY_DIR) used from one generated program,
// parsed and exported once; skips when absent. The time includes loading
// the export and freeing it.
//
// BM_IndexPage: one transformation of an index page of that project (the
// largest documents of its site) with the default templates, the stylesheet
// compiled once.
//
// BM_TransformOverhead: the cost of one transformation of a small element
// stylesheet, compiled once as the site builder keeps it, against exports of
// 1k, 10k and 50k records, with the export's nodes ordered once (the
// default) and, for comparison, re-ordered by every transformation.

#include <benchmark/benchmark.h>

#include "benchmarks/IndyLibrary.h"
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analysis/PManager.h"
#include "analysis/PModuleQueries.h"
#include "docwriter/xml/GTagDoc_Xslt.h"
#include "docwriter/xml/GXmlStrm.h"
#include "docwriter/site/GSiteFunctions.h"
#include "docwriter/site/NDefaultTemplates.h"
#include "docwriter/export/NXML.h"
#include "docwriter/site/NSiteBui.h"
#include "foundation/Exceptions.h"
#include "foundation/Virelan.FileUtils.h"
#include "options/NOptions.h"

namespace {

using namespace orl;
namespace fs = std::filesystem;

struct TIndySite {
    std::unique_ptr<TCodeHandler> Handler;
    std::unique_ptr<TQsProjectOptionsHandler> Options;
    TDocumentList Documents;
    TElementIds Ids;
    std::string Xml;  // the export, parsed again by each builder
    fs::path Root;
    std::string Error;
};

double CpuSeconds(int Who) {
    rusage Usage{};
    getrusage(Who, &Usage);
    return static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
           static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
}


TIndySite& Indy() {
    static TIndySite Site = [] {
        TIndySite S;
        if (bench::IndyDir().empty()) {
            S.Error = bench::kNoIndyDir;
            return S;
        }
        const fs::path Lib = fs::path(bench::IndyDir()) / "Lib";
        std::vector<std::string> Units;
        std::string SearchDirs;
        for (const char* Sub : {"System", "Core", "Protocols"}) {
            const fs::path Folder = Lib / Sub;
            if (!fs::is_directory(Folder)) {
                S.Error = Folder.string() + " not found";
                return S;
            }
            SearchDirs += Folder.string() + ";";
            for (const auto& Entry : fs::directory_iterator(Folder))
                // IdStackDotNet is for .NET only and has a surplus {$ENDIF}.
                if (Entry.path().extension() == ".pas" && Entry.path().stem() != "IdStackDotNet")
                    Units.push_back(Entry.path().stem().string());
        }
        std::sort(Units.begin(), Units.end());
        S.Root = fs::temp_directory_path() / "ortolane_bench_site";
        fs::remove_all(S.Root);
        fs::create_directories(S.Root / "Indy");
        const fs::path Main = S.Root / "SiteIndy.dpr";
        {
            std::ofstream Out(Main, std::ios::binary | std::ios::trunc);
            Out << "program SiteIndy;\r\n\r\nuses\r\n";
            for (std::size_t I = 0; I < Units.size(); ++I)
                Out << "  " << Units[I] << (I + 1 < Units.size() ? ",\r\n" : ";\r\n");
            Out << "\r\nbegin\r\nend.\r\n";
        }
        TParserOptions Parser;
        Parser.SetDefaults(true);
        Parser.MainSourcePath = Main.string();
        Parser.SearchDirs = SearchDirs;
        Parser.Compiler = TCompilerVersion::D13Win32;
        Parser.GlobDefines = "RELEASE";
        Parser.ExcludedReportDirs.clear();
        S.Handler = std::make_unique<TCodeHandler>(nullptr, false, nullptr, nullptr, nullptr, false);
        std::string Config;
        S.Handler->BeforeWork(std::string(), Config, Parser, true, false, std::string());
        try {
            S.Handler->Parse();
        } catch (const Exception& E) {
            S.Error = E.Message();
            return S;
        }
        S.Options = std::make_unique<TQsProjectOptionsHandler>("", false);
        S.Options->SetDefaults();
        TQsProjectOptions& O = S.Options->ProjectOptions();
        O.UseDefaultTemplates = false;
        O.TemplatesDir = (S.Root / "templates").string();
        O.PrimaryTemplates = {"Home.xsl",    "Contents.xsl",    "Index.xsl",     "Overview.xsl", "ClassIndex.xsl",
                              "IdentifierIndex.xsl", "ModuleIndex.xsl", "SubprogIndex.xsl", "Settings.xsl"};
        S.Options->SetOutputRootDir(S.Root.string());
        InstallDefaultTemplates(O.TemplatesDir);
        S.Handler->SortElements();
        TXmlStreamWriter Writer(true, true);
        TXmlExportResult Result;
        WriteXmlExport(*S.Handler, Writer, TXmlExportSettings{"Indy", "", "", "", S.Root.string(), O}, Result);
        S.Documents = std::move(Result.Documents);
        S.Ids = std::move(Result.Ids);
        S.Xml = Writer.Bytes();
        return S;
    }();
    return Site;
}

// A builder of the whole Indy site, handed the export as text.
TSiteBuilderSettings IndySettings(TIndySite& S) {
    return TSiteBuilderSettings{
        .CodeHandler = *S.Handler,
        .Ids = S.Ids,
        .Documents = S.Documents,
        .Options = *S.Options,
        .ProjectName = "Indy",
        .MainObj = GetModuleElement(S.Handler->Globals(), 0),
        .Export = TXmlExportLoader::OfText(S.Xml, (S.Root / "Indy" / "Indy.xml").string())};
}

void BM_SiteIndy(benchmark::State& State) {
    TIndySite& S = Indy();
    if (!S.Error.empty()) {
        State.SkipWithError(S.Error.c_str());
        return;
    }
    const int Threads =
        State.range(0) == 0 ? static_cast<int>(std::thread::hardware_concurrency()) : static_cast<int>(State.range(0));
    int Documents = 0;
    const double CpuBefore = CpuSeconds(RUSAGE_SELF);
    for (auto _ : State) {
        TSiteBuilder Builder(IndySettings(S));
        Builder.SetNumThreads(Threads);
        Builder.LoadTemplates();
        Builder.BuildSite();
        Documents = Builder.NumProduced();
    }
    const double Cpu = CpuSeconds(RUSAGE_SELF) - CpuBefore;
    State.counters["cpu_us/doc"] = Documents > 0 ? Cpu * 1e6 / (static_cast<double>(Documents) * State.iterations()) : 0;
    State.counters["threads"] = Threads;
    State.counters["documents"] = Documents;
    State.counters["documents/s"] =
        benchmark::Counter(static_cast<double>(Documents) * State.iterations(), benchmark::Counter::kIsRate);
}
// 8: the windowed program's number of threads.
BENCHMARK(BM_SiteIndy)->Arg(1)->Arg(2)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The same with worker processes, as the console makes them (one per core);
// 1: one thread of this process.
void BM_SiteIndyWorkers(benchmark::State& State) {
    TIndySite& S = Indy();
    if (!S.Error.empty()) {
        State.SkipWithError(S.Error.c_str());
        return;
    }
    const int Workers = static_cast<int>(State.range(0));
    int Documents = 0;
    // The processor time of this process and of the workers: on a shared
    // machine the wall time says little, the time per document more.
    const double CpuBefore = CpuSeconds(RUSAGE_SELF) + CpuSeconds(RUSAGE_CHILDREN);
    for (auto _ : State) {
        TSiteBuilder Builder(IndySettings(S));
        Builder.SetNumThreads(1);
        Builder.SetNumProcesses(Workers);
        Builder.LoadTemplates();
        Builder.BuildSite();
        Documents = Builder.NumProduced();
    }
    const double Cpu = CpuSeconds(RUSAGE_SELF) + CpuSeconds(RUSAGE_CHILDREN) - CpuBefore;
    State.counters["cpu_us/doc"] = Documents > 0 ? Cpu * 1e6 / (static_cast<double>(Documents) * State.iterations()) : 0;
    State.counters["workers"] = Workers;
    State.counters["documents"] = Documents;
    State.counters["documents/s"] =
        benchmark::Counter(static_cast<double>(Documents) * State.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SiteIndyWorkers)->Arg(1)->Arg(2)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The index pages, each transformed from the Indy export as the site builder
// does it; the stylesheet compiled once, outside the timing.
void BM_IndexPage(benchmark::State& State, const char* Template) {
    TIndySite& S = Indy();
    if (!S.Error.empty()) {
        State.SkipWithError(S.Error.c_str());
        return;
    }
    static std::unique_ptr<TXmlExportDocument> Doc = TXmlExportDocument::LoadFromMemory(S.Xml, "Indy.xml");
    const std::string Dir = S.Options->ProjectOptions().TemplatesDir + "/";
    std::string Text = ReadFileBytes(Dir + Template);
    for (std::size_t P = Text.find("{#Extension}"); P != std::string::npos; P = Text.find("{#Extension}", P))
        Text.replace(P, 12, "htm");
    const TXslStylesheet::TIncludeFilter Same = [](const std::string& T) { return T; };
    auto Style = TXslStylesheet::Compile(Text, Dir + Template, &Same);
    const TXslStylesheet::TParams Params = {{"selfID", ""}, {"selfHasSource", "0"}};
    std::size_t Bytes = 0;
    for (auto _ : State) Bytes = Style->Transform(*Doc, Params).size();
    State.counters["bytes"] = static_cast<double>(Bytes);
}
BENCHMARK_CAPTURE(BM_IndexPage, IdentifierIndex, "IdentifierIndex.xsl")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_IndexPage, SubprogIndex, "SubprogIndex.xsl")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_IndexPage, Index, "Index.xsl")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_IndexPage, ClassIndex, "ClassIndex.xsl")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_IndexPage, ModuleIndex, "ModuleIndex.xsl")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_IndexPage, Overview, "Overview.xsl")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_IndexPage, Contents, "Contents.xsl")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_IndexPage, Home, "Home.xsl")->Unit(benchmark::kMillisecond)->UseRealTime();

// An export of a library of many classes and interfaces: a module and, in
// it, Classes class records, then Interfaces interface records, as a large
// generated framework declares them.
std::string ClassesExport(int Classes, int Interfaces) {
    std::string X = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n<Items>\r\n  <General><AppName>Ortolane</AppName></General>\r\n"
                    "  <Item kind=\"Module\" id=\"1\" modid=\"1\" link=\"1\">\r\n    <Name>Generated.Types</Name>\r\n  </Item>\r\n";
    for (int I = 0; I < Classes + Interfaces; ++I) {
        const bool Class = I < Classes;
        const std::string Id = std::to_string(I + 2), Name = (Class ? "TGenerated" : "IGenerated") + std::to_string(I);
        X += std::string("  <Item kind=\"") + (Class ? "Class" : "Interface") + "\" id=\"" + Id +
             "\" modid=\"1\" link=\"1\">\r\n    <Name>" + Name + "</Name>\r\n    <Scope>Global</Scope>\r\n"
             "    <Info>\r\n      <Comments>Holds part " + Id + ".</Comments>\r\n    </Info>\r\n  </Item>\r\n";
    }
    return X + "</Items>\r\n";
}

// The class index of such an export (the table of all its classes and
// interfaces), with the default template; the stylesheet compiled once.
void BM_ClassIndexGenerated(benchmark::State& State) {
    AddSiteFunctions();
    const int Classes = static_cast<int>(State.range(0)), Interfaces = static_cast<int>(State.range(1));
    auto Doc = TXmlExportDocument::LoadFromMemory(ClassesExport(Classes, Interfaces), "generated.xml");
    const fs::path Dir = fs::temp_directory_path() / "ortolane_bench_classindex";
    fs::remove_all(Dir);
    InstallDefaultTemplates(Dir.string());
    std::string Text = ReadFileBytes((Dir / "ClassIndex.xsl").string());
    for (std::size_t P = Text.find("{#Extension}"); P != std::string::npos; P = Text.find("{#Extension}", P))
        Text.replace(P, 12, "htm");
    const TXslStylesheet::TIncludeFilter Same = [](const std::string& T) { return T; };
    auto Style = TXslStylesheet::Compile(Text, (Dir / "ClassIndex.xsl").string(), &Same);
    const TXslStylesheet::TParams Params = {{"selfID", ""}, {"selfHasSource", "0"}};
    std::size_t Bytes = 0;
    const double CpuBefore = CpuSeconds(RUSAGE_SELF);
    for (auto _ : State) Bytes = Style->Transform(*Doc, Params).size();
    State.counters["cpu_s"] = (CpuSeconds(RUSAGE_SELF) - CpuBefore) / static_cast<double>(State.iterations());
    State.counters["bytes"] = static_cast<double>(Bytes);
    fs::remove_all(Dir);
}
BENCHMARK(BM_ClassIndexGenerated)
    ->Args({100000, 1000})
    ->Args({100000, 50000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

std::string SyntheticExport(int Records) {
    std::string X = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n<Items>\r\n  <General><AppName>Ortolane</AppName></General>\r\n";
    for (int I = 1; I <= Records; ++I) {
        const std::string Id = std::to_string(I);
        X += "  <Item kind=\"Function\" id=\"" + Id + "\" modid=\"1\" link=\"1\">\r\n    <Name>Routine" + Id +
             "</Name>\r\n    <Scope>Global</Scope>\r\n    <Calls>\r\n      <Item id=\"" + std::to_string(I % Records + 1) +
             "\"/>\r\n    </Calls>\r\n    <Info>\r\n      <Comments>Does thing " + Id +
             ".</Comments>\r\n    </Info>\r\n  </Item>\r\n";
    }
    return X + "</Items>\r\n";
}

void BM_TransformOverhead(benchmark::State& State) {
    const int Records = static_cast<int>(State.range(0));
    SetXsltReorderEachTransformation(State.range(1) != 0);
    auto Doc = TXmlExportDocument::LoadFromMemory(SyntheticExport(Records), "synthetic.xml");
    const std::string Sheet =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"html\" encoding=\"UTF-8\"/>"
        "<xsl:param name=\"selfID\"/><xsl:variable name=\"self\" select=\"id($selfID)\"/>"
        "<xsl:template match=\"/\"><h1><xsl:value-of select=\"$self/Name\"/></h1>"
        "<p><xsl:value-of select=\"$self/Info/Comments\"/></p>"
        "<xsl:for-each select=\"$self/Calls/Item\"><a href=\"{@id}.htm\"><xsl:value-of select=\"id(@id)/Name\"/></a></xsl:for-each>"
        "</xsl:template></xsl:stylesheet>";
    auto Style = TXslStylesheet::Compile(Sheet, "/tmp/Subprog.xsl");
    const TXslStylesheet::TParams Params = {{"selfID", std::to_string(Records / 2)}};
    for (auto _ : State) benchmark::DoNotOptimize(Style->Transform(*Doc, Params));
    SetXsltReorderEachTransformation(false);
    State.counters["records"] = Records;
    State.counters["reorder"] = static_cast<double>(State.range(1));
}
BENCHMARK(BM_TransformOverhead)
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
