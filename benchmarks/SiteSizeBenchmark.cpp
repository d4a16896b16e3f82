// The size of the documentation of generated projects whose documentation
// grew fastest with their size (benchmarks/GeneratedProjects.h): for each
// shape the bytes of its sources, of its site and of its largest page, the
// documents written and the seconds of the whole run. The aim: no page over
// 2 MB but a module's own (its listing grows with its file alone) and every
// site under 50 times its sources. The site is made with the default
// templates, its index pages included.
//
//   bench_site_size [N [shape ...]]     (default N 2000, every shape)
//
// Shapes are named as in GeneratedProjects.h ("call chain", "fan-out" ...);
// nested routines and a chain of classes stop at the parser's bound for
// declarations and ancestors, nested statements at its bound for statements,
// so those shapes are written with at most 64, 64 and 400 levels. Each run happens in a temporary folder
// that is removed afterwards.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchmarks/GeneratedProjects.h"
#include "project/NavHand.h"

using namespace orl;
namespace fs = std::filesystem;

namespace {

struct TFigures {
    // Largest: any page; LargestOther: any page but a module's, which lists
    // the module's whole file and so grows with that file alone.
    std::uintmax_t Source = 0, Site = 0, Largest = 0, LargestOther = 0;
    int Files = 0;
    std::string LargestName;
    double Seconds = 0;
};

bool IsModulePage(const fs::path& Page) {
    std::ifstream In(Page, std::ios::binary);
    std::string Head(4096, '\0');
    In.read(Head.data(), static_cast<std::streamsize>(Head.size()));
    Head.resize(static_cast<std::size_t>(In.gcount()));
    return Head.find("<p class=\"kind\">Module</p>") != std::string::npos;
}

TFigures Run(generated::TShape Shape, int N, const fs::path& Work) {
    fs::remove_all(Work);
    const std::string main = generated::WriteProject(Shape, N, Work / "src");
    TFigures F;
    F.Source = generated::SourceBytes(Work / "src");
    // The default templates of this build, with every index page they make,
    // written into a home folder of the run's own rather than read from the
    // user's templates folder.
    const fs::path home = Work / "home";
    fs::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    const fs::path project = Work / "Gen.orp";
    std::ofstream(project, std::ios::binary | std::ios::trunc)
        << "[General]\r\nOutputRootDir=" << (Work / "Output").string() << "\r\nUseDefaultTemplates=1"
        // The hot variable's page, with its table of references, is made only so.
        << (Shape == generated::TShape::HotVariable ? "\r\nHyperlinkVariables=1" : "") << "\r\n[Project]\r\nPath=" << main
        << "\r\n";
    const auto start = std::chrono::steady_clock::now();
    TQsProjectHandler handler(project.string(), std::string(), nullptr, nullptr, nullptr, nullptr, std::string());
    handler.PreAnalysis();
    handler.Parse(true);
    handler.WriteSite();
    handler.PostAnalysis();
    F.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The run removes the site it replaced while it ends: what goes away
    // meanwhile is no part of the new site.
    std::error_code ec;
    for (fs::recursive_directory_iterator It(Work / "Output", ec), End; !ec && It != End; It.increment(ec)) {
        std::error_code fileError;
        if (!It->is_regular_file(fileError)) continue;
        const std::uintmax_t size = It->file_size(fileError);
        if (fileError) continue;
        ++F.Files;
        F.Site += size;
        if (size > F.Largest) {
            F.Largest = size;
            F.LargestName = It->path().filename().string();
        }
        if (size > F.LargestOther && !IsModulePage(It->path())) F.LargestOther = size;
    }
    return F;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 2000;
    std::vector<std::string> wanted(argv + std::min(argc, 2), argv + argc);
    const fs::path work = fs::temp_directory_path() / "ortolane_bench_site_size";
    bool allWithin = true;
    std::printf("%-18s %6s %12s %14s %8s %12s %12s %8s %9s\n", "shape", "N", "source B", "site B", "x source",
                "largest B", "not module", "files", "seconds");
    for (const auto& [shape, name] : generated::AllShapes()) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), name) == wanted.end()) continue;
        const int size = shape == generated::TShape::NestedRoutines || shape == generated::TShape::ClassChain
                             ? std::min(n, 64)
                         : shape == generated::TShape::NestedStatements ? std::min(n, 400)
                                                                        : n;
        try {
            const TFigures f = Run(shape, size, work);
            const double ratio = static_cast<double>(f.Site) / static_cast<double>(f.Source);
            // A module's page lists its whole file: it grows with that file alone.
            const bool within = ratio < 50 && f.LargestOther <= 2u * 1024 * 1024;
            allWithin = allWithin && within;
            std::printf("%-18s %6d %12ju %14ju %8.1f %12ju %12ju %8d %9.2f %s%s\n", name, size, f.Source, f.Site,
                        ratio, f.Largest, f.LargestOther, f.Files, f.Seconds, f.LargestName.c_str(),
                        within ? "" : "  OVER");
        } catch (const std::exception& e) {
            std::printf("%-18s %6d error: %s\n", name, size, e.what());
            allWithin = false;
        }
        std::fflush(stdout);
    }
    fs::remove_all(work);
    return allWithin ? 0 : 1;
}
