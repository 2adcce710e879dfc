#!/usr/bin/env bash
# Starts the match server in a run folder (default run/server) that holds its settings, language
# file, address lists and logs. A missing server.ini or language file is copied from the defaults in
# server/app/data; existing ones are kept, so settings survive between runs. Extra arguments go to
# the server (for example --port 6000).
set -euo pipefail
build=${1:-build}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
server="$root/$build/server/server"
if [[ ! -x "$server" ]]; then
  echo "server: the match server is not built yet" >&2
  exit 1
fi
run=${SERVER_RUN_DIR:-"$root/run/server"}
mkdir -p "$run/lang"
[[ -f "$run/server.ini" ]] || cp "$root/server/app/data/server.ini" "$run/server.ini"
[[ -f "$run/lang/server_lang.ini" ]] || cp "$root/server/app/data/lang/server_lang.ini" "$run/lang/server_lang.ini"
cd "$run"
echo "server: running in $run (type help for the commands, quit to stop)" >&2
exec "$server" --program-dir "$run" "$@"
