#!/usr/bin/env bash
# Records the game's sound with SDL's disk audio driver while the screen bot plays (in a window
# under a virtual X server), then finds the music and the effects in the recording.
#   bash scripts/check-sound.sh [SECONDS]      (needs sox, xvfb-run; build-test built)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-75}
out=$(mktemp -d)
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/rec.raw" LIBGL_ALWAYS_SOFTWARE=1 \
  timeout --signal=TERM "$seconds" xvfb-run -a -s "-screen 0 1280x720x24" \
  build-test/app/brawl --bot --data-dir "$out/data" >"$out/game.log" 2>&1 || true
echo "recorded $(du -h "$out/rec.raw" | cut -f1) in $out/rec.raw"
python3 scripts/check-sound.py "$out/rec.raw"
