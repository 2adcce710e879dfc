#!/usr/bin/env bash
# Starts the game in its run folder (default run/game), which holds the archives that `make data`
# builds and the settings the game writes ("config.ini", "key.ini", "network.ini"). Extra arguments
# are replay files to play.
set -euo pipefail
build=${1:-build}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
game="$root/$build/game/tornelix"
if [[ ! -x "$game" ]]; then
  echo "tornelix: the game program is not built yet" >&2
  exit 1
fi
run=${GAME_RUN_DIR:-"$root/run/game"}
mkdir -p "$run"
cd "$run"
exec "$game" --run-dir "$run" "$@"
