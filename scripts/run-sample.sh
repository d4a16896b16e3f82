#!/usr/bin/env bash
# Builds the engine (when needed) and analyses the shipped sample project,
# printing its modules, lines, syntax errors, time and memory.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

dir=build/sample
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORTOLANE_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$dir" --target bench_project -j "$(nproc 2>/dev/null || echo 4)"

sample=tests/fixtures/analysis/sample
"$dir/benchmarks/bench_project" "$sample/SampleApp.dpr" "$sample;$sample/Lib" D13Win32
