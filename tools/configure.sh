#!/usr/bin/env bash
# Configures a build folder: tools/configure.sh BUILD [cmake option...]. CMake's whole output goes to
# BUILD/configure.log; what is left after its "-- " progress lines (warnings, errors) is shown, so
# the step is quiet when CMake has nothing to say. On failure the whole log is shown.
set -uo pipefail
build=$1
shift
mkdir -p "$build"
log=$build/configure.log
if ! cmake -S . -B "$build" -G Ninja "$@" >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
notes=$(grep -v -e '^-- ' "$log" | cat -s)
if [[ -n "${notes//[[:space:]]/}" ]]; then
  printf '%s\n' "$notes" >&2
fi
exit 0
