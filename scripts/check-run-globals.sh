#!/usr/bin/env bash
# Fails when a source of the given folders reads a current-run global: the
# process-wide reference to the analysis state, the source layer's run, the
# accessor of a part of it, or the current run's target. Code in these
# folders is handed its run instead.
# A plain assignment to the reference (the driver that creates a run setting
# it for the model) is a write, not a read, and passes.
#   scripts/check-run-globals.sh <source root> <folder>...
set -uo pipefail
root=$1
shift
cd "$root" || exit 2
for folder in "$@"; do
  if [ ! -d "$folder" ]; then
    echo "no folder $root/$folder" >&2
    exit 2
  fi
done
found=$(grep -rnE --include='*.h' --include='*.cpp' --include='*.def' \
          '(^|[^A-Za-z0-9_])(AnalysisGlobals|SourceRun)([^A-Za-z0-9_]|$)|RunPart<|CurrentCompiler\(\)' -- "$@" |
        grep -vE '^[^:]+:[0-9]+:[[:space:]]*(AnalysisGlobals|SourceRun)[[:space:]]*=[^=]')
if [ -n "$found" ]; then
  echo "A current-run global is read in:"
  echo "$found"
  exit 1
fi
echo "No current-run global is read in: $*"
