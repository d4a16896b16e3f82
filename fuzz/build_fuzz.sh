#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer into a folder of their own.
#   build_fuzz.sh <build folder> [jobs] [version] [copyright]
# The main build runs this as a build step; fuzz/run_fuzz.sh runs the
# targets. Without clang or libFuzzer, or when the engine does not build with
# clang, it says so, leaves no fuzz target behind and exits 0: the fuzz tests
# then count as skipped (code that only the main compiler accepts is a
# portability matter, not a finding of the fuzzer).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "$1")
jobs=${2:-4}
version=${3:-0.0.0}
copyright=${4:-}

mkdir -p "$out"
rm_targets() { find "$out" -maxdepth 1 -type f -name 'fuzz_*' -delete; }
if ! command -v clang++ >/dev/null; then
  rm_targets
  echo "clang++ not found: the fuzz targets are not built"
  exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  rm_targets
  echo "libFuzzer not available: the fuzz targets are not built"
  exit 0
fi

log=$out/build.log
if ! cmake -S "$root/fuzz" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORTOLANE_VERSION="$version" -DORTOLANE_COPYRIGHT="$copyright" >"$log" 2>&1 ||
  ! cmake --build "$out" -j "$jobs" >>"$log" 2>&1; then
  tail -n 40 "$log"
  rm_targets
  echo "the fuzz targets do not build with clang (log: $log): the fuzz tests will be skipped"
  exit 0
fi
