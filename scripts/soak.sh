#!/usr/bin/env bash
# scripts/soak.sh [MATCHES] [FIRST_SEED]: plays MATCHES seeded bot matches (default 1000), spread
# evenly over the four arenas, one process per match (seeds FIRST_SEED.., default 1), and prints
# how they ended. Lists every match that hit the 300 s guard as "timeout SCENE SEED" and exits 1
# when there is one. Uses the Release build in build-release (built when missing; BRAWL_BIN names
# another brawl), BRAWL_JOBS processes at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
matches=${1:-1000}
first=${2:-1}
bin=${BRAWL_BIN:-build-release/app/brawl}
if [ ! -x "$bin" ]; then bash scripts/build.sh build-release Release -DBRAWL_TESTS=OFF -DBRAWL_BENCH=OFF; fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# One line per match: "SCENE SEED OUTCOME".
for ((i = 0; i < matches; ++i)); do
  echo "Game_$((i % 4)) $((first + i))"
done | xargs -P "${BRAWL_JOBS:-$(nproc)}" -n 2 sh -c '
  bin=$0 data=$1 scene=$2 seed=$3
  out=$("$bin" --headless --scene "$scene" --seed "$seed" --matches 1 --json --data-dir "$data/$scene-$seed" 2>/dev/null) || out="{\"outcome\":\"error\"}"
  printf "%s %s %s\n" "$scene" "$seed" "$(printf "%s" "$out" | sed -n "s/.*\"outcome\":\"\([a-z]*\)\".*/\1/p")"
' "$bin" "$data" >"$data/results"

sort -k1,1 -k2,2n "$data/results" | awk '
  { n[$1]++; o[$1 " " $3]++; all[$3]++; if ($3 != "won" && $3 != "lost") bad = bad $3 " " $1 " " $2 "\n" }
  END {
    for (i = 0; i < 4; ++i) { s = "Game_" i; if (s in n) printf "%s: %d matches, %d won, %d lost, %d timeout\n", s, n[s], o[s " won"], o[s " lost"], o[s " timeout"] }
    printf "total: %d matches, %d won, %d lost, %d timeout, %d error\n", NR, all["won"], all["lost"], all["timeout"], all["error"]
    printf "%s", bad
    exit (all["timeout"] + all["error"] > 0)
  }'
