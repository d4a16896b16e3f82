#!/usr/bin/env bash
# Configures the source tree as a machine without Qt 6 would (Qt hidden from
# find_package) and prints what the configure step said.
#   check-configure-without-qt.sh <source folder>
set -euo pipefail
build=$(mktemp -d /tmp/orl-noqt-XXXXXX)
trap 'rm -rf "$build"' EXIT
cmake -S "$1" -B "$build" -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON \
  -DORTOLANE_BUILD_TESTS=OFF -DORTOLANE_BUILD_FUZZERS=OFF 2>&1
