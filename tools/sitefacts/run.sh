#!/usr/bin/env bash
# The fact check over every library of tools/xref/libraries.tsv that has a
# clone in the given folder (one subfolder per library, named as in the table):
#   tools/sitefacts/run.sh <libraries folder> <ORLCMD> [<work folder> [<library> ...]]
# With library names given, only those rows of the table are run. Each site is
# made with the XML export kept and every kind of identifier linked
# (tools/xref/make_project.py); the counts of all libraries go to
# <work folder>/facts.tsv and the standard output. SITEFACTS_DEFAULT_LINKS=1
# keeps the default Hyperlink options instead.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
xref="$here/../xref"
libs=$1 orlcmd=$(realpath "$2") work=${3:-${TMPDIR:-/tmp}/ortolane_facts}
only=" ${*:4} "
mkdir -p "$work"
export HOME="$work/home"   # the runs' settings and templates stay in the work folder
mkdir -p "$HOME"
sites=()
while IFS=$'\t' read -r name compiler folders skip defines; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  [ "$only" = "  " ] || [[ "$only" == *" $name "* ]] || continue
  lib="$libs/$name"
  [ -d "$lib" ] || { echo "== $name: no clone in $libs, skipped" >&2; continue; }
  args=()
  for f in $folders; do
    if [ "$f" = "!" ]; then args+=("$lib!"); else args+=("$lib/$f"); fi
  done
  rm -rf "$work/$name/out"
  links=()
  [ "${SITEFACTS_DEFAULT_LINKS:-0}" = 1 ] && links=(--default-links)
  orp=$(python3 "$xref/make_project.py" "$work/$name" "$name" "$compiler" "${args[@]}" --skip "$skip" --defines "${defines:-}" "${links[@]}")
  echo "== $name" >&2
  "$orlcmd" "$orp" /Q >"$work/$name/orlcmd.log" 2>&1 || { echo "ORLCMD failed on $name" >&2; continue; }
  sites+=("$work/$name/out/$name")
done < "$xref/libraries.tsv"
browser=()
command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1 && browser=(--browser)
python3 "$here/sitefacts.py" --out "$work/facts.tsv" "${browser[@]}" "${sites[@]}"
