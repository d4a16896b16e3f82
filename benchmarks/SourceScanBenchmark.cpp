// Speed of the source scanner over a large body of real Pascal source: the
// Free Pascal sources of Debian's fpc-source package (/usr/share/fpcsrc, or
// the folder in ORTOLANE_PASCAL_CORPUS). Skips when neither exists.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "source/PCodDir.h"
#include "source/PCodLine.h"
#include "source/PCodTok.h"
#include "source/PKeyword.h"
#include "source/SwitchList.h"

namespace orl {
// Declared by hand instead of including its header, so a parameter list that no longer matches the
// definition shows up only at link time.
void SetDefaultSwitches(TSwitchList& switches);  // source/PParserOptions.h
}  // namespace orl

namespace {

using namespace orl;
namespace fs = std::filesystem;

// The whole corpus held in memory as raw text, with the totals of a single pass over it. Report
// scales Bytes and Lines by the iterations.
struct Corpus {
    std::vector<std::string> Files;
    std::size_t Bytes = 0;
    std::size_t Lines = 0;
};

// The static is filled on the first call and shared by the benchmarks after that. They call this
// ahead of their timed loop, so reading the disk is not measured. An empty Files means that no
// corpus was found.
const Corpus& LoadCorpus() {
    static const Corpus corpus = [] {
        Corpus c;
        const char* env = std::getenv("ORTOLANE_PASCAL_CORPUS");
        // A folder named by the variable replaces the default outright: if it does not exist the
        // corpus stays empty, even when /usr/share/fpcsrc is there.
        const fs::path root = env ? env : "/usr/share/fpcsrc";
        std::error_code ec;
        if (!fs::is_directory(root, ec)) return c;
        std::vector<fs::path> paths;
        // An error while walking ends the walk without throwing, and the files found up to then
        // are kept.
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            std::string ext = it->path().extension().string();
            // Lowered so that UNIT1.PAS is taken as well as unit1.pas.
            std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
            if (ext == ".pas" || ext == ".pp" || ext == ".inc" || ext == ".dpr") paths.push_back(it->path());
        }
        std::sort(paths.begin(), paths.end());  // the same order on every run
        for (const fs::path& p : paths) {
            std::ifstream in(p, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            c.Bytes += text.size();
            // Counts line feeds, so a last line without one is left out: "a\nb" adds 1.
            c.Lines += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
            c.Files.push_back(std::move(text));
        }
        return c;
    }();
    return corpus;
}

// Returns true when the caller has to return at once, the run being already marked as skipped.
bool SkipWithoutCorpus(benchmark::State& state, const Corpus& c) {
    if (!c.Files.empty()) return false;
    state.SkipWithError("no Pascal corpus: install fpc-source or set ORTOLANE_PASCAL_CORPUS");
    return true;
}

// Tokens is the sum over all iterations, while the corpus figures are for one pass and are
// multiplied here: 3 iterations over 10 lines report 30 lines.
void Report(benchmark::State& state, const Corpus& c, std::size_t tokens) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.Bytes));
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations() * c.Lines),
                                                   benchmark::Counter::kIsRate);
    state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
    state.counters["files"] = static_cast<double>(c.Files.size());
}

// Scans the raw text with no directives handled, so both sides of a conditional block are
// tokenized.
template <class Tokenizer>
void BM_Tokenize(benchmark::State& state) {
    const Corpus& c = LoadCorpus();
    if (SkipWithoutCorpus(state, c)) return;
    Tokenizer tk;
    std::size_t tokens = 0;
    for (auto _ : state) {
        for (const std::string& text : c.Files) {
            tk.Initialize(text, KeywordSetOf(126));
            TToken t;
            TCodeKind k;
            std::string s;
            // The end-of-file token is counted too, so every file adds at least one.
            do {
                tk.NextToken(t, k, s);
                ++tokens;
            } while (t != toEndOfFile);
        }
    }
    Report(state, c, tokens);
}
BENCHMARK_TEMPLATE(BM_Tokenize, TUTF8Tokenizer)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Tokenize, TAnsiTokenizer)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Tokenize, TUTF8DisplayTokenizer)->Unit(benchmark::kMillisecond);

// The least a TCodeLines needs as its module: fixed answers, with form files and extra paths
// dropped.
class BenchModule : public ICodeLinesModule {
public:
    std::string Name() const override { return "Bench"; }
    int ModuleIndex() const override { return 2; }
    std::string GetLoc2Path(int) const override { return "Bench.pas"; }
    std::string MainFilePath() const override { return "Bench.pas"; }
    void SetFormFile(const std::string&, const std::string&) override {}
    void AddExtraPath(const std::string&) override {}
};

TDirectiveHandler MakeHandler() {
    TDirectiveSettings settings;
    settings.Compiler = TCompilerVersion::D13Win64;
    settings.Defines = "FPC;CPU64";
    // Fills the switches in place, so it has to come before the handler is built from the
    // settings.
    SetDefaultSwitches(settings.Switches);
    return TDirectiveHandler(settings);
}

// Lines of one file concluded; its processed text, or false when the pass
// stops with an error (sources of another dialect may use directives this
// one does not know).
bool Conclude(TDirectiveHandler& handler, const std::string& text, std::string& processed) {
    BenchModule module;
    // Holds pointers to the module and the handler; the module is declared first so that it is
    // destroyed last.
    TCodeLines lines(&module, &handler);
    lines.SetEncoding(TEncoding::Utf8);
    lines.LoadFromText(text);
    try {
        lines.ConcludeAdding();
    } catch (const Exception&) {
        // Processed is left as it was; exceptions of other types pass through to the caller.
        return false;
    }
    processed = lines.SaveToString();
    return true;
}

void BM_ConcludeLines(benchmark::State& state) {
    const Corpus& c = LoadCorpus();
    if (SkipWithoutCorpus(state, c)) return;
    TDirectiveHandler handler = MakeHandler();
    std::size_t failed = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter shows the failures of one pass and not their sum.
        failed = 0;
        for (const std::string& text : c.Files) {
            std::string processed;
            if (!Conclude(handler, text, processed)) ++failed;
        }
    }
    // No tokens are read here, so tokens/s shows 0.
    Report(state, c, 0);
    state.counters["failed files"] = static_cast<double>(failed);
}
BENCHMARK(BM_ConcludeLines)->Unit(benchmark::kMillisecond);

// The parser's road: lines concluded, processed text tokenized.
void BM_ConcludeLinesAndTokenize(benchmark::State& state) {
    const Corpus& c = LoadCorpus();
    if (SkipWithoutCorpus(state, c)) return;
    TDirectiveHandler handler = MakeHandler();
    std::unique_ptr<TAnsiTokenizer> tk = CreateTokenizer(KeywordSetOf(TCompilerVersion::D13Win64));
    std::size_t tokens = 0;
    for (auto _ : state) {
        for (const std::string& text : c.Files) {
            std::string processed;
            // A file that fails adds no tokens, yet its bytes and lines still count in the rates.
            if (!Conclude(handler, text, processed)) continue;
            tk->Initialize(std::move(processed));
            TToken t;
            TCodeKind k;
            std::string s;
            do {
                tk->NextToken(t, k, s);
                ++tokens;
            } while (t != toEndOfFile);
        }
    }
    Report(state, c, tokens);
}
BENCHMARK(BM_ConcludeLinesAndTokenize)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies the main that runs the benchmarks registered above.
BENCHMARK_MAIN();
