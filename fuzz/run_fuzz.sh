#!/usr/bin/env bash
# Runs one fuzz target, built by fuzz/build_fuzz.sh, for a bounded time.
#   run_fuzz.sh <build folder> <target> [seconds]
# Targets: lines_tokenizer (the line pass, tokenizers and statement buffer),
# parser (one module through the analysis driver's whole run) and project
# (several modules, include and form files of one folder through the run)
# and site (a project of that form through the run and the writer into a
# site, whose pages are checked) and export_records (records inside the
# export's frame, loaded with the loader's own reader and by the parser
# alone, which must agree).
# Exits 77 (the test counts as skipped) when the target was not built;
# a crash, hang, sanitizer report or unexpected exception fails the run.
# Inputs that fail are kept in <build folder>/artifacts-<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "$1")
target=$2
seconds=${3:-30}
case "$target" in
lines_tokenizer | parser | project | site | export_records) ;;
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
elif [ "$target" = export_records ]; then
  options+=(-dict="$root/fuzz/xml.dict" -max_len=4096)
  corpora=("$work/corpus" "$root/fuzz/export-records")
elif [ "$target" = project ] || [ "$target" = site ]; then
  # Projects in the fuzzer's own form ("#### <kind> <file>" sections): the
  # parser's golden fixtures as they are, each analysis fixture folder with a
  # main module as one project, and the hand-made projects of fuzz/projects.
  find "$root/tests/fixtures/parser" -type f -name '*.golden' -print0 |
    while IFS= read -r -d '' f; do cp "$f" "$seeds/golden-$(basename "$f")"; done
  mains=("$root"/tests/fixtures/analysis/*/*.dpr)
  # The site also gets the writer's listing fixture.
  if [ "$target" = site ]; then mains+=("$root"/tests/fixtures/docwriter/*/*.dpr); fi
  for main in "${mains[@]}"; do
    [ -f "$main" ] || continue
    dir=$(dirname "$main")
    seed="$seeds/$(basename "$(dirname "$dir")")-$(basename "$dir")-$(basename "$main" .dpr)"
    { printf '#### main %s\n' "$(basename "$main")"; cat "$main"; printf '\n'
      find "$dir" -maxdepth 2 -type f ! -name "$(basename "$main")" \
        \( -iname '*.pas' -o -iname '*.inc' -o -iname '*.dfm' -o -iname '*.fmx' \) -print |
        sort | while IFS= read -r f; do printf '#### file %s\n' "$(basename "$f")"; cat "$f"; printf '\n'; done
    } >"$seed"
  done
  cp "$root"/fuzz/projects/* "$seeds/" 2>/dev/null || true
  echo "$target seeds: $(find "$seeds" -type f | wc -l) files"
  if [ "$target" = site ]; then
    # One long routine: the site's input may be as large as that.
    { printf 'program Long;\ntype TRec = record B: Integer; end;\nprocedure Fill(var R: TRec; I: Integer);\nbegin\n'
      for i in $(seq 1 2000); do printf '  if I > %d then R.B := %d else R.B := -%d;\n' "$i" "$i" "$i"; done
      printf 'end;\nvar R: TRec;\nbegin\n  Fill(R, 3);\nend.\n'
    } >"$seeds/long-routine"
    cat "$root/fuzz/pascal.dict" "$root/fuzz/site.dict" >"$work/site.dict"
    options+=(-dict="$work/site.dict" -max_len=262144 -timeout=20)
  else
    options+=(-dict="$root/fuzz/pascal.dict" -max_len=30000)
  fi
  corpora=("$work/corpus" "$seeds")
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
if [ "$target" != lines_tokenizer ]; then leaks=1; fi
cd "$work"
TMPDIR=$work ASAN_OPTIONS=detect_leaks=$leaks "$out/fuzz_$target" "${options[@]}" "${corpora[@]}"
