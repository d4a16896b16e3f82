#!/bin/bash
# Writes the order the console program's code is linked in (cmake/ORLCMD.order)
# from the functions its runs execute, under valgrind's callgrind:
#
#   tools/codeorder/make_order.sh ORLCMD OUTPUT PROJECT.orp... [-- PROJECT.orp...]
#
# ORLCMD: a Release build of the program (its functions' names are those the
# list gives the linker). First come the functions an empty program's run
# executes, then those the runs of the projects given add, then those of the
# projects after "--", each as the main processes execute them, then as the
# document workers do (a worker's profile counts from its first document on,
# not what it shares of its parent's). Each project is run twice, with its output folder moved
# into a folder of the script's own, which it removes at the end.
set -eu
[ $# -ge 3 ] || { sed -n 2,12p "$0"; exit 2; }
BIN=$(readlink -f "$1"); OUT=$2; shift 2
command -v valgrind > /dev/null || { echo "valgrind is needed" >&2; exit 2; }
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d); trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home" "$WORK/tmp" "$WORK/empty"

# profile NAME PROJECT: callgrind files of two runs, one a process: the first
# into an empty output folder, the second over the site the first made, as a
# project run again meets it (it reads the site's mark and erases the files).
profile() {
  rm -rf "$WORK/home"/* "$WORK/out"
  for run in 1 2; do
    HOME="$WORK/home" TMPDIR="$WORK/tmp" ORTOLANE_HEAP_STARTED_AGAIN=- \
      valgrind --tool=callgrind --dump-instr=yes --compress-pos=no --compress-strings=no \
        --zero-before='orl::TAbsSiteBuilder::WorkerProcessMain*' \
        --callgrind-out-file="$WORK/cg.$1.$run.%p" "$BIN" "$2" /Q > "$WORK/$1.log" 2>&1 ||
      { echo "the run of $2 failed (see below)" >&2; tail -5 "$WORK/$1.log" >&2; exit 1; }
  done
  ls "$WORK"/cg."$1".* | paste -sd,
}

# A copy of a project whose output goes into the work folder, its paths made absolute.
relocated() {
  local name dir; name=$(basename "$1" .orp); dir=$(cd "$(dirname "$1")" && pwd)
  python3 - "$1" "$dir" "$WORK/out" > "$WORK/$name.orp" <<'PY'
import os, sys
project, folder, out = sys.argv[1:]
for line in open(project, encoding="utf-8", errors="surrogateescape").read().split("\n"):
    if line.startswith("OutputRootDir="):
        line = "OutputRootDir=" + out
    elif line.startswith("Path=") and not line[5:].startswith("/"):
        line = "Path=" + os.path.join(folder, line[5:])
    elif line.startswith("SearchDirs="):
        line = "SearchDirs=" + ";".join(d if not d or d.startswith("/") else os.path.join(folder, d)
                                        for d in line[11:].split(";"))
    sys.stdout.buffer.write((line + "\n").encode("utf-8", "surrogateescape"))
PY
  echo "$WORK/$name.orp"
}

printf 'program E;\nbegin\nend.\n' > "$WORK/empty/E.dpr"
printf '[General]\nOutputRootDir=%s\nCreateChmProjectFiles=0\nCompileChmProject=0\n[Parser]\nCompiler=118\n[Project]\nPath=E.dpr\n' \
  "$WORK/out" > "$WORK/empty/E.orp"
tiers=("an empty program=$(profile empty "$WORK/empty/E.orp")")
tier=""; names=""
for P in "$@"; do
  if [ "$P" = "--" ]; then tiers+=("$names=$tier"); tier=""; names=""; continue; fi
  name=$(basename "$P" .orp)
  files=$(profile "$name" "$(relocated "$P")")
  tier=${tier:+$tier,}$files; names=${names:+$names }$name
done
[ -n "$tier" ] && tiers+=("$names=$tier")
python3 "$HERE/order.py" "$BIN" "$OUT" "${tiers[@]}"
grep '^# tier' "$OUT"
