#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game: a window when there is a display,
# otherwise one headless bot match that prints its result.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build-release Release -DBRAWL_TESTS=OFF -DBRAWL_BENCH=OFF
if [ -n "${DISPLAY:-}" ]; then
  exec ./build-release/app/brawl "$@"
else
  exec ./build-release/app/brawl --headless --seed 1 --matches 1 "$@"
fi
