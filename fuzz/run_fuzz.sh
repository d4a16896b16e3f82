#!/usr/bin/env bash
# Runs one fuzz target, built by fuzz/build_fuzz.sh, for a bounded time.
#   run_fuzz.sh <build folder> <target> [seconds]
# Targets: lines_tokenizer (the line pass, tokenizers and statement buffer)
# and parser (one module through the analysis driver's whole run).
# Exits 77 (the test counts as skipped) when the target was not built;
# a crash, hang, sanitizer report or unexpected exception fails the run.
# Inputs that fail are kept in <build folder>/artifacts-<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "$1")
target=$2
seconds=${3:-30}
case "$target" in
lines_tokenizer | parser) ;;
*)
  echo "unknown fuzz target: $target"
  exit 2
  ;;
esac

if [ ! -x "$out/fuzz_$target" ]; then
  echo "fuzz_$target is not built (clang or libFuzzer missing, or see $out/build.log): fuzzing skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seeds=$work/seeds
mkdir -p "$seeds" "$work/corpus" "$out/artifacts-$target"
options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
  -error_exitcode=1 -timeout_exitcode=70 -artifact_prefix="$out/artifacts-$target/")
if [ "$target" = lines_tokenizer ]; then
  mkdir -p "$out/corpus"
  corpora=("$out/corpus" "$root/tests/fixtures/source")
else
  # The module texts of the parser fixtures, one seed per "#### main" or
  # "#### unit" section, and the analysis fixtures' sources.
  find "$root/tests/fixtures/parser" -type f -name '*.golden' -print0 |
    xargs -0 awk -v dir="$seeds" '
      FNR == 1 { keep = 0 }
      /^#### / { keep = ($2 == "main" || $2 == "unit"); if (keep) { n++; file = dir "/fixture-" n } next }
      keep { print > file; close(file) }' 2>/dev/null || true
  find "$root/tests/fixtures/parser" "$root/tests/fixtures/analysis" -type f \
    \( -iname '*.pas' -o -iname '*.dpr' -o -iname '*.dpk' -o -iname '*.inc' \) -print0 |
    while IFS= read -r -d '' f; do cp "$f" "$seeds/$(echo "${f#"$root"/}" | tr '/' '_')"; done
  # Mutated real units: a bounded selection of {$mode delphi} units of the
  # Free Pascal sources when they are installed (never part of the repository).
  real=${ORTOLANE_FUZZ_REAL_CODE_DIR:-/usr/share/fpcsrc}
  if [ -d "$real" ]; then
    find "$real" -type f -iname '*.pas' -size -16k -print0 2>/dev/null |
      xargs -0 grep -lis '{$mode delphi}' 2>/dev/null | sort | awk 'NR % 4 == 1' | head -n 40 |
      while IFS= read -r f; do cp "$f" "$seeds/real-$(basename "$(dirname "$f")")-$(basename "$f")"; done || true
  fi
  echo "parser seeds: $(find "$seeds" -type f | wc -l) files"
  options+=(-dict="$root/fuzz/pascal.dict" -max_len=20000)
  corpora=("$work/corpus" "$seeds")
fi
# Longer runs by hand: ORTOLANE_FUZZ_OPTIONS adds libFuzzer options (e.g.
# "-fork=6 -ignore_crashes=1"), ORTOLANE_FUZZ_CORPUS keeps the corpus.
if [ -n "${ORTOLANE_FUZZ_CORPUS:-}" ]; then
  mkdir -p "$ORTOLANE_FUZZ_CORPUS"
  corpora[0]=$ORTOLANE_FUZZ_CORPUS
fi
read -r -a extra <<<"${ORTOLANE_FUZZ_OPTIONS:-}"
options+=("${extra[@]}")
# The line pass keeps no state worth checking for leaks; a run of the driver
# must give back all it took, or the program would grow with every analysis.
leaks=0
if [ "$target" = parser ]; then leaks=1; fi
cd "$work"
TMPDIR=$work ASAN_OPTIONS=detect_leaks=$leaks "$out/fuzz_$target" "${options[@]}" "${corpora[@]}"
