// Cost of the code model per element: one run creates a million pooled
// variables, names them (ten thousand distinct names), lists them and gives
// each two references; a second run reuses the pools. Reports time per
// element and heap bytes per element (elements, reference lists, lists).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PObjPool.h"

namespace {

using namespace orl;

constexpr int ElementCount = 1'000'000;

size_t HeapInUse() { return mallinfo2().uordblks; }

void RunOnce(TAnalysisGlobals& g, const std::vector<std::string>& names) {
    TIdList& vars = *g.AllIds().VarsList;
    for (int i = 0; i < ElementCount; ++i) {
        const TLoc loc{2 + i % 50, i / 50};
        TPascalVariable* v = NewPooledVariable(g, names[static_cast<size_t>(i) % names.size()], loc, efLocal_Scope);
        v->SetPasTypeKind(ktInt32);
        vars.AddId(v);
        v->AddRef(TLoc{loc.Module, loc.Line + 1}, {kfSet}, nullptr);
        v->AddRef(TLoc{loc.Module, loc.Line + 2}, {kfRead}, nullptr);
    }
}

void BM_MillionElementsWithReferences(benchmark::State& state) {
    std::vector<std::string> names;
    for (int i = 0; i < 10000; ++i) names.push_back("Variable" + std::to_string(i));
    size_t heapPerRun = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t before = HeapInUse();
        auto g = std::make_unique<TAnalysisGlobals>();
        state.ResumeTiming();
        RunOnce(*g, names);
        state.PauseTiming();
        heapPerRun = HeapInUse() - before;
        g.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * ElementCount);
    state.counters["heap_bytes_per_element"] = static_cast<double>(heapPerRun) / ElementCount;
    state.counters["ns_per_element"] = benchmark::Counter(static_cast<double>(state.iterations()) * ElementCount,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MillionElementsWithReferences)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
