#!/usr/bin/env bash
# Starts the game when it is built; until then says what is built so far.
set -euo pipefail
build=${1:-build}
if [[ -x "$build/game/tornelix" ]]; then
  exec "$build/game/tornelix"
fi
echo "tornelix: the game program is not built yet. Built so far:"
find "$build" -maxdepth 3 -type f \( -name '*.a' -o -perm -u+x \) ! -name '*.so' ! -path '*/CMakeFiles/*' \
  -printf '  %P\n' | sort
