#!/usr/bin/env bash
# Builds everything and runs every test: first the optimised build, then the
# sanitizer build (ASan + UBSan). Exits non-zero on any failure.
#   scripts/test.sh            both builds
#   scripts/test.sh --quick    optimised build only
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

JOBS=$(nproc 2>/dev/null || echo 4)
build_and_test() {
  local type=$1 dir=build/$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
  ( cd "$dir" && ctest --output-on-failure -j "$JOBS" )
}

# Line tables only: the test builds need stack traces, not a debugger's
# full view, and full debug info doubles the disk they take.
build_and_test RelWithDebInfo release -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
# ctest runs each test in a process of its own; every suite also passes in
# one process, shuffled and twice over (a test leaning on state another left,
# or on its own first run, fails here). The suites run side by side, as
# ctest runs them.
bash scripts/repeat-suites.sh build/release/tests
if [ "${1:-}" != "--quick" ]; then
  # The fuzz targets are sanitizer builds of their own: the optimised suite
  # has built and run them already.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 build_and_test Asan asan -DORTOLANE_BUILD_FUZZERS=OFF
fi
