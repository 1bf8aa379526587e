#!/usr/bin/env bash
# scripts/web.sh [--serve [PORT]]: the game for the browser. Installs what is missing, builds the
# libraries for wasm once (scripts/web-deps.sh, cached outside the tree), builds the game with Emscripten
# into build-web/site/ (index.html, brawl.js, brawl.wasm, brawl.data and the navigation library) and,
# with --serve, serves the site on 127.0.0.1 (default port 8080).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --web
cache=${BRAWL_WEB_CACHE:-$HOME/.cache/brawl-web}
export BRAWL_WEB_CACHE=$cache
bash scripts/web-deps.sh
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
dir=${BRAWL_WEB_DIR:-build-web} # another build folder, for example for a cold build beside the usual one
mkdir -p "$dir"
emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBRAWL_WEB_PREFIX="$cache/prefix" -DBRAWL_WEB_HEADERS="$cache/headers" >"$dir/configure.log" 2>&1 ||
  { cat "$dir/configure.log"; exit 1; }
cmake --build "$dir" -j "${BRAWL_JOBS:-$(nproc)}" --target brawl navcompare
site="$dir/site"
rm -rf "$site" && mkdir -p "$site"
cp "$dir/app/brawl.js" "$dir/app/brawl.wasm" "$dir/app/brawl.data" "$site/"
recast="$cache/npm/node_modules/@recast-navigation/wasm/dist"
cp "$recast/recast-navigation.wasm.js" "$recast/recast-navigation.wasm.wasm" "$site/"
cp web/index.html "$site/"
echo "web: built $site ($(du -sh "$site" | cut -f1))"
if [ "${1:-}" = "--serve" ]; then
  port=${2:-8080}
  echo "Serving http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
fi
