#!/usr/bin/env bash
# Builds ORLCMD (when needed) and documents the shipped sample project
# (tests/fixtures/analysis/sample/SampleApp.orp). The site goes to the
# documents folder: <Documents>/Ortolane/Projects/Output/SampleApp/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

dir=build/sample
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORTOLANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" --target ORLCMD -j "$(nproc 2>/dev/null || echo 4)"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
"$dir/ORLCMD" tests/fixtures/analysis/sample/SampleApp.orp | tee "$log" || status=$?
if [ "$status" -ne 0 ]; then
  echo "ORLCMD ended with exit code $status" >&2
  exit "$status"
fi
out=$(sed -n 's/^Output in //p' "$log" | tail -n 1)
echo
echo "Site:          $out/Index.htm"
echo "Status report: $out/_Status.txt"
