#!/usr/bin/env bash
# Installs a build into a fresh prefix and checks what a Linux desktop needs
# of it: both programs with their manual pages and the project file's (which
# man renders without a warning), the license, the README and the compiler targets it links to, a
# valid desktop entry whose program and icon are installed and whose project
# type the installed MIME package declares for "*.orp"; the console program
# loading the system's libraries, none of its own; and nothing that no
# program reads (the templates are built into the programs).
#   check-install.sh <build folder> [with-gui]
set -euo pipefail
build=$1
gui=${2:-}
prefix=$(mktemp -d /tmp/orl-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail=0
need() { [ -e "$prefix/$1" ] || { echo "missing: $1"; fail=1; }; }
absent() { [ ! -e "$prefix/$1" ] || { echo "installed, read by no program: $1"; fail=1; }; }
# A manual page (name, section, a heading it must render) renders, for man
# and for groff, without a warning.
manpage() {
  need "share/man/man$2/$1.$2"
  local page=$prefix/share/man/man$2/$1.$2 warnings
  [ -f "$page" ] || return 0
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || echo "man failed")
    [ -z "$warnings" ] || { echo "$1.$2: $warnings"; fail=1; }
    local rendered
    rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null || true)
    grep -q "^$3" <<<"$rendered" || { echo "$1.$2: no $3 section rendered"; fail=1; }
  fi
  if command -v groff >/dev/null; then
    warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || { echo "$1.$2: $warnings"; fail=1; }
  fi
}
need bin/ORLCMD
manpage ORLCMD 1 "EXIT STATUS"
manpage orp 5 "SETTINGS FILE"
need share/doc/Ortolane/LICENSE
need share/doc/Ortolane/README.md
need share/doc/Ortolane/docs/compiler-targets.md
absent share/ortolane
absent lib/ortolane
# The installed program loads the system's libraries, as it finds them.
loaded=$(LD_TRACE_LOADED_OBJECTS=1 "$prefix/bin/ORLCMD" 2>&1 || true)
! grep -q "not found" <<<"$loaded" || { echo "the installed program misses a library: $loaded"; fail=1; }
! grep -q "$prefix" <<<"$loaded" || { echo "the installed program loads a library of its own: $loaded"; fail=1; }
if [ -n "$gui" ]; then
  need bin/ORL
  manpage ORL 1 "EXIT STATUS"
  entry=$prefix/share/applications/ortolane.desktop
  need share/applications/ortolane.desktop
  if [ -f "$entry" ]; then
    icon=$(sed -n 's/^Icon=//p' "$entry")
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    need "share/icons/hicolor/scalable/apps/$icon.svg"
    need "bin/$exec"
    if command -v desktop-file-validate >/dev/null; then
      desktop-file-validate "$entry" || fail=1
    fi
    # The project type the entry opens is the one the MIME package gives
    # "*.orp".
    mimetype=$(sed -n 's/^MimeType=\([^;]*\);.*/\1/p' "$entry")
    [ -n "$mimetype" ] || { echo "the desktop entry declares no MimeType"; fail=1; }
    need share/mime/packages/ortolane.xml
    if [ -n "$mimetype" ] && [ -f "$prefix/share/mime/packages/ortolane.xml" ] &&
       command -v update-mime-database >/dev/null; then
      update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || { echo "update-mime-database failed"; fail=1; }
      grep -qx "[0-9]*:$mimetype:\*\.orp" "$prefix/share/mime/globs2" ||
        { echo "no MIME type $mimetype for *.orp"; fail=1; }
    fi
  fi
fi
[ $fail -eq 0 ] && echo "install complete"
exit $fail
