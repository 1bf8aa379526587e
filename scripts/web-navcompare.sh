#!/usr/bin/env bash
# scripts/web-navcompare.sh [SCENE [MAX_METRES]]: walks the same crowd on the same arena with the desktop's
# Recast/Detour (Debian's library) and the browser build's (the npm wasm package through
# engine/nav/web), and prints how far apart their agents are; with MAX_METRES, fails when an agent of
# one strays further than that from its twin. Needs build-test (scripts/test.sh) and build-web
# (scripts/web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scene=${1:-Game_0}
max=${2:-}
cache=${BRAWL_WEB_CACHE:-$HOME/.cache/brawl-web}
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --build build-test --target navcompare >/dev/null
cmake --build build-web --target navcompare >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
./build-test/tools/navcompare/navcompare --scene "$scene" >"$out/desktop.jsonl"
node web/navcompare-node.mjs "$cache/npm/node_modules/@recast-navigation/wasm/dist/recast-navigation.wasm.js" \
  build-web/tools/navcompare/navcompare.js --scene "$scene" --assets "$PWD/assets" >"$out/web.jsonl"
python3 - "$out/desktop.jsonl" "$out/web.jsonl" "$scene" "$max" <<'PY'
import json, math, sys
d = [json.loads(l) for l in open(sys.argv[1])]
w = [json.loads(l) for l in open(sys.argv[2])]
assert len(d) == len(w) and d, "the two runs printed different numbers of samples"
gaps = [math.dist(a, b) for s, t in zip(d, w) for a, b in zip(s["p"], t["p"])]
end = [math.dist(a, b) for a, b in zip(d[-1]["p"], w[-1]["p"])]
print(f"navcompare {sys.argv[3]}: {len(d[0]['p'])} agents, {d[-1]['t']} s: mean gap {sum(gaps)/len(gaps):.6f} m, "
      f"largest {max(gaps):.6f} m, at the end mean {sum(end)/len(end):.6f} m")
if sys.argv[4] and max(gaps) > float(sys.argv[4]):
    sys.exit(f"navcompare: the back ends' agents are more than {sys.argv[4]} m apart")
PY
