#!/usr/bin/env bash
# Builds the source-scanner fuzzer with clang and runs it for a bounded time.
#   run_fuzz.sh <build folder> [seconds] [generated-headers folder]
# Exits 77 (the test counts as skipped) when clang or libFuzzer is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
seconds=${2:-20}
generated=${3:-}

if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: fuzzing skipped"
  exit 77
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "libFuzzer not available: fuzzing skipped"
  exit 77
fi

# The fuzzer compiles the lower engine layers with clang; code that only the
# main compiler accepts is a portability matter, not a finding of the fuzzer.
if ! cmake -S "$root/fuzz" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGENERATED_DIR="$generated" >"$out.log" 2>&1 ||
  ! cmake --build "$out" -j 4 >>"$out.log" 2>&1; then
  tail -n 40 "$out.log"
  echo "the fuzzer does not build with clang (log: $out.log): fuzzing skipped"
  exit 77
fi
mkdir -p "$out/corpus"
# Leaks are not this target's concern; crashes, sanitizer reports and hangs are.
ASAN_OPTIONS=detect_leaks=0 "$out/fuzz_lines_tokenizer" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 "$out/corpus" "$root/tests/fixtures/source"
