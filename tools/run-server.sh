#!/usr/bin/env bash
# Starts the match server in a run folder with its default settings.
set -euo pipefail
build=${1:-build}
if [[ ! -x "$build/server/server" ]]; then
  echo "server: the match server is not built yet" >&2
  exit 1
fi
exec "$build/server/server"
