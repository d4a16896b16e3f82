// A whole documentation run over a large library, step by step, as the
// console program does it: parse, XML export, documents (listings
// included), status report; with the wall time of each step, the documents
// written and the peak memory, beside the peak memory of the parse alone
// (measured in a second process of this program, so the figures do not mix).
// The documents are made by worker processes as in the console program
// (ORTOLANE_BENCH_DOC_PROCESSES=N: N of them, 0: threads).
//
//   bench_run [library folder]     (default /work/libs/Indy, or ORTOLANE_INDY_DIR)
//
// The project is every unit of the library's System, Core and Protocols
// folders, used by one generated program.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/PManager.h"
#include "docwriter/NDefaultTemplates.h"
#include "foundation/Exceptions.h"
#include "foundation/Virelan.AppInfo.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.ShellCommand.h"
#include "project/NavHand.h"
#include "project/SiteSteps.h"

using namespace orl;
namespace fs = std::filesystem;

namespace {

long PeakMemoryKB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long ChildrenPeakKB() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// The peak resident memory since the last reset (VmHWM), in KB.
long HighWaterKB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Starts a new high-water mark at the memory in use now (Linux 4.0 and later).
void ResetHighWater() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

// The time and the peak memory of each step of the run, the steps told apart
// by the captions the run shows when it enters them.
struct TStepMeter {
    struct TStep {
        std::string name;
        double seconds;
        long peakKB;
    };
    std::vector<TStep> steps;
    std::string current;
    std::chrono::steady_clock::time_point started;

    void Enter(const std::string& name) {
        const auto now = std::chrono::steady_clock::now();
        if (!current.empty())
            steps.push_back({current, std::chrono::duration<double>(now - started).count(), HighWaterKB()});
        current = name;
        started = now;
        ResetHighWater();
    }
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Writes the program that uses every unit and the project file; returns the project path.
std::string WriteProject(const fs::path& library, const fs::path& work) {
    const fs::path lib = library / "Lib";
    std::vector<std::string> units;
    std::string searchDirs;
    for (const char* sub : {"System", "Core", "Protocols"}) {
        const fs::path folder = lib / sub;
        if (!fs::is_directory(folder)) throw Exception(folder.string() + " not found");
        searchDirs += folder.string() + ";";
        for (const auto& entry : fs::directory_iterator(folder))
            // IdStackDotNet is for .NET only and has a surplus {$ENDIF} of its own.
            if (entry.path().extension() == ".pas" && entry.path().stem() != "IdStackDotNet")
                units.push_back(entry.path().stem().string());
    }
    std::sort(units.begin(), units.end());
    fs::create_directories(work);
    const fs::path main = work / "RunIndy.dpr";
    {
        std::ofstream out(main, std::ios::binary | std::ios::trunc);
        out << "program RunIndy;\r\n\r\nuses\r\n";
        for (size_t i = 0; i < units.size(); ++i) out << "  " << units[i] << (i + 1 < units.size() ? ",\r\n" : ";\r\n");
        out << "\r\nbegin\r\nend.\r\n";
    }
    // The templates of this build, not whatever an earlier version left in
    // the user's default templates folder.
    const fs::path templates = work / "Templates";
    fs::remove_all(templates);
    InstallDefaultTemplates(templates.string());
    const fs::path project = work / "RunIndy.orp";
    std::ofstream out(project, std::ios::binary | std::ios::trunc);
    out << "[General]\r\nOutputRootDir=" << (work / "Output").string() << "\r\nIdExcludeDirs=\r\n"
        << "UseDefaultTemplates=0\r\nTemplatesDir=" << templates.string() << "\r\n"
        << "[Project]\r\nPath=" << main.string() << "\r\nSearchDirs=" << searchDirs << "\r\n"
        << "[Parser]\r\nCompiler=118\r\nDefines=RELEASE\r\n";
    return project.string();
}

int CountFiles(const fs::path& folder) {
    int n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) ++n;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    // "--parse-only": the parse; "--until-export": the parse and the XML
    // export (each prints its peak memory, lines and seconds).
    const bool untilExport = argc > 1 && std::string(argv[1]) == "--until-export";
    const bool parseOnly = untilExport || (argc > 1 && std::string(argv[1]) == "--parse-only");
    const char* envDir = std::getenv("ORTOLANE_INDY_DIR");
    const fs::path library = argc > (parseOnly ? 2 : 1) ? fs::path(argv[parseOnly ? 2 : 1])
                                                       : fs::path(envDir != nullptr ? envDir : "/work/libs/Indy");
    if (!fs::is_directory(library)) {
        std::printf("skipped: %s not found\n", library.string().c_str());
        return 0;
    }
    const fs::path work = fs::temp_directory_path() / (untilExport ? "ortolane_bench_run_export"
                                                       : parseOnly ? "ortolane_bench_run_parse"
                                                                   : "ortolane_bench_run");
    try {
        const std::string project = WriteProject(library, work);
        // The parse alone, first: a child keeps the peak memory of the
        // process it was started from, so it starts while this one is small.
        long parsePeak = 0;
        int parseLines = 0;
        double parseAloneSeconds = 0;
        long exportPeak = 0;
        if (!parseOnly) {
            int code = 0;
            const std::string parseOut = (work / "parse-only.txt").string();
            ExecuteAndWait(GetExePath(), std::string(), {"--parse-only", library.string()}, parseOut, code);
            std::sscanf(ReadFileBytes(parseOut).c_str(), "%ld %d %lf", &parsePeak, &parseLines, &parseAloneSeconds);
            ExecuteAndWait(GetExePath(), std::string(), {"--until-export", library.string()}, parseOut, code);
            std::sscanf(ReadFileBytes(parseOut).c_str(), "%ld", &exportPeak);
        }
        const long before = PeakMemoryKB();
        const auto start = std::chrono::steady_clock::now();
        TStepMeter meter;
        // The steps' captions come from this thread (the documents' own, from
        // any thread, are not looked at).
        const TUpdateCaptionProc caption = [&meter](const std::string& header, const std::string&) {
            if (header == "Loading templates") meter.Enter("templates");
            else if (header == "Preloading class hierarchy") meter.Enter("class tree");
            else if (header == "Building documents") meter.Enter("copies, export loaded");
            else if (header == "Processing documents") meter.Enter("documents");
            else if (header == "All documents processed") meter.Enter("after the documents");
            else if (header == "Creating CHM project files") meter.Enter("HTML Help");
        };
        TQsProjectHandler handler(project, std::string(), nullptr, parseOnly ? nullptr : caption, nullptr, nullptr,
                                  std::string());
        handler.SetKeepSourceReferences(false);
        // Worker processes for the documents, as the console program makes
        // them (ORTOLANE_BENCH_DOC_PROCESSES=0: threads of this process).
        const char* processes = std::getenv("ORTOLANE_BENCH_DOC_PROCESSES");
        handler.SetDocumentProcesses(processes != nullptr ? std::atoi(processes)
                                                          : static_cast<int>(std::thread::hardware_concurrency()));
        meter.Enter("parse");
        handler.PreAnalysis();
        handler.Parse();
        const double parseSeconds = SecondsSince(start);
        if (untilExport) {
            handler.CodeHandler()->SortElements();
            TElementIds ids;
            TDocumentList documents;
            std::string mainEntry;
            const TSiteRun run{*handler.CodeHandler(), handler.OptionsHandler(), handler.ProjectName(),
                               project, std::string(), std::string(), handler.GetOutputDir(),
                               handler.GetOutputDir(), nullptr, nullptr, ids};
            ExportModelXml(run, handler.GetOutputDir() + "/RunIndy.xml", documents, mainEntry, nullptr, nullptr);
        }
        if (parseOnly) {
            std::printf("%ld %d %.3f\n", PeakMemoryKB(), handler.NumLinesParsed(), parseSeconds);
            return 0;
        }
        const long afterParse = PeakMemoryKB();
        const int linesRead = handler.CodeHandler()->LinesParsed();
        const long childrenBefore = ChildrenPeakKB();
        const auto siteStart = std::chrono::steady_clock::now();
        meter.Enter("XML export");
        handler.WriteSite();
        const double siteSeconds = SecondsSince(siteStart);
        const auto reportStart = std::chrono::steady_clock::now();
        meter.Enter("status report");
        handler.WriteStatusReport(std::string());
        const double reportSeconds = SecondsSince(reportStart);
        meter.Enter("end of the run");
        handler.PostAnalysis();
        meter.Enter("");
        const double total = SecondsSince(start);
        const long peak = PeakMemoryKB();
        const long childrenPeak = ChildrenPeakKB();

        const double documentSeconds = handler.BuildTimeMs() / 1000.0;
        std::printf("lines parsed:      %d (lines read: %d)\n", handler.NumLinesParsed(), linesRead);
        std::printf("parse:             %.3f s\n", parseSeconds);
        std::printf("XML export:        %.3f s\n", siteSeconds - documentSeconds);
        std::printf("documents:         %.3f s (listings included), %d documents, %d files written\n",
                    documentSeconds, handler.NumDocuments(), CountFiles(work / "Output"));
        std::printf("status report:     %.3f s\n", reportSeconds);
        std::printf("whole run:         %.3f s wall time\n", total);
        std::printf("peak memory:       %ld KB whole run (%ld KB before, %ld KB after the parse)\n", peak, before,
                    afterParse);
        std::printf("document workers:  %d processes%s\n", handler.DocumentProcesses(),
                    handler.DocumentProcesses() > 1 ? "" : " (threads of this process)");
        if (childrenPeak > childrenBefore)
            std::printf("largest worker:    %ld KB peak (shared pages it touched included)\n", childrenPeak);
        std::printf("per step:          (seconds, peak memory of the step)\n");
        for (const TStepMeter::TStep& step : meter.steps)
            std::printf("  %-20s %8.3f s %9ld KB\n", step.name.c_str(), step.seconds, step.peakKB);
        std::printf("parse alone:       %ld KB peak, %.3f s, %d lines\n", parsePeak, parseAloneSeconds, parseLines);
        std::printf("parse and export:  %ld KB peak\n", exportPeak);
        if (parsePeak > 0) std::printf("ratio:             %.2f x the parse alone\n", double(peak) / parsePeak);
        std::printf("speed lines:       %s\n                   %s\n", handler.GetParseSpeedInfo(false).c_str(),
                    handler.GetBuildSpeedInfo(false).c_str());
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 1;
    }
    return 0;
}
