#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it, naming each such file.
# Version 14 is the one the tree is formatted with; other versions format some constructs differently.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
fmt=$(command -v clang-format-14 || command -v clang-format || true)
if [[ -z "$fmt" ]]; then
  echo "clang-format is not installed (tools/install-deps.sh installs it)" >&2
  exit 1
fi
report=$(git ls-files -z -- '*.cpp' '*.h' | xargs -0 -n 64 -P "$(nproc)" "$fmt" --dry-run 2>&1 || true)
bad=$(grep -oE '^[^:]+\.(cpp|h):[0-9]+:[0-9]+: (warning|error)' <<<"$report" | cut -d: -f1 | sort -u || true)
if [[ -n "$bad" ]]; then
  printf 'not formatted (run: %s -i FILE):\n' "$fmt" >&2
  sed 's/^/  /' <<<"$bad" >&2
  exit 1
fi
