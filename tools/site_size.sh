#!/bin/bash
# Where the bytes of a library's site go, with every kind of identifier linked
# and the XML export kept (the projects of tools/xref/make_project.py).
#
#   tools/site_size.sh <ORLCMD> <folder of library clones> <work folder> <library> ...
#
# For each library of tools/xref/libraries.tsv named, writes its project in
# <work folder>/<library>, documents it and prints tools/site_size.py's table
# with the bytes of the sources of the project's folders (.pas and .inc).
# With LINKS=default in the environment the projects keep the default
# Hyperlink options instead.
#
# The runs get a home folder of their own in the work folder, so that the
# site is made with this ORLCMD's default templates, not with those an
# earlier version installed in the user's documents folder.
set -u
orlcmd=$1 libs=$2 work=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
home=$work/.home
rm -rf "${home:?}"
mkdir -p "$home"
links=()
[[ ${LINKS:-all} == default ]] && links=(--default-links)
for name in "$@"; do
  line=$(grep -P "^$name\t" "$here/xref/libraries.tsv") || { echo "$name: not in libraries.tsv"; continue; }
  compiler=$(cut -f2 <<<"$line") folders=$(cut -f3 <<<"$line") skip=$(cut -f4 <<<"$line")
  args=()
  for f in $folders; do
    if [[ $f == "!" ]]; then args+=("$libs/$name!")
    elif [[ $f == *! ]]; then args+=("$libs/$name/${f%!}!")
    else args+=("$libs/$name/$f"); fi
  done
  rm -rf "${work:?}/$name"
  orp=$(python3 "$here/xref/make_project.py" "$work/$name" "$name" "$compiler" "${args[@]}" --skip "$skip" "${links[@]}")
  HOME=$home XDG_CONFIG_HOME=$home/.config "$orlcmd" "$orp" /Q >"$work/$name.log" 2>&1 || { echo "$name: ORLCMD failed (see $work/$name.log)"; continue; }
  source=$(python3 - "$orp" <<'PY'
import os, sys
dirs = [l.split("=", 1)[1].strip() for l in open(sys.argv[1]) if l.startswith("SearchDirs=")][0].split(";")
print(sum(os.path.getsize(os.path.join(d, f)) for d in dirs for f in os.listdir(d) if f.lower().endswith((".pas", ".inc"))))
PY
)
  echo "== $name"
  python3 "$here/site_size.py" "$work/$name/out" "$source"
done
