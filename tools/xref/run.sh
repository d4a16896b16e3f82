#!/usr/bin/env bash
# The census over every library of libraries.tsv that has a clone in the
# given folder (one subfolder per library, named as in the table):
#   tools/xref/run.sh <libraries folder> <ORLCMD> [<work folder> [<library> ...]]
# With library names given, only those rows of the table are run.
# Builds ctfind first (needs Debian's lazarus-src, fp-compiler and
# fpc-source; without them it says so and ends with 0).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
libs=$1 orlcmd=$(realpath "$2") work=${3:-${TMPDIR:-/tmp}/ortolane_xref}
only=" ${*:4} "
bash "$here/build.sh" || { echo "no resolver: census skipped"; exit 0; }
mkdir -p "$work"
export HOME="$work/home"   # the runs' settings and templates stay in the work folder
mkdir -p "$HOME"
while IFS=$'\t' read -r name compiler folders skip defines; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  [ "$only" = "  " ] || [[ "$only" == *" $name "* ]] || continue
  lib="$libs/$name"
  [ -d "$lib" ] || { echo "== $name: no clone in $libs, skipped"; continue; }
  args=()
  for f in $folders; do
    if [ "$f" = "!" ]; then args+=("$lib!"); else args+=("$lib/$f"); fi
  done
  rm -rf "$work/$name/out"
  orp=$(python3 "$here/make_project.py" "$work/$name" "$name" "$compiler" "${args[@]}" --skip "$skip" --defines "${defines:-}")
  echo "== $name"
  "$orlcmd" "$orp" /Q || { echo "ORLCMD failed on $name"; continue; }
  python3 "$here/census.py" "$work/$name/out/$name" "$lib" --ctfind "$here/build/ctfind" \
    --out "$work/$name/census.tsv" --rows "$work/$name/rows.tsv" --judged "$here/judged/$name.tsv"
done < "$here/libraries.tsv"
