// Cost of loading the predefined environment, which every run does once
// before parsing: the basic types, the intrinsic table and the System table of
// the target, made afresh from the pools. The tables themselves are read once
// per process (the first load, outside the timing); parsing one is measured
// on its own.

#include <benchmark/benchmark.h>

#include <memory>

#include "model/PAnalysisGlobals.h"
#include "model/PObjPool.h"
#include "predefined/EmbeddedData.h"
#include "predefined/PPreDef.h"
#include "predefined/PTableRows.h"

namespace {

using namespace orl;

void LoadRepeatedly(benchmark::State& state, TCompilerVersion target) {
    auto globals = std::make_unique<TAnalysisGlobals>();
    globals->Compiler = target;
    LoadPredefinedEnvironment(*globals);
    const auto elements = static_cast<double>(globals->AllIds().TypesList->NumItems() +
                                              globals->AllIds().FuncsList->NumItems() +
                                              globals->AllIds().ProcsList->NumItems() +
                                              globals->AllIds().ConstsList->NumItems());
    for (auto _ : state) {
        ResetObjectPools(*globals);
        LoadPredefinedEnvironment(*globals);
        benchmark::DoNotOptimize(PredefinedByNameKey(*globals).data());
    }
    state.counters["listed_elements"] = elements;
}

void BM_LoadD13Win64(benchmark::State& state) { LoadRepeatedly(state, TCompilerVersion::D13Win64); }
void BM_LoadD13Win32(benchmark::State& state) { LoadRepeatedly(state, TCompilerVersion::D13Win32); }
// Small tables, both taken from shared rows.
void BM_LoadD1(benchmark::State& state) { LoadRepeatedly(state, TCompilerVersion::D1); }
// The largest System table before XE2: generics, nested types and operators,
// nearly all of its rows shared with the tables of 2005 to 2010.
void BM_LoadDXEWin(benchmark::State& state) { LoadRepeatedly(state, TCompilerVersion::DXEWin); }
// The largest System table of XE2 to XE5, most of its rows shared with the XE2 to XE4 tables.
void BM_LoadDXE5Win64(benchmark::State& state) { LoadRepeatedly(state, TCompilerVersion::DXE5Win64); }
// A table built from the rows of many others: its own rows sit between references.
void BM_LoadDXE7iOSSim(benchmark::State& state) { LoadRepeatedly(state, TCompilerVersion::DXE7iOSSim); }
// The largest table of XE6 to 10, its rows referenced from many other tables.
void BM_LoadD10Android(benchmark::State& state) { LoadRepeatedly(state, TCompilerVersion::D10Android); }
// A 10.3 table taken almost whole from the rows of the 10.4 Windows one.
void BM_LoadD103Android64(benchmark::State& state) { LoadRepeatedly(state, TCompilerVersion::D103Android64); }
// A 10.2 target whose table takes most of its rows from other tables.
void BM_LoadD102iOSDev(benchmark::State& state) { LoadRepeatedly(state, TCompilerVersion::D102iOSDev); }
// An 11 table whose rows all stand in other tables' files, taken in many short runs.
void BM_LoadD11Android(benchmark::State& state) { LoadRepeatedly(state, TCompilerVersion::D11Android); }
// The 11 iOS simulator table: the macOS 64-bit rows with its own changes, every row taken from other files.
void BM_LoadD11iOSSim64(benchmark::State& state) { LoadRepeatedly(state, TCompilerVersion::D11iOSSim64); }

// Parsing one table, which happens once per process: D13Win32 takes almost all
// of its rows from the D13Win64 file.
void BM_ParseSharedRowsTable(benchmark::State& state) {
    const auto text = FindEmbeddedFile("system/D13Win32.tbl");
    const TTableFiles files = [](std::string_view path) { return FindEmbeddedFile(std::string(path) + ".tbl"); };
    for (auto _ : state) {
        TPredefinedTable table = ParseTable("system/D13Win32.tbl", *text, files);
        benchmark::DoNotOptimize(table.Rows().data());
    }
}

BENCHMARK(BM_LoadD13Win64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadD13Win32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadD1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadDXEWin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadDXE5Win64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadDXE7iOSSim)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadD10Android)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadD103Android64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadD102iOSDev)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadD11Android)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadD11iOSSim64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseSharedRowsTable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
