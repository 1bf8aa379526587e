#!/usr/bin/env bash
# scripts/web-test.sh: the browser test of the site scripts/web.sh built. Serves build-web/site/ on
# 127.0.0.1, runs Debian's chromium headless as a phone (touch, 844x390 at device pixel ratio 3, WebGL 2
# on SwiftShader) through web/web-test.mjs, and prints one line:
#   web: scene=NAME frames=N fps=X saved=yes|no
# The screenshot goes to build-web/web-test.png. Exit code 0 only when the test held.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --web
export BRAWL_WEB_CACHE=${BRAWL_WEB_CACHE:-$HOME/.cache/brawl-web}
bash scripts/web-deps.sh >/dev/null
site=build-web/site
[ -f "$site/index.html" ] || { echo "web-test: no site in $site; run scripts/web.sh first" >&2; exit 1; }
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >build-web/web-test-server.log 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html', timeout=1)" \
    2>/dev/null && break
  sleep 0.1
done
# The desktop build's save tool, when scripts/test.sh built it, checks that the page's save reads there.
tool=build-test/tools/savefile/savefile
[ -x "$tool" ] || tool=
run() {
  BRAWL_NODE_MODULES="$BRAWL_WEB_CACHE/npm/node_modules" timeout 900 \
    node web/web-test.mjs "http://127.0.0.1:$port/" build-web/web-test.png tests/web/desktop_save $tool
}
# The browser build's navigation walks the agents where the desktop's does (to a centimetre).
if [ -x build-test/tools/navcompare/navcompare ] && [ -f build-web/tools/navcompare/navcompare.js ]; then
  bash scripts/web-navcompare.sh Game_3 0.01 >&2
fi
# A software GL on a shared machine can starve the page for a while; one more run, said aloud, tells
# such a stall from a fault, which fails both.
if out=$(run); then
  echo "$out"
else
  echo "web-test: the first run failed ($out); running once more" >&2
  run
fi
