#!/usr/bin/env bash
# Starts the game in its run folder, which holds the archives that `make data` builds and the
# settings the game writes ("config.ini", "network.ini"; "key.ini" when the player writes one). The
# folder is $GAME_RUN_DIR, run/game of the repository by default; each player started on one machine
# wants a folder of their own. Extra arguments are replay files to play. Relative paths are taken from
# the folder this script was called from.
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
[[ "$run" == /* ]] || run="$PWD/$run"
replays=()
for file in "$@"; do
  [[ "$file" == /* ]] || file="$PWD/$file"
  replays+=("$file")
done
mkdir -p "$run"
cd "$run"
exec "$game" --run-dir "$run" "${replays[@]}"
