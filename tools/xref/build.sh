#!/usr/bin/env bash
# Builds ctfind from the CodeTools sources of Debian's lazarus-src into
# tools/xref/build/. Ends with 1 when the sources or the compiler are missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
comp=$(ls -d /usr/lib/lazarus/*/components 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$comp" ] || [ ! -d "$comp/codetools" ] || ! command -v fpc >/dev/null; then
  echo "ctfind needs Debian's lazarus-src and fp-compiler (and fpc-source to resolve the RTL)" >&2
  exit 1
fi
out="$here/build"
mkdir -p "$out/units"
[ "$out/ctfind" -nt "$here/ctfind.lpr" ] && exit 0
fpc -Mobjfpc -O1 -vw- -Fu"$comp/codetools" -Fu"$comp/lazutils" -Fi"$comp/codetools" -Fi"$comp/lazutils" \
  -FU"$out/units" -o"$out/ctfind" "$here/ctfind.lpr" >"$out/build.log" 2>&1 ||
  { cat "$out/build.log" >&2; exit 1; }
