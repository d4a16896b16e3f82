#!/usr/bin/env bash
# Installs a build into a fresh prefix and checks what a Linux desktop needs
# of it: both programs, the license, a valid desktop entry whose program and
# icon are installed; and nothing that no program reads (the templates are
# built into the programs).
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
need bin/ORLCMD
need share/doc/Ortolane/LICENSE
absent share/ortolane
if [ -n "$gui" ]; then
  need bin/ORL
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
  fi
fi
[ $fail -eq 0 ] && echo "install complete"
exit $fail
