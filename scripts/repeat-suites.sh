#!/usr/bin/env bash
# Runs every test program of a build folder once, in one process each,
# with the tests shuffled and repeated twice; the programs run side by side.
# Prints the failures' logs and exits non-zero when any program failed.
#   scripts/repeat-suites.sh build/release/tests
set -uo pipefail
dir=${1:?test folder}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
names=()
for exe in "$dir"/test_*; do
  [ -x "$exe" ] && [ -f "$exe" ] || continue
  name=$(basename "$exe")
  ( cd "$dir" && QT_QPA_PLATFORM=offscreen "./$name" --gtest_shuffle --gtest_repeat=2 --gtest_brief=1 ) \
    >"$logs/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    failed=$((failed + 1))
    echo "${names[$i]}: failed when shuffled and repeated in one process:"
    grep -E 'Randomizing|FAILED|Failure' "$logs/${names[$i]}.log" | head -40
  fi
done
echo "Shuffled and repeated in one process: $failed of ${#pids[@]} test programs failed"
[ "$failed" -eq 0 ]
