#!/usr/bin/env bash
# tests/app/command_line.sh BRAWL SAVEFILE: the program's command line, its messages and exit codes,
# the fresh data directory of headless runs and saving on SIGINT / SIGTERM.
set -uo pipefail
brawl=$1 savefile=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect CODE PATTERN ARGS...: runs brawl with ARGS; the exit code must be CODE and stderr + stdout
# must match the extended regular expression PATTERN.
expect() {
  local code=$1 pattern=$2
  shift 2
  local out rc
  out=$("$brawl" "$@" 2>&1)
  rc=$?
  if [ "$rc" -ne "$code" ] || ! printf '%s' "$out" | grep -Eq -- "$pattern"; then
    echo "FAILED: brawl $* -> exit $rc (want $code), output:"
    printf '%s\n' "$out" | head -5
    failures=$((failures + 1))
  fi
}

d="--data-dir=$work/data"
expect 2 'needs a file name' --screenshot ""
expect 2 'needs a scene name' --scene ""
expect 2 'needs a directory' --data-dir ""
expect 2 'unknown scene "Nope"; the scenes are: .*Game_0.*Spine' --scene Nope "$d"
expect 2 'unknown scene' --headless --scene=Nope "$d"
expect 2 'from 0 to 4294967295' --seed 99999999999
expect 2 'from 0 to 4294967295' --seed -1
expect 2 'from 0 to 1000000000' --frames 1.5
expect 2 'from 0 to 1000000000' --frames=12x
expect 2 'from 1 to 1000000' --matches 0
expect 2 'needs a value' --seed
expect 2 'takes no value' --json=yes
expect 2 'unknown option: --realtime' --realtime
expect 0 'scene=Spine frames=3' --headless --scene=Spine --frames=3 --seed=4 "$d"
expect 0 'scene=Spine frames=3' --headless --scene Spine --frames 3 --seed 4 --data-dir "$work/data"

expect 2 'scene "Spine" is not a match scene' --headless --matches 1 --scene Spine "$d"

# A broken data file stops the program before any match, with one line naming the file and the
# problem. The assets are the build's, copied, with one file broken at a time.
assets_of() { # the assets folder the program uses (the build tree links it next to the programs)
  for c in "$(dirname "$brawl")/assets" "$(dirname "$brawl")/../assets"; do
    [ -d "$c/scenes" ] && { (cd "$c" && pwd -P); return; }
  done
}
source_assets=$(assets_of)
broken() { # broken FILE CONTENT PATTERN: writes CONTENT into the copy's FILE and runs a match
  local file=$1 content=$2 pattern=$3 copy="$work/assets" out rc
  rm -rf "$copy" && cp -r "$source_assets" "$copy"
  if [ "$content" = "-" ]; then rm "$copy/$file"; else printf '%s' "$content" >"$copy/$file"; fi
  out=$(BRAWL_ASSETS_DIR="$copy" "$brawl" --headless --seed 1 --matches 1 "$d" 2>&1)
  rc=$?
  if [ "$rc" -ne 2 ] || [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ] || ! printf '%s' "$out" | grep -q -- "$copy/$file" ||
    ! printf '%s' "$out" | grep -Eq -- "$pattern"; then
    echo "FAILED: broken $file -> exit $rc, output:"
    printf '%s\n' "$out" | head -5
    failures=$((failures + 1))
  fi
}
broken resources/GameConfig.json '{"data": {"forceY": "strong"}}' 'forceY.*expected a number'
broken resources/GameConfig.json '{"data": ' 'not valid JSON'
broken resources/Device.json - 'missing'
broken animation/Humanoid.controller.json '{"parameters": [' 'not valid JSON'
broken animation/humanoid/Idle.json '[]' 'must be a JSON object'
broken textures/flags/de.png 'not a png' 'cannot read image'

# --help: one line for every option the parser takes.
help=$("$brawl" --help)
for option in --headless --matches --json --scene --frames --seed --data-dir --screenshot --help; do
  printf '%s\n' "$help" | grep -Eq "^  $option( |$)" || { echo "FAILED: --help has no line for $option"; failures=$((failures + 1)); }
done

# No display: a clear message and exit 2 at once, not an invisible game.
expect_nodisplay() {
  local out rc
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$brawl" "$@" 2>&1)
  rc=$?
  if [ "$rc" -ne 2 ] || ! printf '%s' "$out" | grep -q -- "--headless"; then
    echo "FAILED: brawl $* without a display -> exit $rc, output:"
    printf '%s\n' "$out" | head -5
    failures=$((failures + 1))
  fi
}
expect_nodisplay "$d"
SDL_VIDEODRIVER=offscreen expect_nodisplay "$d"

# A headless run without --data-dir never uses the player's folder: it names a fresh one.
home="$work/home"
mkdir -p "$home"
out=$(HOME="$home" XDG_DATA_HOME="$home/.local/share" "$brawl" --headless --scene Spine --frames 2 2>&1)
fresh=$(printf '%s\n' "$out" | sed -n 's/^brawl: no --data-dir given: save files go to //p')
if [ -z "$fresh" ] || [ -n "$(find "$home" -mindepth 1 -print -quit)" ]; then
  echo "FAILED: a headless run without --data-dir wrote into the user's folder or named none:"
  printf '%s\n' "$out" | head -5
  failures=$((failures + 1))
fi
[ -n "$fresh" ] && rm -rf "$fresh"

# SIGINT and SIGTERM in the middle of a run: the coins of the matches played are saved.
# Every character is owned beforehand, so the bot never spends: the balance only grows, and the
# saved coins can be held against the last balance printed.
for sig in INT TERM; do
  dir="$work/sig-$sig"
  "$brawl" --headless --scene Game_0 --seed 1 --matches 1 --data-dir "$dir" >/dev/null 2>&1 # makes the cipher settings
  echo '{"selectedCharacter":0,"unlockedCharacters":[0,1,2,3,4,5,6,7],"_currency":0}' |
    "$savefile" write "$dir/(ShopManager+Data).ea" >/dev/null
  "$brawl" --headless --seed 3 --matches 100000 --data-dir "$dir" >"$work/out-$sig" 2>&1 &
  pid=$!
  for _ in $(seq 1 600); do # until a match has paid coins
    grep -Eq "balance [1-9]" "$work/out-$sig" 2>/dev/null && break
    sleep 0.1
  done
  kill -"$sig" "$pid"
  wait "$pid"
  rc=$?
  want=$((128 + $(kill -l "$sig")))
  coins=$("$savefile" dump "$dir/(ShopManager+Data).ea" 2>&1 | sed -n 's/.*"_currency":\([0-9]*\).*/\1/p')
  earned=$(sed -n 's/.*balance \([0-9]*\).*/\1/p' "$work/out-$sig" | tail -1)
  if [ "$rc" -ne "$want" ] || [ -z "$coins" ] || [ -z "$earned" ] || [ "$earned" -eq 0 ] || [ "$coins" -lt "$earned" ]; then
    echo "FAILED: SIG$sig -> exit $rc (want $want), coins saved '${coins}', last balance printed '$earned'"
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] && echo "command line: all checks passed"
exit $((failures > 0))
